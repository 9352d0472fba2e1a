// The completion page: its texts in every mode, the size query and what going Back does to it,
// and Finish with a driver that refuses.
#include "PageMachines.h"
#include "WizardRun.h"

#include "entry/WizardData.h"
#include "platform/resources/Module.h"
#include "resources/resourceIds.h"
#include "strings/strLoad.h"
#include "wizard/OutroPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

namespace rw::test {
namespace {

namespace ctl = ids::control::completion;
namespace text = ids::text;

using namespace pg2;

// Plays the four wizards by script up to their last page, and on through Finish where a test needs
// it. A test first puts a machine in force with useMachine, then runs the wizard through runWizard
// or watchedRun, and only then reads results. These come from the run's transcript events, the
// driver's journal and the record behind wizardRecord(); the journal and machine accessors need
// the machine that useMachine made. Two parameterised suites repeat their checks for cases from
// each wizard, against the expected texts below. The template tests need no machine: they call
// OutroPage::completionText on a record built by hand.
const std::string kCreateCompletionText =
    "Completing this action will create a new recovery volume.\n\nTo view volume creation "
    "progress, right-click on the volume in the Zentar(R) Corvane Console and select Show Volume "
    "Creation Progress.\n\nYou may continue to use other applications during the creation "
    "process.\n\nSelect 'Finish' to create the volume.";
const std::string kCreateCompletionTextNoPartition =
    "Completing this action will create a new recovery volume.\n\n\n"
    "Select 'Finish' to create the volume.";
const std::string kConvertCompletionText =
    "Completing this action will convert the selected RAID 1 volume to a recovery volume.\n\n"
    "Select 'Finish' to convert the volume.";
const std::string kToRaid1CompletionText =
    "Completing this action will convert the selected recovery volume to a RAID 1 volume.\n\n"
    "Select 'Finish' to convert the volume.";

// Expected text of the modify wizard, name first and policy second. The policy is the displayed
// name, not the number in the machine file: modifyText("Data2", "On Request") ends in "- Volume
// Name:\t Data2\n- Update Policy:\t On Request".
std::string modifyText(const std::string& name, const std::string& policy) {
    return "Completing this action will apply the following modifications to the recovery "
           "volume:\n\n- Volume Name:\t " +
           name + "\n- Update Policy:\t " + policy;
}

// Works on its own copy, so the caller's machine keeps its partitions. In freeDrives() only d0 has
// one; emptying it makes the default master a drive without partition, which calls for the short
// create text.
json withoutPartitions(json machine) {
    for (json& d : machine["disks"])
        d["partitions"] = json::array();
    return machine;
}

// One wizard run and the page it must end on. The label becomes part of the test's name, so it
// must be unique in the suite and hold only letters, digits or underscores.
struct TextCase {
    const char* label;
    json machine;
    Wizard wizard;
    // Name of the volume to open; the create cases leave it empty, as they start without one.
    const char* volume;
    const char* script; // reaches the completion page and dumps it
    const char* title;
    std::string text;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. A
// failing case is then named by its label, not by a dump of the whole struct.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.label;
}

class CompletionPage : public WizardTest {};

// WizardTest derives from the plain ::testing::Test, so the parameter interface has to be mixed in
// for GetParam() to work.
class CompletionPageTexts : public WizardTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CompletionPageTexts, ShowTheModesTitleInTheTitleFontAndItsText) {
    const TextCase& c = GetParam();
    useMachine(c.machine);
    const WizardRun run = runWizard(c.wizard, c.volume, c.script);

    const json page = run.dump();
    // Fatal on purpose: a script that stops on another page should fail here, not in a row of text
    // comparisons that say nothing about the cause.
    ASSERT_EQ(page.value("class", ""), "OutroPage");
    EXPECT_EQ(textOf(page, ctl::kTitle), c.title);
    const json title = controlOf(page, ctl::kTitle);
    // Must be fatal too, because the const operator[] of the json library may not be used with a
    // key that is absent.
    ASSERT_TRUE(title.contains("font"));
    EXPECT_EQ(title["font"]["face"], "Verdana Bold");
    EXPECT_EQ(title["font"]["weight"], 700);
    EXPECT_EQ(textOf(page, ctl::kText), c.text);
    // The heading font belongs to the title alone; the body control reports no font of its own.
    EXPECT_FALSE(controlOf(page, ctl::kText).contains("font"));

