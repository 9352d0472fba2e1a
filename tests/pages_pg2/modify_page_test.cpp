// The modify page: its texts, the member drives with their roles, the Swap button and its
// enabling rule, and Next with the name rules.
#include "PageMachines.h"
#include "WizardRun.h"

#include "entry/WizardData.h"
#include "resources/resourceIds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace rw::test {
namespace {

namespace ctl = ids::control::modify;

using namespace pg2;

// The tests play scripts against a simulated machine and compare the page's texts with the wizard
// record and the driver journal. Pressing Swap changes only the displayed lines and a wish in the
// record; the driver hears of it when the wizard finishes. Two parameterised groups cover the
// rules that depend on data: drive states that disable the button, and names that Next accepts or
// refuses. In both, the machine description is completed before useMachine installs it, and the
// script runs after that.
class ModifyPage : public WizardTest {
protected:
    // The added "next" passes the welcome page, so scripts begin on the modify page. The volume
    // name must match the one given to withVolume, and both sides use "Data1" unless a test needs
    // a long name.
    WizardRun modify(const std::string& script, const std::string& volume = "Data1") {
        return runWizard(Wizard::Modify, volume, "next\n" + script);
    }
};

TEST_F(ModifyPage, ShowsTheNameAndEachMemberInItsRole) {
    useMachine(withVolume("Data1", 5, 2));
    const WizardRun run = modify("dump\n");
    const json page = run.dump();
    ASSERT_EQ(page.value("class", ""), "SecondPageModTando");
    EXPECT_EQ(textOf(page, ctl::kNameLabel), "Volume Name");
    EXPECT_EQ(textOf(page, ctl::kNameHint),
              "The name is limited to 16 English alpha-numeric characters.");
    EXPECT_EQ(textOf(page, ctl::kSwapGroup), "Swap Master and Recovery Drives");
    EXPECT_EQ(textOf(page, ctl::kMasterLabel), "Master Drive");
    EXPECT_EQ(textOf(page, ctl::kRecoveryLabel), "Recovery Drive");
    EXPECT_EQ(textOf(page, ctl::kNameEdit), "Data1");
    EXPECT_EQ(controlOf(page, ctl::kNameEdit)["limit"], 16);
    // d1 on a plain port: the one-part form; d2 on a port with sub-ports: the two-part form.
    EXPECT_EQ(textOf(page, ctl::kMaster), kD1Line);
    EXPECT_EQ(textOf(page, ctl::kRecovery), kD2Line);
    const json swap = controlOf(page, ctl::kSwap);
    EXPECT_EQ(swap["enabled"], true);
    // The button is recognised by its icon alone; its text is expected to be empty.
    EXPECT_EQ(swap["icon"], ids::image::kSwapIcon);
    EXPECT_EQ(swap["text"], "");
    EXPECT_EQ(wizardRecord()->masterHandle, kD1);
    EXPECT_EQ(wizardRecord()->swapRequested, 0);

    const std::vector<json> buttons = run.of("buttons");
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.back()["back"], true);
    EXPECT_EQ(buttons.back()["next"], true);
    EXPECT_EQ(buttons.back()["finish"], false);
}

// The master is the member with the master mark, wherever it stands among the members.
TEST_F(ModifyPage, FindsTheMasterInTheSecondSlot) {
    // The last argument names the master, the two before it the members in order. Compared with
    // the default volume only the master mark moves from d1 to d2, so the two lines must trade
    // places.
    useMachine(withVolume("Data1", 5, 2, "d1", "d2", "d2"));
    const WizardRun run = modify("dump\n");
    EXPECT_EQ(textOf(run.dump(), ctl::kMaster), kD2Line);
    EXPECT_EQ(textOf(run.dump(), ctl::kRecovery), kD1Line);
    EXPECT_EQ(wizardRecord()->masterHandle, kD2);
}

TEST_F(ModifyPage, SwapPressedOnceAndTwice) {
    useMachine(withVolume("Data1", 5, 2));
    WizardRun run = modify("click 1017\ndump\n");
    EXPECT_EQ(textOf(run.dump(), ctl::kMaster), kD2Line);
    EXPECT_EQ(textOf(run.dump(), ctl::kRecovery), kD1Line);
    EXPECT_EQ(textOf(run.dump(), ctl::kMasterLabel), "Master Drive");
    EXPECT_EQ(textOf(run.dump(), ctl::kRecoveryLabel), "Recovery Drive");
    EXPECT_EQ(wizardRecord()->swapRequested, 1);
    // The displayed lines are swapped while masterHandle still names the old master. The wish is
    // kept separately in swapRequested, so code that reads the record has to look at both fields.
    EXPECT_EQ(wizardRecord()->masterHandle, kD1) << "the driver's master stays the master";
    EXPECT_TRUE(run.messages().empty());

    // This second run starts from the same machine. The first run sent nothing, so d1 is the
    // master again, and two presses cancel each other: the lines return to their places and the
    // wish goes from 1 back to 0.
    run = modify("click 1017\nclick 1017\ndump\n");
    EXPECT_EQ(textOf(run.dump(), ctl::kMaster), kD1Line);
    EXPECT_EQ(textOf(run.dump(), ctl::kRecovery), kD2Line);
    EXPECT_EQ(wizardRecord()->swapRequested, 0);
    // The journal covers both runs, so neither the single nor the double press may have reached
    // the driver.
    EXPECT_TRUE(machine().journal().empty()) << "nothing is sent before Finish";
}

