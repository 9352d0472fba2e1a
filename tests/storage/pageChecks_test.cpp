// The page checks: capacity rule, name rules, RAID 1 rules, their order and result values.
#include "present/pageRefusals.h"
#include "support/ParamName.h"

#include "resources/resourceIds.h"
#include "support/PageFixtures.h"

#include <gtest/gtest.h>
#include <ostream>

namespace rw::test {
namespace {

namespace text = ids::text;

// Runs the page checks against a simulated machine and looks at the result code, the recorded
// messages and the driver's journal. A Layout becomes the machine's JSON, start() installs that
// machine with a fresh wizard record, and run() passes a bit mask that selects the rules. A result
// of 0 passes, 1 is a refusal with a message, and another value is a driver code returned without
// one. start() has to come before run() and nameChecks(), while recorded messages live as long as
// the fixture.
constexpr std::uint32_t kMaster = 1001, kRecovery = 1002, kArray = 2001, kVolume = 3001;

// The defaults describe a machine that no rule refuses, so a test names just the field it breaks.
// Designated initializers must keep the declaration order of these fields.
struct Layout {
    std::uint32_t masterMb = 476940, recoveryMb = 476940;
    int volumeLevel = 1, volumeState = 1, arrayState = 1;
    int memberState = 128; // state of the second member
    bool secondVolume = false;
    // Goes unchanged to machine(). For example, {"readFails", {"d2"}} makes reading drive d2 fail.
    json faults = json::object();
};

// Free drives d1 (master), d2 (recovery), and a volume "Mirror" over d3 and d4.
json checksMachine(const Layout& l) {
    json volumes = json::array({{{"id", "v0"},
                                 {"handle", kVolume},
                                 {"name", "Mirror"},
                                 {"array", "a0"},
                                 {"raidLevel", l.volumeLevel},
                                 {"state", l.volumeState},
                                 {"sizeMb", 100000},
                                 {"updatePolicy", 2}}});
    // The volume's master is d3, apart from d1 and d2, which the wizard record chooses. A test can
    // so make a chosen drive unreadable without touching the volume's own.
    if (l.volumeLevel == 5)
        volumes[0]["master"] = "d3";
    // Shares array a0 with the first volume, which is what brings on the kSeveralVolumes refusal.
    if (l.secondVolume)
        volumes.push_back({{"id", "v1"},
                           {"handle", 3002},
                           {"name", "Second"},
                           {"array", "a0"},
                           {"raidLevel", 1},
                           {"state", 1},
                           {"sizeMb", 100000},
                           {"updatePolicy", 2}});
    return machine(
        json::array({port("pi", 501)}),
        json::array({disk("d1", kMaster, "pi", {{"capacityMb", l.masterMb}}),
                     disk("d2", kRecovery, "pi", {{"capacityMb", l.recoveryMb}}),
                     disk("d3", 1003, "pi"), disk("d4", 1004, "pi", {{"state", l.memberState}})}),
        json::array({{{"id", "a0"},
                      {"handle", kArray},
                      {"name", "Array_0000"},
                      {"state", l.arrayState},
                      {"members", {"d3", "d4"}}}}),
        volumes, l.faults, 4);
}

class PageChecksTest : public ::testing::Test {
protected:
    // Can be called again within a test: machine, journal and wizard record are then new, but
    // messages already recorded in ui stay.
    void start(const Layout& l, std::int32_t mode, const std::string& name,
               bool withLoader = true) {
        // The old machine and record go first: their destructors clear what the new ones set.
        wizard.reset();
        m.reset();
        m = std::make_unique<TempMachine>(checksMachine(l));
        wizard = std::make_unique<WizardScope>(mode, withLoader);
        WizardData& d = wizard->data();
        d.masterHandle = kMaster;
        d.memberHandles[0] = kMaster;
        d.memberHandles[1] = kRecovery;
        d.memberCount = 200;
        // With 1 the capacity rule compares the two drives, so a test that wants it skipped must
        // overwrite this after start().
        d.masterHasPartition = 1;
        // The create wizard has no volume to work on yet; the other modes all point at v0.
        if (mode != kModeCreate)
            d.volumeHandle = kVolume;
        WizardScope::setName(name);
    }
    std::int32_t run(std::uint32_t checks) {
        return runPageChecks(PageContext{&owner, "Create Recovery Volume Wizard"}, checks);
    }
    // The message ids shown, by their English texts.
    std::vector<int> shown() const {
        // A message whose text matches none of the listed ids is dropped here. Tests that expect
        // silence therefore look at ui.frontEnd.messages itself and not at an empty result.
        std::vector<int> ids;
        for (const Message& message : ui.frontEnd.messages)
            for (int id : {text::kRecoveryTooSmall, text::kNameTaken, text::kNameInvalid,
                           text::kMemberFailed, text::kArrayNotStable, text::kSeveralVolumes})
                if (message.text == ownText(id))
                    ids.push_back(id);
        return ids;
    }
    std::size_t nameChecks() const { return m->journalOf("CheckName").size(); }