    // Back and Finish, no Next.
    const std::vector<json> buttons = run.of("buttons");
    // The events cover the whole run, pages passed on the way included, so the last one is
    // compared. back() on an empty vector would be undefined, hence the fatal check.
    ASSERT_FALSE(buttons.empty());
    EXPECT_EQ(buttons.back()["back"], true);
    EXPECT_EQ(buttons.back()["next"], false);
    EXPECT_EQ(buttons.back()["finish"], true);
    EXPECT_TRUE(run.messages().empty());
}

// The scripts differ in length because the wizards do: create and the conversion to recovery take
// four Nexts to the last page, modify three and the conversion to RAID 1 two. ModifyOnRequest
// starts from policy 2 and changes it with control 1003, whereas ModifyRenamed starts from policy
// 1 and leaves it alone, so its "On Request" comes from the volume itself.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, CompletionPageTexts,
    ::testing::Values(
        TextCase{"CreateMasterWithPartition", freeDrives(), Wizard::Create, "",
                 "next\nnext\nnext\nnext\ndump\n", "Completing the Create Recovery Volume Wizard",
                 kCreateCompletionText},
        TextCase{"CreateMasterWithoutPartition", withoutPartitions(freeDrives()), Wizard::Create,
                 "", "next\nnext\nnext\nnext\ndump\n",
                 "Completing the Create Recovery Volume Wizard", kCreateCompletionTextNoPartition},
        TextCase{"ModifyContinuous", withVolume("Data1", 5, 2), Wizard::Modify, "Data1",
                 "next\nclick 1017\nnext\nnext\ndump\n",
                 "Completing the Modify Recovery Volume Wizard", modifyText("Data1", "Continuous")},
        TextCase{"ModifyOnRequest", withVolume("Data1", 5, 2), Wizard::Modify, "Data1",
                 "next\nnext\nclick 1003\nnext\ndump\n",
                 "Completing the Modify Recovery Volume Wizard", modifyText("Data1", "On Request")},
        TextCase{"ModifyRenamed", withVolume("Data1", 5, 1), Wizard::Modify, "Data1",
                 "next\ntype 1035 Data2\nnext\nnext\ndump\n",
                 "Completing the Modify Recovery Volume Wizard", modifyText("Data2", "On Request")},
        TextCase{"ToRecovery", withVolume("Mirror", 1, 2), Wizard::ToRecovery, "Mirror",
                 "next\nnext\nnext\nnext\ndump\n", "Completing the Convert RAID Volume Wizard",
                 kConvertCompletionText},
        TextCase{"ToRaid1", withVolume("Backup", 5, 2), Wizard::ToRaid1, "Backup",
                 "next\nnext\ndump\n", "Completing the Convert Recovery Volume Wizard",
                 kToRaid1CompletionText}),
    [](const auto& p) { return std::string(p.param.label); });

// Going Back and changing a choice is reflected when the page comes to the front again.
TEST_F(CompletionPage, CompletionTextFollowsAChangeMadeAfterBack) {
    // One Back reaches the policy choice, two reach the name. The volume starts with policy 2, the
    // second dump follows the click on 1003, and the third has a new name but still "On Request":
    // going back further does not undo the earlier choice.
    useMachine(withVolume("Data1", 5, 2));
    const WizardRun run = runWizard(Wizard::Modify, "Data1",
                                    "next\nclick 1017\nnext\nnext\ndump\n"
                                    "back\nclick 1003\nnext\ndump\n"
                                    "back\nback\ntype 1035 Renamed\nnext\nnext\ndump\n");
    EXPECT_EQ(textOf(run.dump(0), ctl::kText), modifyText("Data1", "Continuous"));
    EXPECT_EQ(textOf(run.dump(1), ctl::kText), modifyText("Data1", "On Request"));
    EXPECT_EQ(textOf(run.dump(2), ctl::kText), modifyText("Renamed", "On Request"));
}

TEST_F(CompletionPage, CreateWithAMasterWithoutPartitionAfterBackShowsTheShortText) {
    // Four Nexts lead from the welcome page to the last one, so three Backs land on the master
    // drive page, where list 1005 is. Three Nexts then return to the last page with d1 as master.
    json m = freeDrives();
    useMachine(m);
    // First the system drive (with a partition) as master, then MODEL-ONE (none).
    const WizardRun run = runWizard(Wizard::Create, "",
                                    "next\nnext\nnext\nnext\ndump\n"
                                    "back\nback\nback\nselect 1005 \"Port 1\"\n"
                                    "next\nnext\nnext\ndump\n");
    EXPECT_EQ(textOf(run.dump(0), ctl::kText), kCreateCompletionText);
    EXPECT_EQ(textOf(run.dump(1), ctl::kText), kCreateCompletionTextNoPartition);
}