// Back to the welcome page and forward again keeps the texts and the swap wish.
TEST_F(ModifyPage, KeepsTheSwapWishAcrossBack) {
    useMachine(withVolume("Data1", 5, 2));
    // Returning to the page must not rebuild the lines from the machine alone, because d1 is still
    // the master there. The recorded wish has to be applied again, or the display and the later
    // request would disagree.
    const WizardRun run = modify("click 1017\nback\nnext\ndump\n");
    EXPECT_EQ(textOf(run.dump(), ctl::kMaster), kD2Line);
    EXPECT_EQ(wizardRecord()->swapRequested, 1);
}

TEST_F(ModifyPage, SwapThenFinishSwapsTheDrivesOnTheMachine) {
    useMachine(withVolume("Data1", 5, 2));
    // The first "next" leaves the modify page and the second leads on to the page where "finish"
    // is possible.
    const WizardRun run = modify("click 1017\nnext\nnext\nfinish\n");
    ASSERT_EQ(journal("SwapMasterAndRecovery").size(), 1u);
    EXPECT_EQ(journal("SwapMasterAndRecovery")[0]["handle"], kVolume);
    // With the name and the policy untouched, the swap is the only change sent. Empty journals for
    // the other two calls guard against needless requests to the driver.
    EXPECT_TRUE(journal("SwitchUpdatePolicy").empty());
    EXPECT_TRUE(journal("ModifyVolume").empty());
    EXPECT_EQ((*volumeOf(machine().read(), "v0"))["master"], "d2");
    EXPECT_TRUE(run.messages().empty());
}

// One drive state and the texts it must produce. `drive` is the id of the disk whose state is
// replaced; the other member keeps the normal state. `master` and `recovery` are the expected
// lines.
struct StateCase {
    const char* label;
    const char* drive;
    int state;
    std::string master;   // ctl::kMaster
    std::string recovery; // ctl::kRecovery
};

// GoogleTest finds this function by argument-dependent lookup and prints the label for a failing
// case instead of the bytes of the struct. It must stay in the namespace of StateCase for that.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.label;
}

// ModifyPage already brings in the GoogleTest base class, so only the parameter interface is
// added. Deriving from TestWithParam as well would bring in that base a second time.
class ModifyPageStates : public ModifyPage, public ::testing::WithParamInterface<StateCase> {};

// Swap is offered only while both drives are in the normal state; a missing drive is named so.
TEST_P(ModifyPageStates, DisableTheSwap) {
    const StateCase& c = GetParam();
    json m = withVolume("Data1", 5, 2);
    diskOf(m, c.drive)["state"] = c.state;
    useMachine(m);
    // The two dumps surround the click: dump() is the page before it and dump(1) the page after
    // it, so the checks can show that the text did not move.
    const WizardRun run = modify("dump\nclick 1017\ndump\n");
    EXPECT_EQ(textOf(run.dump(), ctl::kMaster), c.master);
    EXPECT_EQ(textOf(run.dump(), ctl::kRecovery), c.recovery);
    EXPECT_EQ(controlOf(run.dump(), ctl::kSwap)["enabled"], false);
    // The click does nothing.
    ASSERT_EQ(run.of("ignored").size(), 1u);
    EXPECT_EQ(run.of("ignored")[0]["action"], "click 1017");
    EXPECT_EQ(textOf(run.dump(1), ctl::kMaster), c.master);
    EXPECT_EQ(wizardRecord()->swapRequested, 0);
}

// Only state 4 replaces the drive's line by "Missing Hard Drive". States 16 and 32 keep the full
// line and still disable the button, so a readable description does not mean that a swap is
// offered.
INSTANTIATE_TEST_SUITE_P(
    NotBothNormal, ModifyPageStates,
    ::testing::Values(StateCase{"RecoveryMissing", "d2", 4, kD1Line, "Missing Hard Drive"},
                      StateCase{"MasterMissing", "d1", 4, "Missing Hard Drive", kD2Line},
                      StateCase{"RecoveryFailed", "d2", 16, kD1Line, kD2Line},
                      StateCase{"MasterSmartEvent", "d1", 32, kD1Line, kD2Line}),
    [](const auto& p) { return std::string(p.param.label); });

