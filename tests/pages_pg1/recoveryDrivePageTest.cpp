// The recovery drive page: the list rebuilt on every visit (create and conversion fillings),
// the member table written on Next, and the rules of Next in their order: the page checks, the
// two-terabyte rules with their question, the drive records, the encryption rule.
#include "wizard/ThirdPage.h"

#include "pages_pg1/PageMachines.h"
#include "pages_pg1/ScriptedRun.h"
#include "resources/resourceIds.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rw::test::pg1 {
namespace {

namespace ctl = ids::control::recoveryDrive;

// Each test builds a small machine, plays a script through the wizard, and then reads the page
// dumps, the messages or the wizard record that the run left. The scripts pick drives by their
// port text, while the checks compare handles. Both follow one numbering that must be kept: drive
// dN sits on port N with handle 1000 + N and model MODEL-dN, and several checks work the model out
// from the handle. Dumps are numbered from 0 in the order of the script's "dump" lines, so adding
// one shifts the indices after it.
const Drive kSystem{"d0", 1000, 0, 476940, true, false, true};
const Drive kPlain1{"d1", 1001, 1, 476940};
const Drive kPlain2{"d2", 1002, 2, 476940};
const Drive kPlain3{"d3", 1003, 3, 476940};

constexpr int kRecoveryList = ctl::kDriveList;
constexpr int kProperties = ctl::kProperties;

// These texts are compared whole, so a change of wording in the resources has to be made here as
// well. The question's text also decides which message style a check expects.
const char* const kSystemTooLarge = "A system volume cannot be greater than two terabytes.";
const char* const kLargeQuestion =
    "A volume that is greater than two terabytes will display as 'Incompatible' in the option "
    "ROM. Are you sure you want to continue?";
const char* const kEncryptionDiffers =
    "You cannot create a volume that includes hard drives with different encryption states.";

// Keeps the order in which the messages appeared, so comparing the list also checks which rule
// spoke first.
std::vector<std::string> messageTexts(const RunLog& log) {
    std::vector<std::string> texts;
    for (const json& m : log.messages())
        texts.push_back(m.value("text", ""));
    return texts;
}

// --- the create filling -------------------------------------------------------------------

TEST(RecoveryDrivePage, CreateListLeavesOutTheSystemDriveAndTheMasterAlsoAfterBack) {
    // With drive 1 as master the list offers 1002 and 1003; after Back, with drive 2 as master, it
    // offers 1001 and 1003. The system drive, 1000, is in neither list although it is not the
    // master in either visit.
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2, kPlain3}));
    const RunLog log = runCreate("next\nselect 1005 \"Port 1:\"\nnext\ndump\nback\n"
                                 "select 1005 \"Port 2:\"\nnext\ndump\n");
    const json first = log.dump(0);
    ASSERT_EQ(first.value("class", ""), "ThirdPage") << log.text();
    EXPECT_EQ(controlOf(first, ctl::kWarning).value("text", ""),
              "WARNING: Existing data on the selected recovery drive will be permanently deleted. "
              "Back up all important data before continuing.");
    EXPECT_EQ(controlOf(first, ctl::kDriveGroup).value("text", ""), "Available Recovery Drives");
    const json list = controlOf(first, kRecoveryList);
    EXPECT_EQ(comboData(list), (std::vector<std::uint32_t>{1002, 1003}));
    // The page selects a drive by itself on a first visit. Which one is left open here, so the
    // model expected below is worked out from the selection.
    EXPECT_NE(selectedData(list), 0u);

    // The selected drive's properties stand beside the list.
    const json properties = controlOf(first, kProperties);
    EXPECT_EQ(properties["columns"][0].value("header", ""), "Parameter");
    bool modelShown = false;
    // If 1002 is selected, the Model row must read MODEL-d2. The flag starts as false, so a
    // property list without such a row fails as well.
    for (const json& row : properties["rows"])
        if (row[0] == "Model")
            modelShown = row[1] == "MODEL-d" + std::to_string(selectedData(list) - 1000);
    EXPECT_TRUE(modelShown) << properties.dump();

    // Back, another master: the new master leaves the list and the former one returns.
    const json second = log.dump(1);
    ASSERT_EQ(second.value("class", ""), "ThirdPage");
    EXPECT_EQ(comboData(controlOf(second, kRecoveryList)),
              (std::vector<std::uint32_t>{1001, 1003}));
}

