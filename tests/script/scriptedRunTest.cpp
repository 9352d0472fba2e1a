// The scripted front end playing the user: the end of the script, script errors, presses and
// clicks the user cannot make, typing and selecting, the answers for message boxes, nested
// calls into the console while a wizard is open, and sleeping.
#include "Played.h"

#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace rw;
using rw::test::play;
using rw::test::Played;
using rw::test::TestPage;
using rw::test::TwoPageWizard;
using Names = std::vector<std::string>;

// Runs a wizard of two pages, Alpha and Omega, under a script and checks what came of it. play
// takes the script, a function that opens the sheet and, where calls are tested, a function that
// carries out a call; the Played it returns holds the transcript's events, the value of the run
// and whether the script ran out or failed. Most checks compare the order of event names, then
// single fields by their index in that order. What reached the page itself is read from
// alpha.calls or from a command handler that records it.
TEST(ScriptedRunTest, WhenTheScriptEndsWithTheSheetOpenItIsCancelled) {
    TwoPageWizard w;
    const Played p = play("# only one action\nnext\n", [&] { return w.run(); });
    // The first page and buttons pair is Alpha at opening, the second is Omega after "next".
    // end-of-script comes before the close it brings about.
    EXPECT_EQ(p.names(),
              (Names{"sheet", "page", "buttons", "page", "buttons", "end-of-script", "close"}));
    EXPECT_EQ(p.events.back()["result"], ui::ID_WIZCANCEL);
    EXPECT_EQ(p.value, ui::ID_WIZCANCEL);
    EXPECT_TRUE(p.ranOut);
    EXPECT_FALSE(p.scriptError);
}

TEST(ScriptedRunTest, AScriptErrorIsWrittenAndTheWizardCancelledWithoutRunningTheRest) {
    // The first and last rows fail in the parser; the others parse well and fail only when they
    // meet the page, where the control is missing, of another kind or without such an item.
    const std::pair<const char*, const char*> cases[] = {
        {"frobnicate", "line 2: unknown action \"frobnicate\""},
        {"click 4242", "line 2: no control 4242 on page Alpha (layout 1)"},
        {"type 13 x", "line 2: control 13 is a combo box, not an edit field"},
        {"select 11 0", "line 2: control 11 is an edit field, not a combo box"},
        {"click 23", "line 2: control 23 is a group box, not a button"},
        {"click 10", "line 2: control 10 is a static text, not a button"},
        {"select 13 5", "line 2: combo box 13 has no item 5 (it has 2)"},
        {"select 13 \"zz\"", "line 2: combo box 13 has no item beginning with \"zz\""},
        {"sleep 20000", "line 2: sleep needs a number of milliseconds from 0 to 10000"},
    };
    for (const auto& [line, message] : cases) {
        TwoPageWizard w;
        // The two items are what "it has 2" in the message for item 5 counts.
        w.alpha.init = [](TestPage& p) {
            p.combo(13).addString("a");
            p.combo(13).addString("b");
        };
        const Played p =
            play(std::string("dump\n") + line + "\ndump\nnext\n", [&] { return w.run(); });
        // A single "controls" event means that the second dump was not carried out.
        EXPECT_EQ(p.names(), (Names{"sheet", "page", "buttons", "controls", "error", "close"}))
            << line;
        EXPECT_EQ(p.of("error").at(0)["message"], message) << line;
        EXPECT_EQ(p.events.back()["result"], ui::ID_WIZCANCEL);
        EXPECT_TRUE(p.scriptError) << line;
        // No "next" among the calls: the sheet was cancelled without asking the page to move on.
        EXPECT_EQ(w.alpha.calls, (Names{"init", "active"})) << line;
    }
}

TEST(ScriptedRunTest, WhatTheUserCannotDoIsIgnoredWithTheReason) {
    TwoPageWizard w;
    // Control 24 is hidden here so that clicking it gives "hidden"; the other reasons come from
    // the wizard as it is built.
    w.alpha.init = [](TestPage& p) { p.button(24).show(false); };
    // Alpha ignores the first five actions, the first "next" moves to Omega, the second is ignored
    // there because Omega shows no next button, and "finish" closes the sheet. That makes six
    // ignored out of eight.
    const Played p = play("finish\nclick 21\nclick 24\ntype 12 x\nback\nnext\nnext\nfinish\n",
                          [&] { return w.run(); });
    const auto ignored = p.of("ignored");
    // Has to stop the test on a mismatch, because the loop below uses the same index for expected,
    // which has six entries.
    ASSERT_EQ(ignored.size(), 6u);
    const std::pair<const char*, const char*> expected[] = {
        {"finish", "not shown"},    {"click 21", "disabled"}, {"click 24", "hidden"},
        {"type 12 x", "read-only"}, {"back", "disabled"},     {"next", "not shown"},
    };
    for (std::size_t i = 0; i < ignored.size(); ++i) {
        EXPECT_EQ(ignored[i]["action"], expected[i].first);
        EXPECT_EQ(ignored[i]["reason"], expected[i].second);
    }
    // One "next" only: the ignored actions did not reach the page. They are no script error
    // either, so the run went on to its finish.
    EXPECT_EQ(w.alpha.calls, (Names{"init", "active", "next"}));
    EXPECT_EQ(p.value, ui::ID_WIZFINISH);
    EXPECT_FALSE(p.scriptError);
}