// A drive whose record cannot be read is left out; its field stays empty.
TEST_F(ModifyPage, UnreadableMemberIsLeftOut) {
    json m = withVolume("Data1", 5, 2);
    // The fault concerns the drive's record, not its state. An unreadable d2 therefore gives an
    // empty field, whereas a d2 in state 4 would be named as missing.
    m["faults"] = {{"readFails", json::array({"d2"})}};
    useMachine(m);
    const WizardRun run = modify("dump\n");
    EXPECT_EQ(textOf(run.dump(), ctl::kMaster), kD1Line);
    EXPECT_EQ(textOf(run.dump(), ctl::kRecovery), "");
}

TEST_F(ModifyPage, TypingIsLimitedTo16Characters) {
    useMachine(withVolume("Data1", 5, 2));
    // Twenty letters, A to T, are typed into a field with a limit of 16. The last four are dropped
    // while typing, so the name that Next checks is A to P and is accepted.
    const WizardRun run = modify("type 1035 ABCDEFGHIJKLMNOPQRST\ndump\nnext\n");
    EXPECT_EQ(textOf(run.dump(), ctl::kNameEdit), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(std::string(wizardRecord()->volumeName), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(run.pagesShown().back(), "FourthPage");
}

// A name the console passed with more than 16 characters is shown whole; Next cuts it to 19
// bytes and the checks refuse it with kNameInvalid, owned by the sheet.
TEST_F(ModifyPage, LongNameIsShownWholeCutOnNextAndRefused) {
    const std::string longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    useMachine(withVolume(longName, 5, 2));
    const WizardRun run = modify("dump\nnext\n", longName);
    EXPECT_EQ(textOf(run.dump(), ctl::kNameEdit), longName);
    const std::vector<json> messages = run.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], "A valid volume name has not been entered. The name is "
                                   "limited to 16 English alpha-numeric characters.");
    EXPECT_EQ(messages[0]["owner"], "sheet");
    EXPECT_EQ(messages[0]["caption"], "Modify Recovery Volume Wizard");
    EXPECT_EQ(messages[0]["style"], 16);
    // The refusal does not restore the record: it keeps the cut name, A to S, 19 of the 26
    // letters. The field limit of 16 did not apply, because it restricts typing and not a text set
    // by the page.
    EXPECT_EQ(std::string(wizardRecord()->volumeName), longName.substr(0, 19));
    EXPECT_EQ(run.pagesShown().back(), "SecondPageModTando");
}

// One name and what Next does with it. A null `typed` leaves the field alone, which differs from
// an empty string that clears it. `nameChecks` is the expected number of CheckName calls.
struct NameCase {
    const char* label;
    const char* typed; // null: keep the name
    std::size_t nameChecks;
    const char* message; // null: none, Next goes on
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class ModifyPageNames : public ModifyPage, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ModifyPageNames, RunTheNameRulesOnNext) {
    const NameCase& c = GetParam();
    json m = withVolume("Data1", 5, 2);
    // "Taken" belongs to a second volume on its own array and drive, which gives the Duplicate
    // case something to collide with.
    m["arrays"].push_back({{"id", "a1"}, {"members", json::array({"d3"})}});
    m["volumes"].push_back({{"id", "v1"},
                            {"handle", kOtherVolume},
                            {"name", "Taken"},
                            {"array", "a1"},
                            {"raidLevel", 1},
                            {"sizeMb", 1000}});
    useMachine(m);
    // The quotes let the script carry an empty name: the Empty case becomes `type 1035 ""`. For a
    // null name no typing line is written at all.
    const std::string typing = c.typed ? std::string("type 1035 \"") + c.typed + "\"\n" : "";
    const WizardRun run = modify(typing + "next\n");
    EXPECT_EQ(journal("CheckName").size(), c.nameChecks);
    const std::vector<json> messages = run.messages();
    if (c.message == nullptr) {
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(run.pagesShown().back(), "FourthPage");
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0]["text"], c.message);
        EXPECT_EQ(messages[0]["owner"], "sheet");
        EXPECT_EQ(run.pagesShown().back(), "SecondPageModTando");
    }
}

// The counts tell where each decision falls. An unchanged name skips the check, and a duplicate is
// refused before the driver is asked, so both have 0. "DATA1" differs from "Data1" only in case,
// yet counts as a new name, is checked once and is not taken for a duplicate of itself. The empty
// name and "bad*name" reach CheckName and are then refused with the same message.
INSTANTIATE_TEST_SUITE_P(
    Names, ModifyPageNames,
    ::testing::Values(
        NameCase{"Unchanged", nullptr, 0, nullptr}, NameCase{"NewName", "Data2", 1, nullptr},
        NameCase{"CaseOnly", "DATA1", 1, nullptr},
        NameCase{"Duplicate", "Taken", 0,
                 "A valid volume name has not been entered. The name must not be a duplicate of "
                 "an existing volume."},
        NameCase{"Empty", "", 1,
                 "A valid volume name has not been entered. The name is limited to 16 English "
                 "alpha-numeric characters."},
        NameCase{"DriverRefuses", "bad*name", 1,
                 "A valid volume name has not been entered. The name is limited to 16 English "
                 "alpha-numeric characters."}),
    [](const auto& p) { return std::string(p.param.label); });

} // namespace
} // namespace rw::test
