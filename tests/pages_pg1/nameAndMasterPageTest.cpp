// The volume name and master drive page: the proposed name, the texts and lists of the create
// and RAID 1 conversion fillings, the property list following the selection, and what Next
// records and refuses.
#include "wizard/SecondPage.h"

#include "pages_pg1/PageMachines.h"
#include "pages_pg1/ScriptedRun.h"
#include "resources/resourceIds.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rw::test::pg1 {
namespace {

namespace ctl = ids::control::nameAndMaster;

// Drive dN has handle 1000 + N and sits on port N, so a handle in an expectation tells which drive
// is meant. d0 is the system drive and holds a partition; the plain drives have neither trait.
const Drive kSystem{"d0", 1000, 0, 476940, true, false, true};
const Drive kPlain1{"d1", 1001, 1, 476940};
const Drive kPlain2{"d2", 1002, 2, 476940};
const Drive kPlain3{"d3", 1003, 3, 476940};

// The scripts below address controls by plain number: 1035 is this edit and 1005 the master list.
// A change of either resource id has to be made in the script strings too, or the steps miss their
// control.
constexpr int kNameEdit = ctl::kNameEdit;
constexpr int kMasterList = ctl::kDriveList;
constexpr int kProperties = ctl::kProperties;

// A machine whose volumes bear `names`, each on an array of its own drive.
json machineWithVolumes(const std::vector<std::string>& names) {
    // These three drives stay outside the volumes, so there are still drives to choose from
    // however many names are given.
    std::vector<Drive> drives = {kSystem, kPlain1, kPlain2};
    // Name i gets a drive with handle 2000 + i on port 10 + i, clear of handles 1000 to 1002 and
    // ports 0 to 2 above. An empty list adds neither drive nor volume.
    for (std::size_t i = 0; i < names.size(); ++i)
        drives.push_back(Drive{"m" + std::to_string(i), static_cast<std::uint32_t>(2000 + i),
                               static_cast<int>(10 + i)});
    json m = machineWith(drives);
    for (std::size_t i = 0; i < names.size(); ++i)
        addVolume(m, names[i], 1, {"m" + std::to_string(i)}, 1000);
    return m;
}

// --- the name search ----------------------------------------------------------------------

struct NameCase {
    const char* label;
    std::vector<std::string> known;
    // A printf-style template for the number being tried, or null. Null, like a template that
    // cannot give a free name, goes with an empty expected string.
    const char* nameTemplate;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// case; without it the parameter would appear as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class DefaultName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DefaultName, IsTheLowestFreeNumberOrNothingWhenNoneCanBeMade) {
    const NameCase& c = GetParam();
    // The search is handed the template alone, so the taken names reach it through this machine,
    // which has to stand before the call and outlive it.
    PageMachine machine(machineWithVolumes(c.known));
    EXPECT_EQ(SecondPage::firstFreeVolumeName(c.nameTemplate), c.expected);
}

// The lowest number whose name is unknown wins: with 0000 and 0002 taken the result is 0001. Names
// are compared whole and by case, so Recovery_0 and recovery_0000 leave Recovery_0000 free. Fixed
// gives the same text for every number, so it serves while free and yields nothing once taken. The
// labels become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Search, DefaultName,
    ::testing::Values(
        NameCase{"NoneKnown", {}, "Recovery_%04d", "Recovery_0000"},
        NameCase{"GapFilled", {"Recovery_0000", "Recovery_0002"}, "Recovery_%04d", "Recovery_0001"},
        NameCase{"AfterRun", {"Recovery_0000", "Recovery_0001"}, "Recovery_%04d", "Recovery_0002"},
        NameCase{
            "OtherNamesIgnored", {"Recovery_0", "recovery_0000"}, "Recovery_%04d", "Recovery_0000"},
        NameCase{"SatelliteForm", {"Wiederherst_00"}, "Wiederherst_%02d", "Wiederherst_01"},
        // A template that asks for an argument that is not there: no name, no endless search.
        NameCase{"TemplateNeedsMore", {}, "Recovery_%d_%s", ""},
        NameCase{"TemplateWithoutNumberTaken", {"Fixed"}, "Fixed", ""},
        NameCase{"TemplateWithoutNumberFree", {}, "Fixed", "Fixed"},
        NameCase{"NoTemplate", {}, nullptr, ""}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(NameAndMasterPage, ProposesTheFirstFreeNameWhenTheDriverKnowsSomeWithAGap) {
    PageMachine machine(machineWithVolumes({"Recovery_0000", "Recovery_0002"}));
    // Next leaves the welcome page and dump records the page then showing; dump(0) is the first
    // such record of the run.
    const RunLog log = runCreateSheet("next\ndump\n");
    ASSERT_EQ(log.lastPage(), "SecondPage") << log.text();
    EXPECT_EQ(controlOf(log.dump(0), kNameEdit).value("text", ""), "Recovery_0001");
}

// --- the create filling -------------------------------------------------------------------

TEST(NameAndMasterPage, CreateFillingShowsTextsNameAllCandidatesAndTheDefaultMaster) {
    // The drives are handed over as 1002, 1000, 1001, so a list in the order 1000, 1001, 1002
    // proves that the page sorts.
    PageMachine machine(machineWith({kPlain2, kSystem, kPlain1}));
    const RunLog log = runCreate("next\ndump\n");
    const json dump = log.dump(0);
    ASSERT_EQ(dump.value("class", ""), "SecondPage") << log.text();

    EXPECT_EQ(controlOf(dump, ctl::kNameLabel).value("text", ""), "Volume Name");
    EXPECT_EQ(controlOf(dump, ctl::kNameHint).value("text", ""),
              "The name is limited to 16 English alpha-numeric characters.");
    EXPECT_EQ(controlOf(dump, ctl::kDriveGroup).value("text", ""), "Available Master Drives");
    const json name = controlOf(dump, kNameEdit);
    EXPECT_EQ(name.value("text", ""), "Recovery_0000");
    EXPECT_EQ(name.value("limit", 0), 16);

    // Every candidate, the system drive too, sorted by text; the system drive is the default.
    const json master = controlOf(dump, kMasterList);
    EXPECT_EQ(comboData(master), (std::vector<std::uint32_t>{1000, 1001, 1002}));
    // 476940 MB divided by 1024 is 465.76, shown as 465.7: the second decimal is cut off, not
    // rounded.
    EXPECT_EQ(comboTexts(master)[1], "Port 1: MODEL-d1 - Serial# SER-d1 - 465.7 GB");
    EXPECT_EQ(selectedData(master), 1000u);

    const json properties = controlOf(dump, kProperties);
    ASSERT_EQ(properties["columns"].size(), 2u);
    EXPECT_EQ(properties["columns"][0].value("header", ""), "Parameter");
    EXPECT_EQ(properties["columns"][1].value("header", ""), "Value");
    ASSERT_FALSE(properties["rows"].empty());
    EXPECT_EQ(properties["rows"][0], json::array({"System Hard Drive", "Yes"}));

    // The page asks for Back and Next.
    const std::vector<json> buttons = log.of("buttons");
    // Entry 1 is the request made on reaching this page. Each fallback value is the opposite of
    // what is expected, so a field absent from the entry fails the check as well.
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_TRUE(buttons[1].value("back", false));
    EXPECT_TRUE(buttons[1].value("next", false));
    EXPECT_FALSE(buttons[1].value("finish", true));
}

TEST(NameAndMasterPage, SelectionChangeRedescribesTheDriveAndTracksItsPartition) {
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2}));
    // The default master (the system drive) holds a partition; drive 1 holds none.
    const RunLog log = runCreate("next\nselect 1005 \"Port 1:\"\ndump\nnext\n");
    const json properties = controlOf(log.dump(0), kProperties);
    ASSERT_GE(properties["rows"].size(), 2u);
    // The rows first described the system drive, whose first row says Yes; No here proves that the
    // selection change filled them anew.
    EXPECT_EQ(properties["rows"][0], json::array({"System Hard Drive", "No"}));
    EXPECT_EQ(properties["rows"][1], json::array({"Partition", "No Partition Found"}));
    EXPECT_EQ(wizardRecord()->masterHasPartition, 0);
    EXPECT_EQ(wizardRecord()->masterHandle, 1001u);
    EXPECT_EQ(recordName(), "Recovery_0000");

    // The second run leaves the default master and returns to it. The flag has to follow both
    // changes: it was 0 after the run above and must end as 1.
    runCreate("next\nselect 1005 \"Port 1:\"\nselect 1005 \"Port 0:\"\nnext\n");
    EXPECT_EQ(wizardRecord()->masterHasPartition, 1);
    EXPECT_EQ(wizardRecord()->masterHandle, 1000u);
}

