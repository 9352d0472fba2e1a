// The convert-to-RAID-1 page: the fixed RAID 1 attributes, the name and its 19-byte cut, the
// master found among the members, and Next with the name rules.
#include "PageMachines.h"
#include "WizardRun.h"

#include "entry/WizardData.h"
#include "resources/resourceIds.h"

#include <gtest/gtest.h>

#include <string>

namespace rw::test {
namespace {

namespace ctl = ids::control::toRaid1;

using namespace pg2;

// Each test installs a simulated machine with useMachine, plays a short text script through the
// wizard, and then checks one or more of three traces: the dumped page and its events, the wizard
// record, and the journal of driver calls. The machine has to be in place before the script runs,
// because the page fills the record from it on initialisation. Scripts that end in "cancel" look
// at the record as initialisation left it, while those that reach "finish" also check what was
// sent and what the volume became.
class ConvertPage : public WizardTest {
protected:
    // The leading "next" leaves the welcome page, so a test's script starts on the convert page
    // itself. A test whose volume is not called "Backup" must pass the same name here that it gave
    // to withVolume.
    WizardRun toRaid1(const std::string& script, const std::string& volume = "Backup") {
        return runWizard(Wizard::ToRaid1, volume, "next\n" + script);
    }
};

TEST_F(ConvertPage, ShowsTheFixedAttributesAndOnlyTheNameCanChange) {
    useMachine(withVolume("Backup", 5, 2));
    // 1005 is the level list and 1004 the strip size list. The dump comes before both selections,
    // so the page is checked as it first appears.
    const WizardRun run = toRaid1("dump\nselect 1004 0\nselect 1005 0\n");
    const json page = run.dump();
    ASSERT_EQ(page.value("class", ""), "SecondPageConvTando");
    EXPECT_EQ(textOf(page, ctl::kNameLabel), "Volume Name");
    EXPECT_EQ(textOf(page, ctl::kNameHint),
              "The name is limited to 16 English alpha-numeric characters.");
    EXPECT_EQ(textOf(page, ctl::kRaidLevelLabel), "RAID Level");
    EXPECT_EQ(textOf(page, ctl::kStripSizeLabel), "Strip Size");
    EXPECT_EQ(textOf(page, ctl::kNameEdit), "Backup");
    EXPECT_EQ(controlOf(page, ctl::kNameEdit)["limit"], 16);

    const json level = controlOf(page, ctl::kRaidLevel);
    ASSERT_EQ(level["items"].size(), 1u);
    EXPECT_EQ(level["items"][0]["text"], "RAID 1");
    EXPECT_EQ(level["selected"], 0);
    EXPECT_EQ(level["enabled"], true);
    const json strip = controlOf(page, ctl::kStripSize);
    ASSERT_EQ(strip["items"].size(), 1u);
    EXPECT_EQ(strip["items"][0]["text"], "64 KB");
    EXPECT_EQ(strip["selected"], 0);
    EXPECT_EQ(strip["enabled"], false);

    // The strip size list cannot be opened; the level list has nothing else to offer.
    const std::vector<json> ignored = run.of("ignored");
    // Exactly one ignored action means that selecting in the enabled level list went through,
    // although it holds a single entry, while the disabled strip size list turned its selection
    // away.
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_EQ(ignored[0]["action"], "select 1004 0");

    const std::vector<json> buttons = run.of("buttons");
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.back()["back"], true);
    EXPECT_EQ(buttons.back()["next"], true);
    EXPECT_EQ(buttons.back()["finish"], false);
}

TEST_F(ConvertPage, FindsTheMasterOnTheSecondSlot) {
    // Members in the order d2, d1; d1 is the master.
    useMachine(withVolume("Backup", 5, 2, "d2", "d1", "d1"));
    const WizardRun run = toRaid1("cancel\n");
    // The handles keep the member order of the volume, and the master is recorded beside them.
    // Code that took slot 0 for the master would give kD2 here and fail on the last check.
    EXPECT_EQ(wizardRecord()->memberHandles[0], kD2);
    EXPECT_EQ(wizardRecord()->memberHandles[1], kD1);
    EXPECT_EQ(wizardRecord()->masterHandle, kD1);
}

TEST_F(ConvertPage, NoReadableMasterLeavesTheMasterUnset) {
    json m = withVolume("Backup", 5, 2);
    // d1 is the master by default in withVolume, so making its record unreadable removes the one
    // member that could be recognised as master. The remaining member d2 is not promoted in its
    // place; the handle stays 0.
    m["faults"] = {{"readFails", json::array({"d1"})}};
    useMachine(m);
    const WizardRun run = toRaid1("cancel\n");
    EXPECT_EQ(wizardRecord()->masterHandle, 0u);
}

// Keeping the name: one conversion and nothing else, without a name test.
TEST_F(ConvertPage, KeptNameConvertsWithoutRename) {
    useMachine(withVolume("Backup", 5, 1));
    const WizardRun run = toRaid1("next\nfinish\n");
    EXPECT_TRUE(journal("CheckName").empty());
    const std::vector<json> modifies = journal("ModifyVolume");
    // A single ModifyVolume call is the conversion. A rename would add a second one, as the next
    // test shows with its count of 2.
    ASSERT_EQ(modifies.size(), 1u);
    EXPECT_EQ(modifies[0]["handle"], kVolume);
    EXPECT_EQ(modifies[0]["request"]["raidLevel"], 1);
    // The request carries 32 although the page lists "64 KB", so this number must not be read as
    // the kilobytes shown to the user.
    EXPECT_EQ(modifies[0]["request"]["stripSize"], 32);
    EXPECT_EQ(modifies[0]["request"]["updatePolicy"], 2);
    // The conversion request names no master: the field is 0 even though the volume has one.
    EXPECT_EQ(modifies[0]["request"]["masterHandle"], 0);
    // The journal shows what was asked for; reading the machine again shows that the request took
    // effect and left the name alone.
    const json after = machine().read();
    const json* volume = volumeOf(after, "v0");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ((*volume)["raidLevel"], 1);
    EXPECT_EQ((*volume)["name"], "Backup");
    EXPECT_TRUE(run.messages().empty());
}

TEST_F(ConvertPage, NewNameConvertsThenRenames) {
    useMachine(withVolume("Backup", 5, 2));
    // Control 1035 is the name field. Changing it brings in one CheckName call and a second
    // ModifyVolume call for the new name, next to the one that converts.
    const WizardRun run = toRaid1("type 1035 Mirror\nnext\nfinish\n");
    EXPECT_EQ(journal("CheckName").size(), 1u);
    EXPECT_EQ(journal("ModifyVolume").size(), 2u);
    const json after = machine().read();
    const json* volume = volumeOf(after, "v0");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ((*volume)["raidLevel"], 1);
    EXPECT_EQ((*volume)["name"], "Mirror");
    EXPECT_TRUE(run.messages().empty());
}

TEST_F(ConvertPage, NameOfAnotherVolumeIsRefusedAsTaken) {
    json m = withVolume("Backup", 5, 2);
    // The second volume needs an array and a drive of its own, so it sits on d3, apart from the
    // members of "Backup".
    m["arrays"].push_back({{"id", "a1"}, {"members", json::array({"d3"})}});
    m["volumes"].push_back({{"id", "v1"},
                            {"handle", kOtherVolume},
                            {"name", "Other"},
                            {"array", "a1"},
                            {"raidLevel", 1},
                            {"sizeMb", 1000}});
    useMachine(m);
    const WizardRun run = toRaid1("type 1035 Other\nnext\n");
    const std::vector<json> messages = run.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], "A valid volume name has not been entered. The name must not "
                                   "be a duplicate of an existing volume.");
    EXPECT_EQ(messages[0]["owner"], "sheet");
    EXPECT_EQ(messages[0]["caption"], "Convert Recovery Volume Wizard");
    // A refused Next keeps the user on the page: the last page shown is still the convert page.
    EXPECT_EQ(run.pagesShown().back(), "SecondPageConvTando");
}