// The create wizard's size: asked once for the first display, not again after Back with the
// same drives, asked afresh after Back with other drives; Finish sends the size of the drives
// chosen last.
TEST_F(CompletionPage, CreateSizeIsAskedForTheDrivesChosenNow) {
    useMachine(freeDrives());
    const std::string toCompletion = "next\nnext\nnext\nnext\n";
    // Cancelling ends the run without a create request, yet the record can still be read
    // afterwards, which the size check below relies on.
    WizardRun run = runWizard(Wizard::Create, "", toCompletion + "cancel\n");
    // The recovery drive page asks on its Next (without keeping the answer), the completion
    // page once when it is first shown.
    EXPECT_EQ(journal("QuerySize").size(), 2u);
    // The size equals the smaller capacity of the pair: 476940 for d0 against 1907729 for d3.
    EXPECT_EQ(wizardRecord()->volumeSizeMb, 476940u); // system drive d0 with d3

    // Each part counts its own queries; without clearing, the two from the run before would be
    // added to the next count.
    machine().clearJournal();
    // A single Back stops at the page after the recovery drive page, so that page's Next is not
    // repeated and its query is not either. The count stays at two: one from the way there and one
    // from the first display.
    run = runWizard(Wizard::Create, "", toCompletion + "back\nnext\nback\nnext\ncancel\n");
    EXPECT_EQ(journal("QuerySize").size(), 2u) << "same drives: no new size query";
    EXPECT_EQ(wizardRecord()->volumeSizeMb, 476940u);

    machine().clearJournal();
    run = runWizard(Wizard::Create, "",
                    toCompletion + "back\nback\nback\nselect 1005 \"Port 1\"\nnext\nnext\nnext\n"
                                   "finish\n");
    const std::vector<json> queries = journal("QuerySize");
    // Two queries for d0 with d3 on the way to the last page, then two more for the new pair: the
    // recovery drive page's Next and the redisplayed completion page.
    EXPECT_EQ(queries.size(), 4u);
    const std::vector<json> creates = journal("CreateVolume");
    // Guards creates[0] below, and shows that Finish sends a single request.
    ASSERT_EQ(creates.size(), 1u);
    const json& request = creates[0]["request"];
    EXPECT_EQ(request["masterHandle"], kD1);
    EXPECT_EQ(request["memberHandles"][0], kD1);
    // With d1 as master the external d3 no longer wins the recovery list: the proposal is d2.
    EXPECT_EQ(request["memberHandles"][1], kD2);
    // Again the smaller capacity of the pair: 953869 for d1 against 1907729 for d2.
    EXPECT_EQ(request["volumeSizeMb"], 953869) << "the size of d1 with d2, not of d0 with d3";
    EXPECT_TRUE(run.messages().empty());
}

// While the user is back on the earlier pages the completion page's size is not in the record,
// so the recovery drive page judges new drives by their own size: a pair above two terabytes
// chosen after Back gets the question, which the first pair's size would have skipped.
TEST_F(CompletionPage, NewDrivesChosenAfterBackAreJudgedByTheirOwnSize) {
    json m = freeDrives();
    // Without large volume support a pair above two terabytes brings up the question. Two
    // terabytes are 2097152 MiB, so 3000000 for both d2 and d3 lies above, while the first pair is
    // held to d0's 476940 and passes silently.
    m["system"]["largeVolumeSupport"] = false;
    m["disks"][2]["capacityMb"] = 3000000; // d2
    m["disks"][3]["capacityMb"] = 3000000; // d3
    useMachine(m);
    // The first four Nexts store the size of the first pair. Three Backs return to the master list
    // 1005, where d2 is chosen; d3 then comes from the recovery list 1006. The answer is given
    // before the Next that raises the box.
    const WizardRun run = runWizard(Wizard::Create, "",
                                    "next\nnext\nnext\nnext\n"
                                    "back\nback\nback\nselect 1005 \"Port 2-1\"\nnext\n"
                                    "select 1006 \"Port 3\"\nanswer no\nnext\n");
    const std::vector<json> messages = run.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], "A volume that is greater than two terabytes will display as "
                                   "'Incompatible' in the option ROM. Are you sure you want to "
                                   "continue?");
    EXPECT_EQ(messages[0]["style"], 68);
    // Answering no keeps the wizard on the recovery drive page, so other drives can still be
    // chosen.
    EXPECT_EQ(run.pagesShown().back(), "ThirdPage");
}