    FrontEndScope ui;
    ui::ConsoleWindow owner;
    // Members are destroyed in reverse order, so the wizard record goes before the machine, as in
    // start(), and ui goes last.
    std::unique_ptr<TempMachine> m;
    std::unique_ptr<WizardScope> wizard;
};

// --- names ---------------------------------------------------------------------------------

TEST_F(PageChecksTest, SeventeenByteNameIsRefusedWithoutAskingTheDriver) {
    // Seventeen letters, one more than the name rule accepts.
    start({}, kModeCreate, "ABCDEFGHIJKLMNOPQ");
    // 0x12 is 0x10 plus 0x02. Bit 0x10 brings on the name rules; the capacity rule is not part of
    // this mask.
    EXPECT_EQ(run(0x12), 1);
    EXPECT_EQ(shown(), std::vector<int>{text::kNameInvalid});
    EXPECT_EQ(nameChecks(), 0u);
    const Message& message = ui.frontEnd.messages.at(0);
    EXPECT_EQ(message.owner, &owner);
    EXPECT_EQ(message.caption, "Create Recovery Volume Wizard");
    EXPECT_EQ(message.style, ui::MB_ICONERROR);
}

TEST_F(PageChecksTest, TheRulesAloneAnswerWithTheRefusalAndShowNothing) {
    start({}, kModeCreate, "ABCDEFGHIJKLMNOPQ");
    // checkPage takes just the mask and reads the wizard record itself, so the rules can be tested
    // without an owner window or caption.
    const PageCheckResult refused = checkPage(0x12);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.messageId, text::kNameInvalid);
    start({}, kModeCreate, "ABCDEFGHIJKLMNOP");
    const PageCheckResult passed = checkPage(0x12);
    EXPECT_EQ(passed.code, 0);
    EXPECT_EQ(passed.messageId, 0);
    // Covers both calls, since the second start() does not clear the messages.
    EXPECT_TRUE(ui.frontEnd.messages.empty());
}

TEST_F(PageChecksTest, SixteenByteNamePassesAfterTheDriversNameTest) {
    start({}, kModeCreate, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(run(0x12), 0);
    EXPECT_TRUE(ui.frontEnd.messages.empty());
    // Asserted, because the next line indexes the first entry.
    ASSERT_EQ(nameChecks(), 1u);
    EXPECT_EQ(m->journalOf("CheckName")[0]["request"]["volumeName"], "ABCDEFGHIJKLMNOP");
}

// An empty name is not refused by the length rule: the single CheckName entry shows that the
// refusal comes from the driver. In the modify wizard it also counts as a change from "Mirror".
TEST_F(PageChecksTest, EmptyNameGoesToTheDriverAndIsRefused) {
    for (const std::int32_t mode : {kModeCreate, kModeModify}) {
        // The fixture's messages outlast a loop pass, so the first mode's refusal would otherwise
        // be counted in the second.
        ui.frontEnd.messages.clear();
        start({.volumeLevel = 5}, mode, "");
        EXPECT_EQ(run(0x10), 1);
        EXPECT_EQ(shown(), std::vector<int>{text::kNameInvalid});
        EXPECT_EQ(nameChecks(), 1u);
    }
}

// "Mirror" is the name of v0. With no CheckName entry in the journal, the duplicate test must end
// the checks before the driver is asked.
TEST_F(PageChecksTest, CreateWizardRefusesATakenName) {
    start({}, kModeCreate, "Mirror");
    EXPECT_EQ(run(0xFFFFFFFF), 1);
    EXPECT_EQ(shown(), std::vector<int>{text::kNameTaken});
    EXPECT_EQ(nameChecks(), 0u);
}

TEST_F(PageChecksTest, UnchangedNameSkipsDuplicateAndDriverTests) {
    // Level 5 keeps the RAID 1 rules out of the result, leaving the name rules alone to decide.
    start({.volumeLevel = 5}, kModeModify, "Mirror");
    EXPECT_EQ(run(0x10), 0);
    EXPECT_TRUE(ui.frontEnd.messages.empty());
    EXPECT_EQ(nameChecks(), 0u);
}

TEST_F(PageChecksTest, CaseOnlyChangeCountsAsAChange) {
    // The stored name is "Mirror", so the comparison for an unchanged name respects case and the
    // new spelling reaches the driver.
    start({.volumeLevel = 5}, kModeModify, "MIRROR");
    EXPECT_EQ(run(0x10), 0);
    EXPECT_EQ(nameChecks(), 1u);
    EXPECT_EQ(m->journalOf("CheckName")[0]["request"]["volumeName"], "MIRROR");
}

TEST_F(PageChecksTest, DriverRefusalShowsTheInvalidNameMessage) {
    // Nine bytes pass the length rule and no volume has this name, which leaves the driver as the
    // one that refuses.
    start({.volumeLevel = 5}, kModeModify, "bad name!");
    EXPECT_EQ(run(0x10), 1);
    EXPECT_EQ(shown(), std::vector<int>{text::kNameInvalid});
}

TEST_F(PageChecksTest, CreateWizardRunsTheNameTestOnEveryRun) {
    start({}, kModeCreate, "Recovery_0001");
    EXPECT_EQ(run(0x12), 0);
    // The name passed a moment ago but is sent again, giving two entries: a pass is not remembered
    // between runs.
    EXPECT_EQ(run(0xFFFFFFFF), 0);
    EXPECT_EQ(nameChecks(), 2u);
}

// --- capacity ------------------------------------------------------------------------------

struct CapacityCase {
    std::uint32_t masterMb, recoveryMb;
    int masterHasPartition;
    std::int32_t expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, as in
// "master500000_recovery499999_partitioned".
void PrintTo(const CapacityCase& c, std::ostream* out) {
    *out << "master" << c.masterMb << "_recovery" << c.recoveryMb
         << (c.masterHasPartition ? "_partitioned" : "_empty");
}

class CapacityRule : public PageChecksTest, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(CapacityRule, ComparesOnlyForAMasterWithAPartition) {
    const CapacityCase& c = GetParam();
    start({.masterMb = c.masterMb, .recoveryMb = c.recoveryMb}, kModeCreate, "Recovery_0001");
    // Must follow start(), which sets the field to 1 for every case.
    wizard->data().masterHasPartition = c.masterHasPartition;
    EXPECT_EQ(run(0xFFFFFFFF), c.expected);
    if (c.expected == 1)
        EXPECT_EQ(shown(), std::vector<int>{text::kRecoveryTooSmall});
    else
        EXPECT_TRUE(ui.frontEnd.messages.empty());
}

// One MB too little is refused with a partition and accepted without one; equal and larger
// recovery drives pass.
INSTANTIATE_TEST_SUITE_P(Sizes, CapacityRule,
                         ::testing::Values(CapacityCase{500000, 499999, 1, 1},
                                           CapacityCase{500000, 499999, 0, 0},
                                           CapacityCase{500000, 500000, 1, 0},
                                           CapacityCase{499999, 500000, 1, 0}));

// Both the size and the seventeen-byte name would be refused. The single message shows that the
// checks stop at the first refusal.
TEST_F(PageChecksTest, CapacityRuleComesBeforeTheNameRules) {
    start({.masterMb = 500000, .recoveryMb = 499999}, kModeCreate, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(run(0xFFFFFFFF), 1);
    EXPECT_EQ(shown(), std::vector<int>{text::kRecoveryTooSmall});
}

// The same sizes are refused under the full mask, so the pass here comes from the capacity bit
// being absent in 0x12.
TEST_F(PageChecksTest, CapacityNotSelectedIsNotChecked) {
    start({.masterMb = 500000, .recoveryMb = 499999}, kModeCreate, "Recovery_0001");
    EXPECT_EQ(run(0x12), 0);
}

TEST_F(PageChecksTest, CapacityRefusesInTheConvertWizardToo) {
    start({.masterMb = 500000, .recoveryMb = 499999}, kModeConvertRaid1, "Mirror");
    EXPECT_EQ(run(0xFFFFFFFF), 1);
    EXPECT_EQ(shown(), std::vector<int>{text::kRecoveryTooSmall});
}

// --- result values -------------------------------------------------------------------------

TEST_F(PageChecksTest, UnreadableRecoveryDriveEndsSilentlyWithTheDriversCode) {
    // A recovery drive of 1 MB would fail the capacity rule if its size were known. The failed
    // read ends the checks first, before any message or name test.
    start({.masterMb = 500000, .recoveryMb = 1, .faults = {{"readFails", {"d2"}}}}, kModeCreate,
          "Recovery_0001");
    const std::int32_t result = run(0xFFFFFFFF);
    EXPECT_NE(result, 0);
    EXPECT_NE(result, 1);
    EXPECT_TRUE(ui.frontEnd.messages.empty());
    EXPECT_EQ(nameChecks(), 0u);
}

// The master's failed read does not end the checks. The later, successful read of v0 replaces its
// code, and the changed name still goes to the driver.
TEST_F(PageChecksTest, UnreadableMasterIsSupersededByTheVolumeRead) {
    start({.volumeLevel = 5, .faults = {{"readFails", {"d1"}}}}, kModeModify, "Renamed");
    EXPECT_EQ(run(0x10), 0);
    EXPECT_EQ(nameChecks(), 1u);
}

TEST_F(PageChecksTest, UnreadableVolumeEndsWithTheCodeButTheLengthRuleStillApplies) {
    start({.volumeLevel = 5, .faults = {{"readFails", {"v0"}}}}, kModeModify, "Renamed");
    const std::int32_t result = run(0x10);
    EXPECT_NE(result, 0);
    EXPECT_NE(result, 1);
    EXPECT_TRUE(ui.frontEnd.messages.empty());

    // The same failed read with a seventeen-byte name now gives 1, so the length rule overrides
    // the pending driver code.
    start({.volumeLevel = 5, .faults = {{"readFails", {"v0"}}}}, kModeModify, "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(run(0x10), 1);
    EXPECT_EQ(shown(), std::vector<int>{text::kNameInvalid});
}

TEST_F(PageChecksTest, WithoutNameAndVolumeTheResultIsTheLastRead) {
    // The overlong name would give 1 if the name rules ran; neither mask below selects them.
    start({.faults = {{"readFails", {"d1"}}}}, kModeCreate, "ABCDEFGHIJKLMNOPQ");
    const std::int32_t result = run(0x04);
    EXPECT_EQ(result, 0); // the recovery drive's read came last
    start({.faults = {{"readFails", {"d1"}}}}, kModeCreate, "ABCDEFGHIJKLMNOPQ");
    // Here the failed read of the master is the last one, so its code is the result.
    EXPECT_NE(run(0x02), 0);
    EXPECT_TRUE(ui.frontEnd.messages.empty());
}

TEST_F(PageChecksTest, NullLoaderStillShowsTheText) {
    start({}, kModeCreate, "ABCDEFGHIJKLMNOPQ", false);
    // Makes sure the loader really is absent, or the test would prove nothing.
    ASSERT_EQ(wizard->data().strings, nullptr);
    EXPECT_EQ(run(0x10), 1);
    EXPECT_EQ(shown(), std::vector<int>{text::kNameInvalid});
}

// --- RAID 1 rules --------------------------------------------------------------------------

struct Raid1Case {
    // Becomes part of the test's name, so it must be unique and hold letters and digits only.
    const char* name;
    Layout layout;
    std::int32_t expected;
    int message; // 0: none
};

void PrintTo(const Raid1Case& c, std::ostream* out) {
    *out << rw::test::paramName(c.name);
}

// Pairs of rows fix the order of the rules. Volume state 2 alone gives kArrayNotStable, but with a
// member in state 16 it gives kMemberFailed, so members are looked at first; the row with two
// volumes does the same for kSeveralVolumes. An array that cannot be read is a refusal with a
// message, not a driver code.
std::vector<Raid1Case> raid1Cases() {
    return {
        {"Healthy", {}, 0, 0},
        {"DegradedWithAFailedMember",
         {.volumeState = 2, .memberState = 16},
         1,
         text::kMemberFailed},
        {"DegradedWithoutFailedMembers", {.volumeState = 2}, 1, text::kArrayNotStable},
        {"UnstableArray", {.arrayState = 3}, 1, text::kArrayNotStable},
        {"UnreadableArray", {.faults = {{"readFails", {"a0"}}}}, 1, text::kArrayNotStable},
        {"HealthyWithASmartEvent", {.memberState = 32}, 1, text::kMemberFailed},
        {"HealthyWithTwoVolumes", {.secondVolume = true}, 1, text::kSeveralVolumes},
        {"FailedMemberBeforeTwoVolumes",
         {.memberState = 16, .secondVolume = true},
         1,
         text::kMemberFailed},
        {"RecoveryVolumeSkipsTheRules",
         {.volumeLevel = 5, .volumeState = 2, .memberState = 16},
         0,
         0},
    };
}

class Raid1Rules : public PageChecksTest, public ::testing::WithParamInterface<Raid1Case> {};

TEST_P(Raid1Rules, InTheirOrder) {
    const Raid1Case& c = GetParam();
    // "Mirror" is the volume's present name, so the name rules pass in both modes and a refusal
    // can come only from the RAID 1 rules.
    start(c.layout, c.layout.volumeLevel == 5 ? kModeModify : kModeConvertRaid1, "Mirror");
    EXPECT_EQ(run(0x10), c.expected);
    if (c.message == 0)
        EXPECT_TRUE(ui.frontEnd.messages.empty());
    else
        EXPECT_EQ(shown(), std::vector<int>{c.message});
}

INSTANTIATE_TEST_SUITE_P(States, Raid1Rules, ::testing::ValuesIn(raid1Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace rw::test
