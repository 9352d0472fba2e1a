// The update policy page: its texts, the starting choice of each wizard, the two radio buttons
// of which exactly one is selected, what Next stores, and the modify wizard's refusal to go on
// while nothing would change.
#include "wizard/FourthPage.h"

#include "pages_pg1/PageMachines.h"
#include "pages_pg1/ScriptedRun.h"
#include "resources/resourceIds.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rw::test::pg1 {
namespace {

namespace ctl = ids::control::updatePolicy;

// Each test builds a PageMachine from these drives first, then plays a script of user actions
// through one wizard, and last reads the run's log and the wizard record. The log shows what the
// page displayed, the record what Next stored, where 1 is on request and 2 is continuous. Two of
// the tests take their cases from tables, so a further starting choice or change can be covered by
// a new row.
const Drive kSystem{"d0", 1000, 0, 476940, true, false, true};
const Drive kPlain1{"d1", 1001, 1, 476940};
const Drive kPlain2{"d2", 1002, 2, 476940};
const Drive kPlain3{"d3", 1003, 3, 476940};

// The scripts click these buttons by number, 1007 for continuous and 1003 for on request, so a
// changed id has to be changed in the script strings too.
constexpr int kContinuous = ctl::kContinuous;
constexpr int kOnRequest = ctl::kOnRequest;

const char* const kNothingChanged =
    "Make modifications to the recovery volume before continuing, or select 'Cancel'.";

bool checked(const json& dump, int id) {
    // A control without a "checked" entry reads as not selected. An EXPECT_FALSE on one button
    // therefore proves little alone, and the tests pair it with an EXPECT_TRUE on the other.
    return controlOf(dump, id).value("checked", false);
}

// A recovery volume "Tando" on drives 1 (master) and 2, with update policy `policy`.
json tandoMachine(int policy) {
    json m = machineWith({kSystem, kPlain1, kPlain2, kPlain3});
    addVolume(m, "Tando", 5, {"d1", "d2"}, 476940, policy, "d1");
    return m;
}

// A RAID 1 volume "Mirror" whose record carries update policy `policy`.
json mirrorMachine(int policy) {
    json m = machineWith({kSystem, kPlain1, kPlain2, kPlain3});
    // No master is passed for level 1. The policy is still set, so that the conversion test can
    // show that the page does not follow it.
    addVolume(m, "Mirror", 1, {"d1", "d2"}, 476940, policy);
    return m;
}

TEST(UpdatePolicyPage, ShowsItsTextsAndStartsAtContinuousInTheCreateWizard) {
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2}));
    // Three Nexts lead to the policy page, the dump captures it untouched, and the fourth Next
    // leaves it with the starting choice.
    const RunLog log = runCreate("next\nnext\nnext\ndump\nnext\n");
    const json dump = log.dump(0);
    ASSERT_EQ(dump.value("class", ""), "FourthPage") << log.text();
    EXPECT_EQ(controlOf(dump, ctl::kGroup).value("text", ""), "Update Policies");
    const json intro = controlOf(dump, ctl::kIntro);
    EXPECT_EQ(intro.value("text", ""),
              "Select one of the following update policies. To modify the policy later, "
              "right-click on the recovery volume and select Modify Volume. ");
    // The default is true, so a dump without a "visible" entry fails here instead of passing as
    // hidden.
    EXPECT_FALSE(intro.value("visible", true));
    EXPECT_EQ(controlOf(dump, kContinuous).value("text", ""),
              "Continuous update: data on the master drive is copied to the recovery drive "
              "automatically as long as both drives are connected to the system.");
    EXPECT_EQ(controlOf(dump, kOnRequest).value("text", ""),
              "Update on request: data on the master drive is copied to the recovery drive when "
              "you request it by right-clicking on the volume and selecting Update Volume. Only "
              "changes since the last update process are copied.");
    EXPECT_TRUE(checked(dump, kContinuous));
    EXPECT_FALSE(checked(dump, kOnRequest));

    const std::vector<json> buttons = log.of("buttons");
    // Index 3, the fourth page's button state, is read below, so the test must stop here if fewer
    // than four states were logged.
    ASSERT_GE(buttons.size(), 4u);
    EXPECT_TRUE(buttons[3].value("back", false));
    EXPECT_TRUE(buttons[3].value("next", false));

    // Next without a touch stores continuous.
    EXPECT_EQ(log.lastPage(), "OutroPage");
    EXPECT_EQ(wizardRecord()->updatePolicy, 2);
}

struct StartCase {
    const char* label;
    bool modify; // else the RAID 1 conversion
    int storedPolicy;
    int checkedId;
};

// GoogleTest finds this overload through the namespace of StartCase and prints the label in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.label;
}

class StartingChoice : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartingChoice, FollowsTheVolumeOnlyInTheModifyWizard) {
    const StartCase& c = GetParam();
    PageMachine machine(c.modify ? tandoMachine(c.storedPolicy) : mirrorMachine(c.storedPolicy));
    // The policy page is the third page of the modify wizard but the fourth of the conversion,
    // hence two Nexts against three.
    const RunLog log = c.modify ? runModify("Tando", "next\nnext\ndump\n")
                                : runToRecovery("Mirror", "next\nnext\nnext\ndump\n");
    const json dump = log.dump(0);
    ASSERT_EQ(dump.value("class", ""), "FourthPage") << log.text();
    EXPECT_TRUE(checked(dump, c.checkedId));
    EXPECT_FALSE(checked(dump, c.checkedId == kContinuous ? kOnRequest : kContinuous));
}