TEST(ScriptedRunTest, TypingIsCutToTheLimitAndSelectingNotifiesThePage) {
    TwoPageWizard w;
    w.alpha.init = [](TestPage& p) {
        // With a limit of 4 the typed "ab cdef" becomes "ab c", the blank counting as a character.
        p.edit(11).setLimitText(4);
        // "Port 1" is also the beginning of "Port 10", yet selecting it by text has to choose the
        // item that matches in full.
        for (const char* t : {"Port 10", "Port 1", "Port 2"})
            p.combo(13).addString(t);
    };
    std::vector<std::string> seen;
    // The handler reads the control at the moment of the notification, so seen also proves that
    // the new text or selection is already in place by then, and that each action notifies once.
    w.alpha.command = [&](TestPage& p, int id, int code) {
        if (code == ui::CBN_SELCHANGE)
            seen.push_back(p.combo(id).itemText(p.combo(id).curSel()));
        else
            seen.push_back(p.text(id));
    };
    const Played p = play("type 11 \"ab cdef\"\nselect 13 \"Port 1\"\nselect 13 2\ncancel\n",
                          [&] { return w.run(); });
    EXPECT_EQ(seen, (Names{"ab c", "Port 1", "Port 2"}));
    EXPECT_EQ(w.alpha.text(11), "ab c");
    EXPECT_EQ(p.value, ui::ID_WIZCANCEL);
    // The script's own cancel closed the sheet, so the end of the script was never reached.
    EXPECT_FALSE(p.ranOut);
}

TEST(ScriptedRunTest, AnswersWaitInOrderForTheNextMessageBoxes) {
    TwoPageWizard w;
    std::vector<int> answers;
    // Each click opens two boxes: style 68 has yes and no, style 16 has OK only.
    w.alpha.command = [&](TestPage& p, int, int) {
        answers.push_back(ui::frontEnd().messageBox(&p, "Sure?", "C", 68));
        answers.push_back(ui::frontEnd().messageBox(&p, "Failed", "C", 16));
    };
    // Both answers wait before the first click, which uses them up as no and ok. The second click
    // finds none waiting and gets the defaults, yes and ok. The last answer serves the first box
    // of the third click, and the box after it takes its default again.
    const Played p = play("answer no\nanswer ok\nclick 24\nclick 24\nanswer yes\nclick 24\ncancel",
                          [&] { return w.run(); });
    EXPECT_EQ(answers,
              (std::vector<int>{ui::IDNO, ui::IDOK, ui::IDYES, ui::IDOK, ui::IDYES, ui::IDOK}));
    std::vector<std::string> given;
    for (const auto& m : p.of("message"))
        given.push_back(m["answer"]);
    EXPECT_EQ(given, (Names{"no", "ok", "yes", "ok", "yes", "ok"}));
    EXPECT_FALSE(p.scriptError);
}

// An entry point that refuses with a message before any sheet, or opens `w`'s sheet.
int refuseOrRun(TwoPageWizard* w, ui::Window* console) {
    // The return values tell the paths apart: -1 for a refusal closed with OK, -2 for any other
    // answer to it, -3 for a no to the question.
    if (w == nullptr)
        return ui::frontEnd().messageBox(console, "Please close", "Create", 16) == ui::IDOK ? -1
                                                                                            : -2;
    const int answer = ui::frontEnd().messageBox(console, "Continue?", "Create", 68);
    return answer == ui::IDYES ? w->run() : -3;
}

TEST(ScriptedRunTest, BeforeASheetAMessageBoxTakesAnAnswerThatComesNextElseItsDefault) {
    ui::ConsoleWindow console;
    {
        TwoPageWizard w;
        // The box takes "answer no", no sheet opens, and the "next" left over is not carried out
        // or reported, so the transcript holds the message alone.
        const Played p = play("answer no\nnext\n", [&] { return refuseOrRun(&w, &console); });
        EXPECT_EQ(p.value, -3);
        EXPECT_EQ(p.names(), (Names{"message"}));
        EXPECT_EQ(p.events[0]["answer"], "no");
    }
    {
        // The next action is no answer: the box takes its default and the action stays.
        TwoPageWizard w;
        const Played p = play("next\nfinish\n", [&] { return refuseOrRun(&w, &console); });
        EXPECT_EQ(p.events[0]["answer"], "yes");
        EXPECT_EQ(p.value, ui::ID_WIZFINISH);
        // "next" was left in the script by the box and then moved the wizard on.
        EXPECT_EQ(w.alpha.calls, (Names{"init", "active", "next"}));
    }
}