// Both askers, the recovery drive page and the completion page, have to bear the failure without a
// box. Finish is not blocked either: the request goes to the driver with size 0.
TEST_F(CompletionPage, FailedSizeQueryIsSilentAndTheCreateRequestCarriesZero) {
    json m = freeDrives();
    m["faults"] = {{"actionFails", {{"QuerySize", 5}}}};
    useMachine(m);
    const WizardRun run = runWizard(Wizard::Create, "", "next\nnext\nnext\nnext\nfinish\n");
    EXPECT_TRUE(run.messages().empty());
    const std::vector<json> creates = journal("CreateVolume");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0]["request"]["volumeSizeMb"], 0);
    EXPECT_EQ(run.closeResult(), 12325);
}

// The modify and convert wizards carry the volume's own size: no size query, even after Back.
TEST_F(CompletionPage, ExistingVolumesKeepTheirOwnSize) {
    struct Case {
        json machine;
        Wizard wizard;
        const char* volume;
        const char* script;
        // Driver action that Finish must send exactly once.
        const char* submit;
    };
    // The scripts go back one or two pages before finishing, so the completion page is shown twice
    // in each run.
    const Case cases[] = {
        {withVolume("Data1", 5, 2), Wizard::Modify, "Data1",
         "next\nclick 1017\nnext\nnext\nback\nnext\nfinish\n", "SwapMasterAndRecovery"},
        {withVolume("Mirror", 1, 2), Wizard::ToRecovery, "Mirror",
         "next\nnext\nnext\nnext\nback\nback\nnext\nnext\nfinish\n", "ModifyVolume"},
        {withVolume("Backup", 5, 2), Wizard::ToRaid1, "Backup", "next\nnext\nback\nnext\nfinish\n",
         "ModifyVolume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // Replaces the machine of the previous round, so each case starts with its own journal and
        // the counts below don't add up across cases.
        useMachine(c.machine);
        const WizardRun run = runWizard(c.wizard, c.volume, c.script);
        // The size check alone would not reveal a query: for d1 with d2 the create wizard's query
        // also gives 953869. The empty journal is what shows that none was made.
        EXPECT_TRUE(journal("QuerySize").empty());
        EXPECT_EQ(wizardRecord()->volumeSizeMb, 953869u);
        EXPECT_EQ(journal(c.submit).size(), 1u);
        EXPECT_TRUE(run.messages().empty());
    }
}

// One refused Finish. Only the fault switch test uses failingAction; the lock file test runs the
// same scripts but has every change refused.
struct FailureCase {
    const char* label;
    json machine;
    Wizard wizard;
    const char* volume;
    const char* script; // ends with finish
    const char* failingAction;
    const char* text;
    const char* caption;
    // What the wizard's entry function returns, as opposed to the sheet's close result: 12325 for
    // create, -1 for modify and the conversions.
    int result;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

// Takes a copy and replaces its whole "faults" entry. Pairs that start with a string become object
// members, so for "Rename" the braces yield {"actionFails": {"Rename": 5}}.
json failing(json machine, const char* action) {
    machine["faults"] = {{"actionFails", {{action, 5}}}};
    return machine;
}

class CompletionPageFinishRefused : public WizardTest,
                                    public ::testing::WithParamInterface<FailureCase> {};

// Each message box the scripted front end is asked to show, with the detail its transcript
// leaves out.
struct BoxSeen {
    std::string text, detail;
};

// Stands in front of another front end, notes each box and passes every call on, so fonts,
// measures and answers stay those of the inner one. It holds only a reference: the inner front end
// must outlive it.
class BoxWatch : public ui::FrontEnd {
public:
    explicit BoxWatch(ui::FrontEnd& inner) : inner_(inner) {}
    int runSheet(ui::Sheet& sheet) override { return inner_.runSheet(sheet); }
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail) override {
        // Noted before the call is passed on; the answer returned is still the inner front end's,
        // so the script's answers keep working.
        seen.push_back({text, detail});
        return inner_.messageBox(owner, text, caption, style, detail);
    }
    ui::Font messageFont() const override { return inner_.messageFont(); }
    int dpiY() const override { return inner_.dpiY(); }
    void dialogBaseUnits(const std::string& face, int points, int& cx, int& cy) const override {
        inner_.dialogBaseUnits(face, points, cx, cy);
    }
    int textWidth(const ui::Font* font, const std::string& text) const override {
        return inner_.textWidth(font, text);
    }
    int listRowHeight() const override { return inner_.listRowHeight(); }
    int listHeaderHeight() const override { return inner_.listHeaderHeight(); }

    std::vector<BoxSeen> seen;

private:
    ui::FrontEnd& inner_;
};

// runWizard with the boxes watched.
WizardRun watchedRun(const FailureCase& c, std::vector<BoxSeen>& seen) {
    // The lambda runs inside playScript, so ui::frontEnd() must be read there to get the scripted
    // front end rather than whichever was in force before. The wizard's boxes then pass through
    // the watch on their way to the transcript.
    return playScript(c.script, [&] {
        ui::FrontEnd& scripted = ui::frontEnd();
        BoxWatch watch(scripted);
        ui::setFrontEnd(&watch);
        ui::ConsoleWindow console;
        int value = 0;
        switch (c.wizard) {
        case Wizard::Create:
            value = TandoWizCreate(&console);
            break;
        case Wizard::Modify:
            value = TandoWizModify(c.volume, &console);
            break;
        case Wizard::ToRecovery:
            value = TandoWizConvertRAID1ToTando(c.volume, &console);
            break;
        case Wizard::ToRaid1:
            value = TandoWizConvertTandoToRAID1(c.volume, &console);
            break;
        }
        // The watch is a local of this lambda. The scripted front end has to be put back before it
        // goes out of scope, or the global pointer would be left dangling; its boxes are copied
        // out for the same reason.
        ui::setFrontEnd(&scripted);
        seen = watch.seen;
        return value;
    });
}

TEST_P(CompletionPageFinishRefused, ShowsTheModesFailureOnceAndCloses) {
    const FailureCase& c = GetParam();
    useMachine(failing(c.machine, c.failingAction));
    // Read once the machine is in force and before the wizard runs, as the state that a refused
    // Finish must leave behind.
    const json before = machine().read();
    std::vector<BoxSeen> seen;
    const WizardRun run = watchedRun(c, seen);

    // A fault switch gives the driver no reason to tell: the box has no detail.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.text);
    EXPECT_EQ(seen[0].detail, "");
    const std::vector<json> messages = run.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], c.text);
    EXPECT_EQ(messages[0]["caption"], c.caption);
    EXPECT_EQ(messages[0]["style"], 16);
    // The box belongs to the page, not to the sheet or the console window passed in as the
    // wizard's owner.
    EXPECT_EQ(messages[0]["owner"], "page");
    // The close result does not show the refusal: the create run with a failed size query, which
    // raises no box, closes with 12325 too.
    EXPECT_EQ(run.closeResult(), 12325);
    EXPECT_EQ(run.value, c.result);
    EXPECT_EQ(machine().read()["volumes"], before["volumes"]);
    EXPECT_EQ(machine().read()["arrays"], before["arrays"]);
    // The message comes after Finish and before the sheet closes.
    std::size_t messageAt = 0, closeAt = 0;
    // Keeps the position of the last event of each kind. Without a close event closeAt stays 0,
    // and the comparison below fails as it should.
    for (std::size_t i = 0; i < run.events.size(); ++i) {
        if (run.events[i]["event"] == "message")
            messageAt = i;
        if (run.events[i]["event"] == "close")
            closeAt = i;
    }
    EXPECT_LT(messageAt, closeAt);
}