TEST(RecoveryDrivePage, EmptyListAfterBackShowsNoStaleProperties) {
    // Two drives are enough to empty the list. At first the system drive is the default master and
    // drive 1 is offered; once drive 1 is the master, the system drive is all that remains, and it
    // is never offered.
    PageMachine machine(machineWith({kSystem, kPlain1}));
    const RunLog log =
        runCreate("next\nnext\ndump\nback\nselect 1005 \"Port 1:\"\nnext\ndump\nnext\ndump\n");
    ASSERT_EQ(comboData(controlOf(log.dump(0), kRecoveryList)), (std::vector<std::uint32_t>{1001}))
        << log.text();
    EXPECT_FALSE(controlOf(log.dump(0), kProperties)["rows"].empty());

    // Drive 1 is now the master: nothing is left to offer, and Next stays without a message.
    const json empty = log.dump(1);
    EXPECT_TRUE(comboData(controlOf(empty, kRecoveryList)).empty());
    // The fallback is 0 and not -1, so a dump that lacks the field cannot pass for an empty
    // selection.
    EXPECT_EQ(controlOf(empty, kRecoveryList).value("selected", 0), -1);
    EXPECT_TRUE(controlOf(empty, kProperties)["rows"].empty());
    EXPECT_TRUE(log.messages().empty());
    // Dump 2 was taken after the last Next, and it shows that the page refused to move on.
    EXPECT_EQ(log.dump(2).value("class", ""), "ThirdPage");
    EXPECT_EQ(log.lastPage(), "ThirdPage");
}

// The "Model" row of a property list; empty when it has none.
std::string shownModel(const json& properties) {
    // Returns the first match. An empty result cannot equal a real model name, so a missing row
    // fails the caller's comparison.
    for (const json& row : properties["rows"])
        if (row[0] == "Model")
            return row[1];
    return "";
}

// Coming back to the page rebuilds its list; the drive the user chose stays chosen while it is
// offered (with its properties beside it), and only a choice no longer offered gives way to the
// default.
TEST(RecoveryDrivePage, ChoiceOfAnEarlierVisitIsKeptWhileItIsStillOffered) {
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2, kPlain3}));
    // The default a first visit makes with drive 3 as the master.
    const std::uint32_t defaultForMaster3 = selectedData(
        controlOf(runCreate("next\nselect 1005 \"Port 3:\"\nnext\ndump\n").dump(0), kRecoveryList));

    // Dump 0 is the first visit, before any choice. Drive 3 is then chosen, and dumps 1 to 3
    // follow the three ways of returning listed in visits.
    const RunLog log = runCreate("next\nselect 1005 \"Port 1:\"\nnext\ndump\n"
                                 "select 1006 \"Port 3:\"\nnext\nback\ndump\n"
                                 "back\nnext\ndump\n"
                                 "back\nselect 1005 \"Port 3:\"\nnext\ndump\n");
    // Without a choice of the user's, the page chooses; the case is only telling when the
    // default is another drive than the one chosen next.
    ASSERT_EQ(log.dump(0).value("class", ""), "ThirdPage") << log.text();
    ASSERT_NE(selectedData(controlOf(log.dump(0), kRecoveryList)), 1003u);

    struct Visit {
        const char* how;
        std::uint32_t selected;
    };
    const Visit visits[] = {
        {"Back from the update policy page", 1003},
        {"Back to the master page and Next with the same master", 1003},
        {"the chosen drive has become the master", defaultForMaster3},
    };
    for (std::size_t i = 0; i < std::size(visits); ++i) {
        SCOPED_TRACE(visits[i].how);
        // Dump 0 belongs to the visit before the choice, so visits[0] is matched with dump 1.
        const json dump = log.dump(i + 1);
        ASSERT_EQ(dump.value("class", ""), "ThirdPage") << log.text();
        const json list = controlOf(dump, kRecoveryList);
        EXPECT_EQ(selectedData(list), visits[i].selected);
        EXPECT_EQ(shownModel(controlOf(dump, kProperties)),
                  "MODEL-d" + std::to_string(visits[i].selected - 1000));
    }
    // On the last visit drive 3 is the master, so its handle 1003 is gone from the list and the
    // earlier choice cannot be restored.
    EXPECT_EQ(comboData(controlOf(log.dump(3), kRecoveryList)),
              (std::vector<std::uint32_t>{1001, 1002}));
}