TEST(NameAndMasterPage, BackKeepsTheNameAndTheSelection) {
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2}));
    const RunLog log = runCreate("next\ntype 1035 Data_Vol\nselect 1005 \"Port 2:\"\nnext\nback\n"
                                 "dump\n");
    const json dump = log.dump(0);
    ASSERT_EQ(dump.value("class", ""), "SecondPage") << log.text();
    // Had the page been filled afresh on the way back, the edit would hold Recovery_0000 and the
    // list would stand on drive 1000.
    EXPECT_EQ(controlOf(dump, kNameEdit).value("text", ""), "Data_Vol");
    EXPECT_EQ(selectedData(controlOf(dump, kMasterList)), 1002u);
}

TEST(NameAndMasterPage, NextWithATakenNameShowsTheCheckMessageOwnedByThePage) {
    // The driver learns of the name after the page proposed it: Next catches it.
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2}));
    // The space and the exclamation mark make this name invalid. It has nine characters, within
    // the limit of 16, so the refusal is not about length.
    const RunLog log = runCreate("next\ntype 1035 \"bad name!\"\nnext\n");
    ASSERT_EQ(log.messages().size(), 1u) << log.text();
    const json message = log.messages()[0];
    EXPECT_EQ(message.value("text", ""), "A valid volume name has not been entered. The name is "
                                         "limited to 16 English alpha-numeric characters.");
    EXPECT_EQ(message.value("caption", ""), "Create Recovery Volume Wizard");
    EXPECT_EQ(message.value("owner", ""), "page");
    EXPECT_EQ(message.value("style", 0), 16);
    EXPECT_EQ(log.lastPage(), "SecondPage");
}