// A machine file whose writers' lock cannot be taken: the driver refuses every change and
// says why. The box's text is the mode's failure text as ever, and the reason comes with it as
// its detail; the transcript's message event is the same as without a reason.
TEST_P(CompletionPageFinishRefused, HandsTheDriversReasonToTheBoxAsItsDetail) {
    const FailureCase& c = GetParam();
    useMachine(c.machine);
    const json before = machine().read();
    // A directory standing where the lock file belongs cannot be opened as a file for writing. It
    // has to be made after useMachine, which determines the path, and before the run.
    std::filesystem::create_directory(machine().path() + ".lock");
    std::vector<BoxSeen> seen;
    ::testing::internal::CaptureStderr();
    // Stderr is captured around the run alone, because the reason is also written there, as a line
    // that starts with "vexa: ".
    const WizardRun run = watchedRun(c, seen);
    const std::string err = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, c.text);
    const std::string reason = "cannot open the lock file " + machine().path() + ".lock: ";
    // rfind with position 0 tests for a prefix. What follows the last colon is left open, as it is
    // the system's own wording.
    EXPECT_EQ(seen[0].detail.rfind(reason, 0), 0u) << seen[0].detail;
    EXPECT_NE(err.find("vexa: " + seen[0].detail + "\n"), std::string::npos) << err;
    const std::vector<json> messages = run.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], c.text);
    // Removes the known keys from a copy and expects nothing to be left, so a detail that found
    // its way into the transcript's event would fail here. Erasing an absent key does nothing, so
    // this does not demand that each one is present.
    json::object_t fields = messages[0];
    for (const char* key : {"event", "text", "caption", "style", "owner", "ownerRtl", "answer"})
        fields.erase(key);
    EXPECT_TRUE(fields.empty()) << messages[0].dump();
    EXPECT_EQ(run.closeResult(), 12325);
    // Stricter than the fault switch test: here the whole machine must be unchanged, not just its
    // volumes and arrays.
    EXPECT_EQ(machine().read(), before);
}