// A name longer than the field allows is shown whole; the record keeps 19 bytes of it from the
// start, and Next refuses it with kNameInvalid until the user shortens it.
TEST_F(ConvertPage, LongNameIsCutInTheRecordAndRefused) {
    const std::string longName = "RecoveryVolumeWithALongName";
    useMachine(withVolume(longName, 5, 2));
    // The first "next" is refused with the 27-character name, then "Short" replaces it and the
    // second one succeeds. That is why one message is expected and the run still ends on
    // OutroPage.
    const WizardRun run = toRaid1("dump\nnext\ntype 1035 Short\nnext\n", longName);
    EXPECT_EQ(textOf(run.dump(), ctl::kNameEdit), longName);
    const std::vector<json> messages = run.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], "A valid volume name has not been entered. The name is "
                                   "limited to 16 English alpha-numeric characters.");
    EXPECT_EQ(messages[0]["owner"], "sheet");
    EXPECT_EQ(run.pagesShown().back(), "OutroPage");
    EXPECT_EQ(std::string(wizardRecord()->volumeName), "Short");
}

TEST_F(ConvertPage, RecordKeeps19BytesRightAfterInitialisation) {
    const std::string longName = "RecoveryVolumeWithALongName";
    useMachine(withVolume(longName, 5, 2));
    // Cancelling without pressing Next on the page proves that the cut is made during
    // initialisation. The record then holds "RecoveryVolumeWithA", the first 19 of 27 characters.
    const WizardRun run = toRaid1("cancel\n", longName);
    EXPECT_EQ(std::string(wizardRecord()->volumeName), longName.substr(0, 19));
}

} // namespace
} // namespace rw::test