TEST(NameAndMasterPage, NextWithNoMasterRecordsTheListErrorValueAndStaysSilently) {
    // Every drive already belongs to an array: the master list is empty.
    json m = machineWith({kPlain1, kPlain2});
    addVolume(m, "Mirror", 1, {"d1", "d2"}, 476940);
    PageMachine machine(m);
    const RunLog log = runCreateSheet("next\nnext\ndump\n");
    EXPECT_TRUE(log.messages().empty()) << log.text();
    EXPECT_EQ(log.dump(0).value("class", ""), "SecondPage");
    // An empty list answers the request for its selected item's data with -1, which is 0xFFFFFFFF
    // as an unsigned 32-bit handle. Code that reads the handle after a refused Next must expect
    // this value, not 0.
    EXPECT_EQ(wizardRecord()->masterHandle, 0xFFFFFFFFu);
}

// --- the conversion filling ---------------------------------------------------------------

json mirrorMachine(const std::string& name) {
    // The second member is encrypted so that a suffix would show in its list text if the
    // conversion added one. Drives 0 and 3 stay outside the volume to reveal a list that takes in
    // more than the members.
    Drive encrypted = kPlain2;
    encrypted.encrypted = true;
    json m = machineWith({kSystem, kPlain1, encrypted, kPlain3});
    addVolume(m, name, 1, {"d1", "d2"}, 476940);
    return m;
}