// The failing action must be the one that the script's choices make Finish send, or no box would
// appear. Modify has two such actions: control 1017 leads to SwapMasterAndRecovery and a typed
// name to Rename, both reported with the same text.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, CompletionPageFinishRefused,
    ::testing::Values(
        FailureCase{"Create", freeDrives(), Wizard::Create, "", "next\nnext\nnext\nnext\nfinish\n",
                    "CreateVolume", "Creation of recovery volume failed.",
                    "Create Recovery Volume Wizard", 12325},
        FailureCase{"ModifySwap", withVolume("Data1", 5, 2), Wizard::Modify, "Data1",
                    "next\nclick 1017\nnext\nnext\nfinish\n", "SwapMasterAndRecovery",
                    "Modification of recovery volume failed.", "Modify Recovery Volume Wizard", -1},
        FailureCase{"ModifyRename", withVolume("Data1", 5, 2), Wizard::Modify, "Data1",
                    "next\ntype 1035 Data2\nnext\nnext\nfinish\n", "Rename",
                    "Modification of recovery volume failed.", "Modify Recovery Volume Wizard", -1},
        FailureCase{"ToRecovery", withVolume("Mirror", 1, 2), Wizard::ToRecovery, "Mirror",
                    "next\nnext\nnext\nnext\nfinish\n", "ModifyVolume",
                    "Conversion of RAID 1 volume failed.", "Convert RAID Volume Wizard", -1},
        FailureCase{"ToRaid1", withVolume("Backup", 5, 2), Wizard::ToRaid1, "Backup",
                    "next\nnext\nfinish\n", "ModifyVolume",
                    "Failed to convert the recovery volume to RAID 1.",
                    "Convert Recovery Volume Wizard", -1}),
    [](const auto& p) { return std::string(p.param.label); });

// The completion text of a run whose satellite has `templ` as the modify wizard's template and
// the two policy names.
std::string completionTextWith(const std::string& templ, std::int32_t mode, std::int32_t policy,
                               const char* name) {
    res::ResourceSet set;
    // Only the modify template is stored. A record in another mode finds no text under its own id,
    // which the last case of PolicyNamesAndMissingTexts uses.
    set.strings[text::kModifyCompletionText] = templ;
    set.strings[text::kContinuousPolicy] = "Continuous";
    set.strings[text::kOnRequestPolicy] = "On Request";
    res::Module satellite("/satellite/RaidWizTando_XXX.rc", set);
    // The record points to the loader and the loader to the module, all locals here. That holds
    // because the finished text is returned by value.
    StringLoader loader(&satellite);
    WizardData record{};
    record.strings = &loader;
    record.wizardMode = mode;
    record.updatePolicy = policy;
    std::strcpy(record.volumeName, name);
    return OutroPage::completionText(record);
}

