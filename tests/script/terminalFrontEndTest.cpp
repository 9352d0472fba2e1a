// The terminal front end: the page as text, actions read line by line, message boxes that ask,
// and the end of input cancelling the wizard.
#include "Played.h"

#include "frontends/terminal/TerminalFrontEnd.h"
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace rw;
using rw::test::TestPage;
using rw::test::TwoPageWizard;

// Plays a typed session against the terminal front end, with string streams in place of keyboard
// and screen. runOnTerminal installs the front end, runs the wizard until it closes or the input
// ends, and returns the printed text with the wizard's result. The tests then look for pieces of
// that text and at what the page received.
struct TerminalRun {
    std::string out;
    int value = 0;
};

TerminalRun runOnTerminal(TwoPageWizard& w, const std::string& typed) {
    std::istringstream in(typed);
    std::ostringstream out;
    terminal::TerminalFrontEnd fe(in, out);
    ui::setFrontEnd(&fe);
    TerminalRun run;
    run.value = w.run();
    // The front end is a local, so the global pointer has to be cleared before this function
    // returns.
    ui::setFrontEnd(nullptr);
    run.out = out.str();
    return run;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TerminalFrontEndTest, ShowsThePageAndCarriesOutTypedActions) {
    TwoPageWizard w;
    w.alpha.setTitle("Alpha Title");
    w.alpha.init = [](TestPage& p) {
        p.combo(13).addString("Port 0: disk");
        p.combo(13).setCurSel(0);
        p.button(16).setCheck(1);
    };
    // "back" is disabled on the first page and "bogus" is no action; both only print a line and
    // the session goes on to the finish.
    const TerminalRun run = runOnTerminal(w, "help\nback\nbogus\ntype 11 Backup\nnext\nfinish\n");
    EXPECT_EQ(run.value, ui::ID_WIZFINISH);
    EXPECT_TRUE(has(run.out, "== Alpha Title (1/2) =="));
    EXPECT_TRUE(has(run.out, "[10]    Label"));
    // The star marks the selected item, and items are numbered from 0 here.
    EXPECT_TRUE(has(run.out, " * 0: Port 0: disk"));
    EXPECT_TRUE(has(run.out, "(*) First A"));
    EXPECT_TRUE(has(run.out, "< Push >  (disabled)"));
    EXPECT_FALSE(has(run.out, "Hidden")); // not visible
    EXPECT_TRUE(has(run.out, "[next] [cancel]"));
    EXPECT_TRUE(has(run.out, "(nothing happens: disabled)"));
    EXPECT_TRUE(has(run.out, "unknown action \"bogus\""));
    EXPECT_TRUE(has(run.out, terminal::TerminalFrontEnd::helpLine()));
    EXPECT_TRUE(has(run.out, "edit: \"Backup\""));
    EXPECT_TRUE(has(run.out, "[back] [finish] [cancel]"));
    EXPECT_EQ(w.alpha.text(11), "Backup");
}

TEST(TerminalFrontEndTest, MessageBoxesAskForTheirAnswer) {
    TwoPageWizard w;
    std::vector<int> answers;
    w.alpha.command = [&](TestPage& p, int, int) {
        answers.push_back(ui::frontEnd().messageBox(&p, "Sure?", "Question", 68));
        answers.push_back(ui::frontEnd().messageBox(&p, "Failed", "Error", 16));
    };
    // A wrong answer is asked again; an empty line takes the default.
    const TerminalRun run = runOnTerminal(w, "click 24\nmaybe\nn\n\nanswer no\nclick 24\n\n");
    // "maybe" is refused and "n" answers no; the empty line gives OK to the second box. "answer
    // no", typed at the page, then waits for the first box of the next click, and the last empty
    // line closes the second one.
    EXPECT_EQ(answers, (std::vector<int>{ui::IDNO, ui::IDOK, ui::IDNO, ui::IDOK}));
    EXPECT_TRUE(has(run.out, "*** Question ***\nSure?"));
    EXPECT_TRUE(has(run.out, "answer yes or no"));
    // The end of input cancels.
    EXPECT_EQ(run.value, ui::ID_WIZCANCEL);
    EXPECT_TRUE(has(run.out, "(cancelled)"));
}

} // namespace
