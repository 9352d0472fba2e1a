// --record: what the person does in the windows becomes a script of the scripted front end, and
// that script replays the same run headless.
#include "frontends/qt/Recorder.h"
#include "frontends/script/Script.h"
#include "frontends/script/ScriptAction.h"
#include "frontends/script/ScriptFrontEnd.h"
#include "frontends/script/Transcript.h"
#include "platform/ui/Styles.h"
#include "qt/QtWizardTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace rw::test::qt {
namespace {

using rw::qt::Recorder;

// typeLine and the script parser must be exact inverses, or a replay would type something else
// than the person did. The texts cover what quoting can break: nothing at all, quotes, leading and
// trailing blanks, letters outside ASCII, and a final backslash that must not swallow the closing
// quote.
TEST(Recorder, TypedTextsReadBackExactly) {
    for (const std::string text :
         {"Backup1", "", "a \"quoted\" name", "back\\slash\\", "  blanks  ", "שם", "ends in \\"}) {
        const std::string line = Recorder::typeLine(1035, text);
        script::Action action;
        std::string error;
        ASSERT_TRUE(script::parseAction(line, action, error)) << line << ": " << error;
        EXPECT_EQ(action.kind, script::ActionKind::Type);
        EXPECT_EQ(action.controlId, 1035);
        EXPECT_EQ(action.text, text) << line;
    }
}

TEST(Recorder, SelectByTextOnlyWhereTheTextFindsThatItem) {
    struct Case {
        std::vector<std::string> items;
        int index;
        std::string line;
    };
    // A text is written only if searching for it reaches the chosen item first. With two items
    // "Same", index 0 is written as the text but index 1 as the number, because the text would
    // stop at the first one. An empty text and an index past the end of the list also fall back to
    // the number.
    const std::vector<Case> cases = {
        {{"Port 1: A", "Port 2: B"}, 1, "select 1005 \"Port 2: B\""},
        {{"Port 1", "Port 1 x"}, 1, "select 1005 \"Port 1 x\""},
        {{"Port 10", "Port 1"}, 1, "select 1005 1"}, // "Port 1" would find "Port 10" first
        {{"Same", "Same"}, 1, "select 1005 1"},
        {{"Same", "Same"}, 0, "select 1005 \"Same\""},
        {{""}, 0, "select 1005 0"},
        {{"a"}, 3, "select 1005 3"},
    };
    for (const Case& c : cases) {
        const std::string line = Recorder::selectLine(1005, c.index, c.items);
        EXPECT_EQ(line, c.line);
        script::Action action;
        std::string error;
        EXPECT_TRUE(script::parseAction(line, action, error)) << line << ": " << error;
    }
}

TEST(Recorder, AnswersComeBeforeTheirActionAndTypingIsOneLine) {
    TempFolder folder;
    Recorder r(folder.path() + "/run.script");
    r.startRun("test");
    // Plays one whole user action; `done` false stands for an action that had no effect, whose
    // line must not stay in the recording.
    const auto act = [&r](const std::string& line, bool done = true) {
        r.beginAction(line);
        r.endAction(done);
    };
    // Three edits of the same control in a row leave one line with the last text, "Bad!".
    act(Recorder::typeLine(1035, "B"));
    act(Recorder::typeLine(1035, "Ba"));
    act(Recorder::typeLine(1035, "Bad!"));
    // The answer arrives between beginAction and endAction, yet its line goes ahead of "next": in
    // a replay the answer has to be known before the action that brings up the box.
    r.beginAction("next");
    r.answer(ui::IDOK);
    r.endAction(true);
    act(Recorder::typeLine(1035, "Good"));
    act(Recorder::clickLine(1017), false); // a disabled button: nothing happened
    act("next");
    r.beginAction("next");
    r.answer(ui::IDNO);
    r.endAction(true);
    // The click between these two edits ends the first one, so both "G" and "H" keep a line
    // although the control is the same.
    act(Recorder::typeLine(1035, "G"));
    act(Recorder::clickLine(1003));
    act(Recorder::typeLine(1035, "H"));

    const std::vector<std::string> expected = {"type 1035 \"Bad!\"",
                                               "answer ok",
                                               "next",
                                               "type 1035 \"Good\"",
                                               "next",
                                               "answer no",
                                               "next",
                                               "type 1035 \"G\"",
                                               "click 1003",
                                               "type 1035 \"H\""};
    EXPECT_EQ(r.lines(), expected);
    // The text given to startRun becomes the first line of the file, as a comment.
    std::string file = "# test\n";
    for (const std::string& l : expected)
        file += l + "\n";
    EXPECT_EQ(readFile(r.currentPath()), file) << "the file is complete after every action";
    EXPECT_FALSE(r.failed());
}

TEST(Recorder, EachRunHasAFileOfItsOwn) {
    TempFolder folder;
    const std::string base = folder.path() + "/rec.script";
    Recorder r(base);
    r.startRun("first");
    r.startRun("first again"); // nothing done yet: the same file
    EXPECT_EQ(r.currentPath(), base);
    r.beginAction("next");
    r.endAction();
    // The first run now holds an action, so a new run must not overwrite it. It gets the next
    // number ahead of the extension: rec.script is followed by rec-2.script.
    r.startRun("second");
    EXPECT_EQ(r.currentPath(), folder.path() + "/rec-2.script");
    r.beginAction("cancel");
    r.endAction();
    EXPECT_EQ(readFile(base), "# first again\nnext\n");
    EXPECT_EQ(readFile(folder.path() + "/rec-2.script"), "# second\ncancel\n");

    // Only a dot in the file's own name counts as an extension. The one in the folder's name is
    // left alone, so the second run is dotted.dir/rec-2.
    Recorder plain(folder.path() + "/dotted.dir/rec");
    std::filesystem::create_directories(folder.path() + "/dotted.dir");
    plain.startRun("a");
    plain.beginAction("next");
    plain.endAction();
    plain.startRun("b");
    EXPECT_EQ(plain.currentPath(), folder.path() + "/dotted.dir/rec-2");

    // Missing folders are not created. The failure is kept in the recorder, where failed() and
    // error() report it after startRun, and the message names the path.
    Recorder nowhere(folder.path() + "/missing/folder/rec.script");
    nowhere.startRun("x");
    EXPECT_TRUE(nowhere.failed());
    EXPECT_NE(nowhere.error().find("missing/folder"), std::string::npos) << nowhere.error();
}

class RecordedRun : public QtWizardTest {};

// Records a create run driven through the windows, then feeds the recorded file to the scripted
// front end on the same starting machine. The proof is that both runs send an equal volume
// creation request, not just that both finish.
TEST_F(RecordedRun, ReplaysHeadlessToTheSameRequest) {
    useMachine(fourDrives());
    // Taken before the wizard runs, because the replay must start from the machine without the
    // volume made here.
    const json original = machine().read();
    TempFolder folder;
    Recorder recorder(folder.path() + "/create.script");
    recorder.startRun("recorded by a test");
    frontEnd_.setRecorder(&recorder);
    QtPlayer player(frontEnd_);
    // The played steps take detours on purpose: a refused name, a shortened item text, a step back
    // and forth. The recording has to keep them all for the replay to pass through the same pages.
    player.play("next\ntype 1035 \"bad name!\"\nnext\ntype 1035 Backup7\nselect 1005 \"Port 2:\"\n"
                "next\nback\nnext\nnext\nclick 1003\nnext\nfinish");
    player.start();
    EXPECT_EQ(TandoWizCreate(&console_), 12325);
    player.stop();
    frontEnd_.setRecorder(nullptr);
    ASSERT_TRUE(player.errors().empty()) << player.errors().front();
    ASSERT_EQ(player.boxes().size(), 1u);

    // The recording is not a copy of the played steps. The name gains quotes, the shortened "Port
    // 2:" becomes the item's full text, and the box raised by the bad name adds "answer ok" before
    // its "next".
    const std::vector<std::string> expected = {
        "next",
        "type 1035 \"bad name!\"",
        "answer ok",
        "next",
        "type 1035 \"Backup7\"",
        "select 1005 \"Port 2: MODEL-d2 - Serial# SER-d2 - 931.5 GB\"",
        "next",
        "back",
        "next",
        "next",
        "click 1003",
        "next",
        "finish"};
    EXPECT_EQ(recorder.lines(), expected);
    // Reads the journal afresh on each call and keeps the requests whose checkFlags is 0. A
    // request without that field counts as -1 and is left out.
    const auto creates = [this] {
        std::vector<json> found;
        for (const json& c : journal("CreateVolume"))
            if (c["request"].value("checkFlags", -1) == 0)
                found.push_back(c["request"]);
        return found;
    };
    const std::vector<json> recorded = creates();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].value("volumeName", ""), "Backup7");

    // The same run, headless, on the machine as it was.
    machine().write(original);
    // Without this, creates() would also return the recorded run's request, and the check for
    // exactly one would fail.
    machine().clearJournal();
    std::ostringstream transcriptText;
    script::Transcript transcript(transcriptText);
    script::ScriptFrontEnd scripted(script::Script(readFile(recorder.currentPath())), transcript);
    ui::setFrontEnd(&scripted);
    const int replayed = TandoWizCreate(&console_);
    // The front end is set globally, and `scripted` is a local, so the fixture's own is put back
    // before the checks, where a failed ASSERT could leave the test.
    ui::setFrontEnd(&frontEnd_);
    EXPECT_EQ(replayed, 12325) << transcriptText.str();
    EXPECT_FALSE(scripted.scriptError()) << transcriptText.str();
    EXPECT_EQ(transcriptText.str().find("\"ignored\""), std::string::npos) << transcriptText.str();
    const std::vector<json> replay = creates();
    ASSERT_EQ(replay.size(), 1u);
    // Compares the whole request, so a difference in any field fails the test, not only one in the
    // volume's name.
    EXPECT_EQ(replay[0], recorded[0]);
}

} // namespace
} // namespace rw::test::qt