TEST(RecoveryDrivePage, NextWritesMasterAndRecoveryIntoTheMemberTable) {
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2, kPlain3}));
    const RunLog log = runCreate("next\nselect 1005 \"Port 1:\"\nnext\nselect 1006 \"Port 3:\"\n"
                                 "next\n");
    ASSERT_EQ(log.lastPage(), "FourthPage") << log.text();
    // The record can still be read after the wizard has closed, which lets the test see what Next
    // wrote.
    const WizardData* record = wizardRecord();
    EXPECT_EQ(record->memberHandles[0], 1001u);
    EXPECT_EQ(record->memberHandles[1], 1003u);
    // Slots 0 and 1 hold the master and the recovery drive in that order; the rest of the table
    // must be zero.
    for (int i = 2; i < kMemberSlots; ++i)
        EXPECT_EQ(record->memberHandles[i], 0u) << "slot " << i;
    EXPECT_EQ(record->memberCount, 200u);
    // The size found on Next is not kept.
    EXPECT_EQ(record->volumeSizeMb, 0u);
}

TEST(RecoveryDrivePage, NextRunsTheCapacityCheck) {
    // The recovery drive is a single megabyte smaller than the master, the least difference that
    // must be refused. The script selects no drive: the system drive is the default master and
    // drive 1 is the one drive left to offer.
    Drive master = kSystem;
    master.capacityMb = 500000;
    Drive smaller = kPlain1;
    smaller.capacityMb = 499999;
    PageMachine machine(machineWith({master, smaller}));
    const RunLog log = runCreate("next\nnext\nnext\n");
    ASSERT_EQ(log.messages().size(), 1u) << log.text();
    const json message = log.messages()[0];
    EXPECT_EQ(message.value("text", ""),
              "The recovery volume cannot be created, because the recovery drive you selected has "
              "a smaller capacity than the selected master drive.");
    EXPECT_EQ(message.value("owner", ""), "page");
    EXPECT_EQ(message.value("caption", ""), "Create Recovery Volume Wizard");
    EXPECT_EQ(log.lastPage(), "ThirdPage");
}

// --- the conversion filling ---------------------------------------------------------------

json mirrorMachine() {
    // Drives 0 and 3 stay outside the mirror, so a conversion list that offered more than the
    // volume's own members would show it.
    json m = machineWith({kSystem, kPlain1, kPlain2, kPlain3});
    addVolume(m, "Mirror", 1, {"d1", "d2"}, 476940);
    return m;
}