// The conversion row stores 1 and still expects continuous, while the modify row with the same 1
// expects on request. The labels become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Wizards, StartingChoice,
                         ::testing::Values(StartCase{"ModifyOnRequest", true, 1, kOnRequest},
                                           StartCase{"ModifyContinuous", true, 2, kContinuous},
                                           StartCase{"ModifyOtherValue", true, 4, kContinuous},
                                           StartCase{"ConversionStartsAtContinuous", false, 1,
                                                     kContinuous}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(UpdatePolicyPage, ExactlyOneChoiceIsSelectedAndNextStoresIt) {
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2}));
    // The dumps are counted from 0: after 1003, after 1007, after 1003 again, and after Back and
    // Next. Ending on 1003 matters, because a page that reset itself to continuous on its return
    // would then be noticed in dump 3.
    const RunLog log = runCreate("next\nnext\nnext\nclick 1003\ndump\nclick 1007\ndump\n"
                                 "click 1003\ndump\nback\nnext\ndump\nnext\n");
    ASSERT_EQ(log.dump(0).value("class", ""), "FourthPage") << log.text();
    EXPECT_TRUE(checked(log.dump(0), kOnRequest));
    EXPECT_FALSE(checked(log.dump(0), kContinuous));
    EXPECT_TRUE(checked(log.dump(1), kContinuous));
    EXPECT_FALSE(checked(log.dump(1), kOnRequest));
    // Back and forward again: the buttons keep the last choice.
    EXPECT_TRUE(checked(log.dump(3), kOnRequest));
    EXPECT_FALSE(checked(log.dump(3), kContinuous));
    EXPECT_EQ(log.lastPage(), "OutroPage");
    EXPECT_EQ(wizardRecord()->updatePolicy, 1);
}

TEST(UpdatePolicyPage, BackWithoutNextLeavesThePolicyUnstored) {
    PageMachine machine(machineWith({kSystem, kPlain1, kPlain2}));
    runCreate("next\nnext\nnext\nclick 1003\nback\n");
    // Zero is neither of the two policies, so it shows that neither the click nor Back wrote to
    // the record.
    EXPECT_EQ(wizardRecord()->updatePolicy, 0);
}

// --- the modify wizard's change test ------------------------------------------------------

struct ChangeCase {
    const char* label;
    int storedPolicy;
    // Both script fields are pasted between "next" lines, so a field that is not empty must end
    // with a newline.
    std::string onModifyPage; // script lines on the modify page
    std::string onPolicyPage; // script lines on this page
    bool refused;
    int storedAfter;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.label;
}

class ModifyChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ModifyChangeTest, RefusesOnlyWhenNameAndPolicyAreTheVolumesAndNoSwapIsAsked) {
    const ChangeCase& c = GetParam();
    PageMachine machine(tandoMachine(c.storedPolicy));
    // For PolicyChanged this gives next, next, click 1007, next: the last Next is the one that is
    // refused or let through.
    const RunLog log =
        runModify("Tando", "next\n" + c.onModifyPage + "next\n" + c.onPolicyPage + "next\n");
    if (c.refused) {
        ASSERT_EQ(log.messages().size(), 1u) << log.text();
        const json message = log.messages()[0];
        EXPECT_EQ(message.value("text", ""), kNothingChanged);
        EXPECT_EQ(message.value("style", 0), 64);
        EXPECT_EQ(message.value("owner", ""), "page");
        EXPECT_EQ(message.value("caption", ""), "Modify Recovery Volume Wizard");
        EXPECT_EQ(log.lastPage(), "FourthPage");
    } else {
        EXPECT_TRUE(log.messages().empty()) << log.text();
        EXPECT_EQ(log.lastPage(), "OutroPage");
    }
    EXPECT_EQ(wizardRecord()->updatePolicy, c.storedAfter);
}

// A case-only rename counts as a change, so the names are compared exactly. A second click on 1017
// takes the swap request back, which leaves nothing changed, just as 1007 followed by 1003 does
// for the policy.
INSTANTIATE_TEST_SUITE_P(
    Changes, ModifyChangeTest,
    ::testing::Values(
        ChangeCase{"NothingOnRequest", 1, "", "", true, 1},
        ChangeCase{"NothingContinuous", 2, "", "", true, 2},
        ChangeCase{"PolicyChanged", 1, "", "click 1007\n", false, 2},
        ChangeCase{"PolicyChangedBack", 1, "", "click 1007\nclick 1003\n", true, 1},
        ChangeCase{"NameChanged", 1, "type 1035 Tando2\n", "", false, 1},
        ChangeCase{"CaseOnlyChange", 1, "type 1035 tando\n", "", false, 1},
        ChangeCase{"SwapAsked", 2, "click 1017\n", "", false, 2},
        ChangeCase{"SwapAskedTwice", 2, "click 1017\nclick 1017\n", "", true, 2},
        // A stored value other than 1 or 2 opens at continuous; storing 2 is a change.
        ChangeCase{"OtherStoredValue", 4, "", "", false, 2}),
    [](const auto& p) { return std::string(p.param.label); });

TEST(UpdatePolicyPage, TheChangeTestLooksAtTheVolumeAsItIsNow) {
    // After the refusal the user changes the policy: the same Next goes on.
    PageMachine machine(tandoMachine(1));
    // The third Next is refused and the fourth, after the click, succeeds. A count of one message
    // shows that the second attempt raised none.
    const RunLog log = runModify("Tando", "next\nnext\nnext\nclick 1007\nnext\n");
    EXPECT_EQ(log.messages().size(), 1u) << log.text();
    EXPECT_EQ(log.lastPage(), "OutroPage");
}

} // namespace
} // namespace rw::test::pg1
