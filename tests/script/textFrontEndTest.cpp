// The text front end: the page as text wrapped to the width, actions read line by line (a line
// that is no action typed into the page's edit, items numbered from 1), message boxes that ask,
// Ctrl-C and the end of input cancelling the wizard.
#include "Played.h"

#include "frontends/text/TextFrontEnd.h"
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace rw;
using rw::test::TestPage;
using rw::test::TwoPageWizard;

struct TextRun {
    std::string out;
    int value = 0;
};

TextRun runOnText(TwoPageWizard& w, const std::string& typed, int width = 80) {
    std::istringstream in(typed);
    std::ostringstream out;
    text::TextFrontEnd fe(in, out, width);
    ui::setFrontEnd(&fe);
    TextRun run;
    run.value = w.run();
    ui::setFrontEnd(nullptr);
    run.out = out.str();
    return run;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TextFrontEndTest, ShowsThePageAndCarriesOutTypedActions) {
    TwoPageWizard w;
    w.alpha.setTitle("Alpha Title");
    w.alpha.init = [](TestPage& p) {
        p.combo(13).addString("Port 0: disk");
        p.combo(13).setCurSel(0);
        p.button(16).setCheck(1);
    };
    const TextRun run = runOnText(w, "help\nback\nbogus action\ntype 11 Backup\nnext\nfinish\n");
    EXPECT_EQ(run.value, ui::ID_WIZFINISH);
    EXPECT_TRUE(has(run.out, "== Alpha Title (1/2) =="));
    EXPECT_TRUE(has(run.out, "[10]    Label"));
    EXPECT_TRUE(has(run.out, " * 1: Port 0: disk")); // numbered from 1
    EXPECT_TRUE(has(run.out, "(*) First A"));
    EXPECT_TRUE(has(run.out, "[ Push ]  (click 21)  (disabled)"));
    EXPECT_FALSE(has(run.out, "Hidden")); // not visible
    EXPECT_TRUE(has(run.out, "[next] [cancel]"));
    EXPECT_TRUE(has(run.out, "(nothing happens: disabled)"));
    EXPECT_TRUE(has(run.out, "(typed into [11])")); // a line that is no action
    EXPECT_TRUE(has(run.out, "actions: next | back | finish | cancel"));
    EXPECT_TRUE(has(run.out, "edit: \"Backup\""));
    EXPECT_TRUE(has(run.out, "[back] [finish] [cancel]"));
    EXPECT_EQ(w.alpha.text(11), "Backup");
}

TEST(TextFrontEndTest, MessageBoxesAskForTheirAnswer) {
    TwoPageWizard w;
    std::vector<int> answers;
    w.alpha.command = [&](TestPage& p, int, int) {
        answers.push_back(ui::frontEnd().messageBox(&p, "Sure?", "Question", 68));
        answers.push_back(ui::frontEnd().messageBox(&p, "Failed", "Error", 16, "no md here"));
    };
    // A wrong answer is asked again; an empty line takes the default.
    const TextRun run = runOnText(w, "click 24\nmaybe\nn\n\nanswer no\nclick 24\n\n");
    EXPECT_EQ(answers, (std::vector<int>{ui::IDNO, ui::IDOK, ui::IDNO, ui::IDOK}));
    EXPECT_TRUE(has(run.out, "*** Question ***\nSure?\n[yes/no] > ")) << "no detail, no line";
    // A box's detail is the line after its text.
    EXPECT_TRUE(has(run.out, "*** Error ***\nFailed\nno md here\n[ok] > ")) << run.out;
    EXPECT_TRUE(has(run.out, "answer yes or no"));
    // The end of input cancels.
    EXPECT_EQ(run.value, ui::ID_WIZCANCEL);
    EXPECT_TRUE(has(run.out, "(cancelled)"));
}

TEST(TextFrontEndTest, NumbersSelectFromOneAndLinesWrapAtWords) {
    TwoPageWizard w;
    w.alpha.init = [](TestPage& p) {
        p.combo(14).addString("zero");
        p.combo(14).addString("one");
        p.setText(10, "A label long enough to be wrapped at a narrow width of forty columns");
    };
    const TextRun run = runOnText(w, "select 14 0\nselect 14 2\ncancel\n", 40);
    EXPECT_EQ(w.alpha.combo(14).curSel(), 1);
    EXPECT_TRUE(has(run.out, "items are numbered from 1"));
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 40U) << line;
    EXPECT_TRUE(has(run.out, "[10]    A label long enough to be\n        wrapped at")) << run.out;
}

TEST(TextFrontEndTest, InterruptCancelsAtTheNextPrompt) {
    TwoPageWizard w;
    text::TextFrontEnd::interrupt();
    const TextRun run = runOnText(w, "next\nfinish\n");
    EXPECT_EQ(run.value, ui::ID_WIZCANCEL);
    EXPECT_TRUE(has(run.out, "(cancelled)"));
    EXPECT_FALSE(has(run.out, "(finished)"));
}

} // namespace