TEST(ScriptedRunTest, ANestedCallRunsInsideTheOpenWizardAndLeavesItAsItWas) {
    TwoPageWizard w;
    ui::ConsoleWindow console;
    std::vector<std::string> calls;
    // Stands in for the console: it notes the call, then writes the result event itself through
    // the transcript it is handed.
    auto call = [&](script::EntryPoint e, const std::string& name, script::Transcript& t) {
        calls.push_back(std::string(script::functionName(e)) + " " + name);
        t.result(script::functionName(e), refuseOrRun(nullptr, &console));
    };
    // "answer ok" waits for the box of the first call; the box of the second has no answer waiting
    // and takes its default, which is OK as well. Both calls therefore give -1.
    const Played p = play(
        "next\nanswer ok\ncall modify \"My Vol\"\ncall create\ndump\nfinish\n",
        [&] { return w.run(); }, call);
    // The blank at the end of the second entry is the separator before an empty name, as create
    // takes none.
    EXPECT_EQ(calls, (Names{"TandoWizModify My Vol", "TandoWizCreate "}));
    EXPECT_EQ(p.names(), (Names{"sheet", "page", "buttons", "page", "buttons", "message", "result",
                                "message", "result", "controls", "close"}));
    EXPECT_EQ(p.events[5]["owner"], "console");
    EXPECT_EQ(p.events[6]["entry"], "TandoWizModify");
    EXPECT_EQ(p.events[6]["value"], -1);
    // The dump after both calls still shows Omega, the page that was open before them.
    EXPECT_EQ(p.events[9]["class"], "Omega");
    EXPECT_EQ(p.value, ui::ID_WIZFINISH);
    EXPECT_FALSE(p.scriptError);
}

TEST(ScriptedRunTest, ANestedSheetTakesTheActionsUntilItClosesThenTheOuterOneGoesOn) {
    TwoPageWizard outer;
    auto call = [&](script::EntryPoint e, const std::string&, script::Transcript& t) {
        TwoPageWizard inner;
        inner.sheet.setWatermark(1, nullptr);
        t.result(script::functionName(e), inner.run());
    };
    // The first "next" and "finish" go to the inner sheet. Once it has closed, the dump, the
    // second "next" and "cancel" go to the outer one.
    const Played p = play(
        "call create\nnext\nfinish\ndump\nnext\ncancel\n", [&] { return outer.run(); }, call);
    EXPECT_EQ(p.names(), (Names{"sheet", "page", "buttons",                             // outer
                                "sheet", "page", "buttons", "page", "buttons", "close", // inner
                                "result", "controls", "page", "buttons", "close"}));
    EXPECT_EQ(p.events[8]["result"], ui::ID_WIZFINISH);
    EXPECT_EQ(p.events[9]["value"], ui::ID_WIZFINISH);
    // The outer wizard is still on its first page, so the inner "next" did not move it.
    EXPECT_EQ(p.events[10]["class"], "Alpha");
    EXPECT_EQ(p.events.back()["result"], ui::ID_WIZCANCEL);
    EXPECT_EQ(outer.alpha.calls, (Names{"init", "active", "next"}));
}

TEST(ScriptedRunTest, AScriptEndingInANestedSheetClosesBothAndSaysSoOnce) {
    TwoPageWizard outer;
    auto call = [&](script::EntryPoint e, const std::string&, script::Transcript& t) {
        TwoPageWizard inner;
        t.result(script::functionName(e), inner.run());
    };
    const Played p = play(
        "call create\n", [&] { return outer.run(); }, call);
    // The end of the script is written once, by the inner sheet's close; the call still gives its
    // result before the outer sheet closes too.
    EXPECT_EQ(p.names(), (Names{"sheet", "page", "buttons", "sheet", "page", "buttons",
                                "end-of-script", "close", "result", "close"}));
    EXPECT_TRUE(p.ranOut);
}

TEST(ScriptedRunTest, CallWithoutAConsoleIsAScriptError) {
    TwoPageWizard w;
    // No third argument, so there is nothing to carry out the call.
    const Played p = play("call create\n", [&] { return w.run(); });
    EXPECT_EQ(p.of("error").at(0)["message"], "line 1: no console to call");
    EXPECT_TRUE(p.scriptError);
}

TEST(ScriptedRunTest, SleepWaitsWithTheWizardOpen) {
    TwoPageWizard w;
    const auto started = std::chrono::steady_clock::now();
    const Played p = play("sleep 60\ncancel\n", [&] { return w.run(); });
    // Only a lower bound is checked, so a slow machine cannot fail the test. The clock is read
    // before play starts, and it is a steady one, which a change of the system time does not
    // affect.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(60));
    EXPECT_EQ(p.value, ui::ID_WIZCANCEL);
}

TEST(ScriptedRunTest, ASheetThatCannotBeShownWritesNothingAndGivesMinusOne) {
    rw::test::FixtureCurrent current;
    TestPage missing(999);
    ui::Sheet sheet("Broken", nullptr, 0);
    sheet.addPage(&missing);
    const Played p = play("next\n", [&] { return sheet.doModal(); });
    // doModal gives -1 without a sheet event, and the script's "next" is neither carried out nor
    // reported.
    EXPECT_EQ(p.value, -1);
    EXPECT_TRUE(p.events.empty());
}

} // namespace