TEST(RecoveryDrivePage, ConversionListHoldsTheOtherMemberOnly) {
    // With drive 2 as master the list holds 1001, and with drive 1 it holds 1002. Drive 3 is free
    // and would be offered when creating, but it is not a member.
    PageMachine machine(mirrorMachine());
    const RunLog log = runToRecovery(
        "Mirror", "next\nselect 1005 \"Port 2:\"\nnext\ndump\nback\nselect 1005 \"Port 1:\"\n"
                  "next\ndump\n");
    const json first = controlOf(log.dump(0), kRecoveryList);
    ASSERT_EQ(comboData(first), (std::vector<std::uint32_t>{1001})) << log.text();
    // 476940 MB / 1024 is 465.76 GB; the text shows 465.7, so the last digit is cut off and not
    // rounded.
    EXPECT_EQ(comboTexts(first)[0], "Port 1: MODEL-d1 - Serial# SER-d1 - 465.7 GB");
    EXPECT_EQ(first.value("selected", -1), 0);
    EXPECT_EQ(comboData(controlOf(log.dump(1), kRecoveryList)), (std::vector<std::uint32_t>{1002}));
}

TEST(RecoveryDrivePage, ConversionAfterARenameKeepsTheMembersItHas) {
    // The new name finds no volume: the member table read when the wizard opened serves.
    PageMachine machine(mirrorMachine());
    const RunLog log = runToRecovery(
        "Mirror", "next\ntype 1035 Mirror2\nselect 1005 \"Port 1:\"\nnext\ndump\nnext\n");
    EXPECT_EQ(comboData(controlOf(log.dump(0), kRecoveryList)), (std::vector<std::uint32_t>{1002}))
        << log.text();
    // Next must accept the drive under the new name too, and write the same two members into the
    // table.
    EXPECT_EQ(log.lastPage(), "FourthPage");
    EXPECT_EQ(wizardRecord()->memberHandles[0], 1001u);
    EXPECT_EQ(wizardRecord()->memberHandles[1], 1002u);
    EXPECT_EQ(wizardRecord()->memberCount, 200u);
}

// --- the two-terabyte rules ---------------------------------------------------------------

struct SizeCase {
    // Also becomes the name of the test, so it must be unique and made of letters, digits or
    // underscores.
    const char* label;
    // Given to all three drives, so the capacity check finds no difference and the outcome rests
    // on the two-terabyte rules.
    std::uint32_t sizeMb;
    bool systemMaster;
    bool largeVolumeSupport;
    const char* answer; // for the question, or null
    // The complete list expected, in order; empty means that no message may appear.
    std::vector<std::string> messages;
    bool movesOn;
};

// GoogleTest finds this function through the type of its argument, so it has to stay in the
// namespace of SizeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.label;
}

class TwoTerabytes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TwoTerabytes, ApplyAtTheirLimits) {
    const SizeCase& c = GetParam();
    Drive system = kSystem, one = kPlain1, two = kPlain2;
    system.capacityMb = one.capacityMb = two.capacityMb = c.sizeMb;
    SystemFlags flags;
    flags.largeVolumeSupport = c.largeVolumeSupport;
    PageMachine machine(machineWith({system, one, two}, flags));

    std::string script = "next\n";
    script += c.systemMaster ? "select 1005 \"Port 0:\"\n" : "select 1005 \"Port 1:\"\n";
    script += "next\nselect 1006 \"Port 2:\"\n";
    // The answer has to stand before the "next" that raises the question. Cases that expect no
    // question leave the line out.
    if (c.answer != nullptr)
        script += std::string("answer ") + c.answer + "\n";
    script += "next\n";
    const RunLog log = runCreate(script);

    EXPECT_EQ(messageTexts(log), c.messages) << log.text();
    for (const json& m : log.messages()) {
        EXPECT_EQ(m.value("owner", ""), "page");
        EXPECT_EQ(m.value("caption", ""), "Create Recovery Volume Wizard");
        // The question carries style 68 and the refusal 16, so a question shown as a plain error
        // would fail here even with the right text.
        EXPECT_EQ(m.value("style", 0), m.value("text", "") == kLargeQuestion ? 68 : 16);
    }
    EXPECT_EQ(log.lastPage(), c.movesOn ? "FourthPage" : "ThirdPage");
}