// A satellite's template that asks for other arguments than the two the page passes is shown
// as it stands; it never makes the formatter read arguments that are not there.
TEST(CompletionPageTemplate, FormatsOnlyWhatFitsItsArguments) {
    struct Case {
        std::string templ;
        std::string expected;
    };
    // The page passes the name first and the policy second, both strings, so "%2$s / %1$s" gives
    // "Continuous / Data1". Four %s ask for too many arguments, %d for another type, %*s for an
    // extra width number, and a lone % at the end is no complete conversion: these come back
    // unformatted.
    const Case cases[] = {
        {"Name %s, policy %s", "Name Data1, policy Continuous"},
        {"%2$s / %1$s", "Continuous / Data1"},
        {"Name %s, policy %s, more %s %s", "Name %s, policy %s, more %s %s"},
        {"Size %d GB for %s", "Size %d GB for %s"},
        {"Width %*s", "Width %*s"},
        {"Done 100%", "Done 100%"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completionTextWith(c.templ, kModeModify, kPolicyContinuous, "Data1"), c.expected)
            << c.templ;
}

TEST(CompletionPageTemplate, PolicyNamesAndMissingTexts) {
    struct Case {
        const char* behaviour;
        std::int32_t mode;
        std::int32_t policy;
        std::string expected;
    };
    // Only policy 1 is "On Request"; 2, 4 and 0 all fall to "Continuous". With the template
    // "%s|%s" and the name V, policy 4 therefore gives "V|Continuous".
    const Case cases[] = {
        {"on request", kModeModify, 1, "V|On Request"},
        {"continuous", kModeModify, 2, "V|Continuous"},
        {"any other policy counts as continuous", kModeModify, 4, "V|Continuous"},
        {"no policy counts as continuous", kModeModify, 0, "V|Continuous"},
        {"a template missing from the module gives an empty text", kModeToRaid1, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(completionTextWith("%s|%s", c.mode, c.policy, "V"), c.expected) << c.behaviour;
}

} // namespace
} // namespace rw::test

namespace rw::test {
namespace {

// With the Hebrew language module the completion page follows the sheet's right-to-left
// layout, formats the module's own template and reports a refusal right-to-left.
TEST_F(CompletionPage, RightToLeftModuleGivesItsTextsAndLayout) {
    json m = pg2::withVolume("Data1", 5, 2);
    // Matches the click on 1017 in the script, which makes Finish send this action, so the run
    // also produces the failure box.
    m["faults"] = {{"actionFails", {{"SwapMasterAndRecovery", 5}}}};
    // useMachine sets LC_ALL to "C", so the Hebrew locale can only be set after it and before the
    // wizard starts.
    useMachine(m);
    ::setenv("LC_ALL", "he_IL.UTF-8", 1);
    // The dump comes before finish, so one run gives both the page's layout and the box raised by
    // the refusal.
    const WizardRun run =
        runWizard(Wizard::Modify, "Data1", "next\nclick 1017\nnext\nnext\ndump\nfinish\n");
    const json page = run.dump();
    ASSERT_EQ(page.value("class", ""), "OutroPage");
    EXPECT_EQ(page["rtl"], true);
    // Both bits must be set: 0x400000 is the right-to-left layout and 0x2000 the right-to-left
    // reading order.
    EXPECT_EQ(page["exStyle"].get<std::uint32_t>() & 0x402000u, 0x402000u);
    EXPECT_EQ(textOf(page, ctl::kTitle), "השלמת אשף שינוי אמצעי אחסון לשחזור");
    // The template and the policy's name both come from the module; only the volume's name stays
    // as it is in the machine.
    EXPECT_EQ(textOf(page, ctl::kText),
              "השלמת פעולה זו תחיל את השינויים הבאים על אמצעי האחסון "
              "לשחזור:\n\n- שם אמצעי האחסון:\t Data1\n- מדיניות עדכון:\t רציף");
    const std::vector<json> messages = run.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], "שינוי אמצעי האחסון לשחזור נכשל.");
    EXPECT_EQ(messages[0]["caption"], "אשף שינוי אמצעי אחסון לשחזור");
    EXPECT_EQ(messages[0]["ownerRtl"], true);
    // 0x10 is the style 16 that the left-to-right failure boxes have; the other two bits are added
    // for the right-to-left sheet.
    EXPECT_EQ(messages[0]["style"], 0x10 | 0x80000 | 0x100000);
}

} // namespace
} // namespace rw::test