TEST(NameAndMasterPage, ConversionShowsTheVolumeNameAndItsMembersInTheOnePartForm) {
    PageMachine machine(mirrorMachine("Mirror"));
    const RunLog log = runToRecovery("Mirror", "next\ndump\n");
    const json dump = log.dump(0);
    ASSERT_EQ(dump.value("class", ""), "SecondPage") << log.text();
    EXPECT_EQ(controlOf(dump, kNameEdit).value("text", ""), "Mirror");
    EXPECT_EQ(controlOf(dump, ctl::kDriveGroup).value("text", ""), "Available Master Drives");
    const json master = controlOf(dump, kMasterList);
    EXPECT_EQ(comboData(master), (std::vector<std::uint32_t>{1001, 1002}));
    // The conversion's descriptions carry no encrypted suffix.
    EXPECT_EQ(comboTexts(master)[1], "Port 2: MODEL-d2 - Serial# SER-d2 - 465.7 GB");
    // Either member may be the default; the test asks just for a handle other than 0.
    EXPECT_NE(selectedData(master), 0u);
}

TEST(NameAndMasterPage, LongVolumeNameIsShownWholeRefusedAndKeptToNineteenBytes) {
    const std::string longName = "Mirror_of_the_data_drives"; // 25 bytes
    PageMachine machine(mirrorMachine(longName));
    // The first dump is taken before the refused Next and the second after it. Mirror2, with seven
    // characters, then passes, which is why a single message is expected for two attempts.
    const RunLog log = runToRecovery(longName, "next\ndump\nnext\ndump\ntype 1035 Mirror2\nnext\n");
    EXPECT_EQ(controlOf(log.dump(0), kNameEdit).value("text", ""), longName);

    ASSERT_EQ(log.messages().size(), 1u) << log.text();
    const json message = log.messages()[0];
    EXPECT_EQ(message.value("text", ""), "A valid volume name has not been entered. The name is "
                                         "limited to 16 English alpha-numeric characters.");
    EXPECT_EQ(message.value("caption", ""), "Convert RAID Volume Wizard");
    EXPECT_EQ(message.value("owner", ""), "page");
    EXPECT_EQ(log.dump(1).value("class", ""), "SecondPage");
    // The edit keeps what the user sees; a shorter name goes on.
    EXPECT_EQ(controlOf(log.dump(1), kNameEdit).value("text", ""), longName);
    EXPECT_EQ(log.lastPage(), "ThirdPage");
    EXPECT_EQ(recordName(), "Mirror2");
}

// The script ends at the refused Next, because an accepted shorter name would overwrite the
// record, as in the test above.
TEST(NameAndMasterPage, RefusedLongNameLeavesNineteenBytesInTheRecord) {
    const std::string longName = "Mirror_of_the_data_drives";
    PageMachine machine(mirrorMachine(longName));
    runToRecovery(longName, "next\nnext\n");
    // The first 19 of the 25 bytes are Mirror_of_the_data_, so the record can hold more than the
    // 16 characters that the check allows.
    EXPECT_EQ(recordName(), longName.substr(0, 19));
}

TEST(NameAndMasterPage, KeepingAConvertedVolumesNameSendsNoNameTest) {
    PageMachine machine(mirrorMachine("Mirror"));
    const RunLog log = runToRecovery("Mirror", "next\nnext\n");
    EXPECT_EQ(log.lastPage(), "ThirdPage") << log.text();
    // The journal lists what was sent to the driver. The unchanged name already belongs to the
    // volume being converted, so Next has to let it pass without asking the driver about it.
    for (const json& line : machine.journal())
        EXPECT_NE(line.value("action", ""), "CheckName") << line.dump();
}

} // namespace
} // namespace rw::test::pg1