// Two terabytes are 2 * 1024 * 1024 = 2097152 MB. A system master is refused from exactly that
// size on, even with large volume support, and passes at 2097151. For other masters 2097152 still
// passes, and 2097153 raises the question when support is missing. A system master above the limit
// gets the refusal alone, without the question.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TwoTerabytes,
    ::testing::Values(
        SizeCase{"SystemAtTwoTerabytes", 2097152, true, true, nullptr, {kSystemTooLarge}, false},
        SizeCase{"SystemBelowTwoTerabytes", 2097151, true, false, nullptr, {}, true},
        SizeCase{"SystemAboveWithoutSupportGetsNoQuestion",
                 2097153,
                 true,
                 false,
                 nullptr,
                 {kSystemTooLarge},
                 false},
        SizeCase{"ExactlyTwoTerabytesWithoutSupport", 2097152, false, false, nullptr, {}, true},
        SizeCase{"AboveWithoutSupportNo", 2097153, false, false, "no", {kLargeQuestion}, false},
        SizeCase{"AboveWithoutSupportYes", 2097153, false, false, "yes", {kLargeQuestion}, true},
        SizeCase{"AboveWithSupport", 2097153, false, true, nullptr, {}, true}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(RecoveryDrivePage, ConversionJudgesTheVolumesOwnSize) {
    // The members are small, the RAID 1 volume says it is above two terabytes: its size counts.
    Drive one = kPlain1, two = kPlain2;
    // Judged by its drives, 1000 MB would be far below the limit and raise nothing. The volume's
    // 2097153 MB is one above it, and neither member is a system drive, so the question is what
    // must appear.
    one.capacityMb = two.capacityMb = 1000;
    SystemFlags flags;
    flags.largeVolumeSupport = false;
    json m = machineWith({kSystem, one, two}, flags);
    addVolume(m, "Mirror", 1, {"d1", "d2"}, 2097153);
    PageMachine machine(m);
    const RunLog log = runToRecovery("Mirror", "next\nnext\nanswer no\nnext\n");
    EXPECT_EQ(messageTexts(log), (std::vector<std::string>{kLargeQuestion})) << log.text();
    EXPECT_EQ(log.messages()[0].value("caption", ""), "Convert RAID Volume Wizard");
    EXPECT_EQ(log.lastPage(), "ThirdPage");
}

TEST(RecoveryDrivePage, FailedSizeQuerySkipsTheTwoTerabyteRules) {
    Drive system = kSystem, one = kPlain1;
    system.capacityMb = one.capacityMb = 2097153;
    SystemFlags flags;
    flags.largeVolumeSupport = false;
    json m = machineWith({system, one}, flags);
    // The pair becomes the object {"QuerySize": 5}, which makes that one action fail. With these
    // drives and a working query, the system master of 2097153 MB would be refused, so reaching
    // the next page shows that the rules were skipped.
    m["faults"]["actionFails"] = {{"QuerySize", 5}};
    PageMachine machine(m);
    const RunLog log = runCreate("next\nnext\nnext\n");
    EXPECT_TRUE(log.messages().empty()) << log.text();
    EXPECT_EQ(log.lastPage(), "FourthPage");
}

// --- the encryption rule ------------------------------------------------------------------

struct EncryptionCase {
    const char* label;
    // Whether the system demands equal states; the two fields after it give the states of the
    // chosen drives.
    bool required;
    bool masterEncrypted;
    bool recoveryEncrypted;
    bool refused;
};

void PrintTo(const EncryptionCase& c, std::ostream* os) {
    *os << c.label;
}

class EncryptionRule : public ::testing::TestWithParam<EncryptionCase> {};

TEST_P(EncryptionRule, RefusesDifferentStatesOnlyWhenTheSystemDemandsEqualOnes) {
    const EncryptionCase& c = GetParam();
    // The third drive takes the recovery drive's state, so the drives on offer do not differ from
    // one another in encryption.
    Drive master = kPlain1, recovery = kPlain2, partner = kPlain3;
    master.encrypted = c.masterEncrypted;
    recovery.encrypted = c.recoveryEncrypted;
    partner.encrypted = c.recoveryEncrypted;
    SystemFlags flags;
    flags.sameEncryptionRequired = c.required;
    PageMachine machine(machineWith({kSystem, master, recovery, partner}, flags));
    // The drives keep their default size, far below two terabytes, so a message can come from the
    // encryption rule but not from the size rules.
    const RunLog log = runCreate("next\nselect 1005 \"Port 1:\"\nnext\nselect 1006 \"Port 2:\"\n"
                                 "next\n");
    if (c.refused) {
        EXPECT_EQ(messageTexts(log), (std::vector<std::string>{kEncryptionDiffers})) << log.text();
        EXPECT_EQ(log.messages()[0].value("style", 0), 16);
        EXPECT_EQ(log.lastPage(), "ThirdPage");
    } else {
        EXPECT_TRUE(log.messages().empty()) << log.text();
        EXPECT_EQ(log.lastPage(), "FourthPage");
    }
}

// When equal states are required, a difference is refused whichever of the two drives is the
// encrypted one, and two equal states pass. The last case has the same difference as the first but
// no requirement, so it moves on.
INSTANTIATE_TEST_SUITE_P(
    States, EncryptionRule,
    ::testing::Values(EncryptionCase{"MasterEncryptedRequired", true, true, false, true},
                      EncryptionCase{"RecoveryEncryptedRequired", true, false, true, true},
                      EncryptionCase{"BothEncryptedRequired", true, true, true, false},
                      EncryptionCase{"NeitherEncryptedRequired", true, false, false, false},
                      EncryptionCase{"DifferentNotRequired", false, true, false, false}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(RecoveryDrivePage, YesToTheQuestionLeadsOnToTheEncryptionRule) {
    Drive system = kSystem, master = kPlain1, recovery = kPlain2;
    system.capacityMb = master.capacityMb = recovery.capacityMb = 2097153;
    master.encrypted = true;
    SystemFlags flags;
    flags.largeVolumeSupport = false;
    flags.sameEncryptionRequired = true;
    PageMachine machine(machineWith({system, master, recovery}, flags));
    // No recovery drive is selected, since drive 2 is the one left once the system drive and the
    // master are taken out. The "yes" settles the question and the same Next goes on to compare
    // the states, so the messages must come in this order.
    const RunLog log = runCreate("next\nselect 1005 \"Port 1:\"\nnext\nanswer yes\nnext\n");
    EXPECT_EQ(messageTexts(log), (std::vector<std::string>{kLargeQuestion, kEncryptionDiffers}))
        << log.text();
    EXPECT_EQ(log.lastPage(), "ThirdPage");
}

TEST(RecoveryDrivePage, UnreadableSystemRecordCountsAsNoSupportAndEqualStatesRequired) {
    // The machine would allow both, but the record that says so cannot be read.
    Drive system = kSystem, master = kPlain1, recovery = kPlain2;
    system.capacityMb = master.capacityMb = recovery.capacityMb = 2097153;
    master.encrypted = true;
    // The default flags say that large volumes are supported and equal states are not required.
    // Had they been read, neither message would appear, so both come from the values assumed after
    // the failed read.
    json m = machineWith({system, master, recovery});
    m["faults"]["systemReadFails"] = true;
    PageMachine machine(m);
    // The sheet is opened directly, without the entry point's checks, so it is the page's own
    // handling of the unreadable record that is tested.
    const RunLog log = runCreateSheet("next\nselect 1005 \"Port 1:\"\nnext\nanswer yes\nnext\n");
    EXPECT_EQ(messageTexts(log), (std::vector<std::string>{kLargeQuestion, kEncryptionDiffers}))
        << log.text();
    EXPECT_EQ(log.lastPage(), "ThirdPage");
}

} // namespace
} // namespace rw::test::pg1
