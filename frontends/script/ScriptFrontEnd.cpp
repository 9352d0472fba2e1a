/*
 * Plays a sheet's modal loop from a script: each pass takes one line, parses it and either applies
 * it to the sheet or handles it here. The sheet reports back through the observer callbacks, which
 * pass events on to the transcript. An `answer` line only queues its answer for a later message
 * box, so inside a sheet it has to precede the action that raises the box. The first failure sets
 * a flag, and the loop cancels the sheet at the top of its next pass.
 */
#include "frontends/script/ScriptFrontEnd.h"

#include "frontends/script/UserActions.h"
#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"

#include <chrono>
#include <thread>
#include <utility>

namespace rw::script {

namespace {

int answerId(Answer a) {
    switch (a) {
    case Answer::Yes:
        return ui::IDYES;
    case Answer::No:
        return ui::IDNO;
    case Answer::Ok:
        break;
    }
    return ui::IDOK;
}

Answer answerOf(int id) {
    if (id == ui::IDYES)
        return Answer::Yes;
    if (id == ui::IDNO)
        return Answer::No;
    return Answer::Ok;
}

// Whether a box of `style` has the button `a`.
bool boxHas(std::uint32_t style, Answer a) {
    return a == Answer::Ok ? ui::hasOkButton(style) : ui::isYesNoQuestion(style);
}

std::string atLine(const ScriptLine& line, const std::string& what) {
    return "line " + std::to_string(line.number) + ": " + what;
}

} // namespace

ScriptFrontEnd::ScriptFrontEnd(Script script, Transcript& transcript, CallHandler onCall)
    : script_(std::move(script)), transcript_(transcript), onCall_(std::move(onCall)) {}

ScriptFrontEnd::~ScriptFrontEnd() = default;

int ScriptFrontEnd::runSheet(ui::Sheet& sheet) {
    if (!sheet.canShow())
        return -1;
    transcript_.sheet(sheet);
    ui::SheetObserver* previous = sheet.observer();
    // Attached before start(), so that anything the sheet reports while starting is recorded too.
    sheet.setObserver(this);
    // A count rather than a flag, because a `call` line may open a second sheet inside this loop.
    ++openSheets_;
    sheet.start();
    while (sheet.isOpen()) {
        // The flag is never cleared, so an enclosing sheet, or one opened later, is cancelled
        // without taking another line.
        if (failed_) {
            sheet.pressCancel();
            break;
        }
        const ScriptLine* line = script_.next();
        if (line == nullptr) {
            // Nested sheets read the same script and can each find it exhausted; the event is
            // written once.
            if (!ranOut_) {
                ranOut_ = true;
                transcript_.endOfScript();
            }
            sheet.pressCancel();
            break;
        }
        run(sheet, *line);
        // The error still gets out of a full transcript because it is a closing event. If the line
        // itself failed, that earlier message stands.
        if (transcript_.full())
            fail(atLine(*line, "the transcript has reached its limit of 64 MiB (" +
                                   std::to_string(Transcript::kLimit) +
                                   " bytes); the rest of the script is not run"));
    }
    --openSheets_;
    sheet.setObserver(previous);
    return sheet.closeResult();
}

void ScriptFrontEnd::run(ui::Sheet& sheet, const ScriptLine& line) {
    Action action;
    std::string problem;
    if (!parseAction(line.text, action, problem)) {
        fail(atLine(line, problem));
        return;
    }
    const Outcome outcome = applyUserAction(sheet, action);
    switch (outcome.kind) {
    case Outcome::Done:
        return;
    case Outcome::Ignored:
        // An ignored action is no failure: the script goes on with its next line.
        transcript_.ignored(action.source, outcome.text);
        return;
    case Outcome::Error:
        fail(atLine(line, outcome.text));
        return;
    case Outcome::NotUser:
        break;
    }
    switch (action.kind) {
    case ActionKind::Answer:
        answers_.push_back(action.answer);
        break;
    case ActionKind::Dump:
        if (const ui::Page* page = sheet.activePage())
            transcript_.controls(*page);
        break;
    case ActionKind::Call:
        // Calling an empty std::function would throw, so a front end built without a handler
        // reports a script error.
        if (!onCall_) {
            fail(atLine(line, "no console to call"));
            break;
        }
        onCall_(action.entry, action.text);
        break;
    case ActionKind::Sleep:
        std::this_thread::sleep_for(std::chrono::milliseconds(action.milliseconds));
        break;
    default:
        break;
    }
}

// Keeps the first error only; later ones neither reach the transcript nor replace it.
void ScriptFrontEnd::fail(const std::string& message) {
    if (failed_)
        return;
    failed_ = true;
    transcript_.error(message);
}

Answer ScriptFrontEnd::chooseAnswer(std::uint32_t style, std::string& misfit) {
    // While a sheet is open the answers wait in the order the script gave them. Before any
    // sheet (a refusal), the box takes an `answer` that comes next in the script.
    if (openSheets_ == 0 && answers_.empty() && !failed_) {
        // Only peeked at, so a line that is not an answer stays for the sheet that may follow, and
        // a parse error is reported when that sheet reaches it.
        if (const ScriptLine* line = script_.peek()) {
            Action action;
            std::string problem;
            if (parseAction(line->text, action, problem) && action.kind == ActionKind::Answer) {
                script_.next();
                answers_.push_back(action.answer);
            }
        }
    }
    const Answer fallback = answerOf(ui::defaultMessageAnswer(style));
    if (answers_.empty())
        return fallback;
    const Answer given = answers_.front();
    // Removed before the check, so a misfit is used up: `ok` queued for a yes/no box sets
    // `misfit`, and the box takes its default.
    answers_.pop_front();
    if (!boxHas(style, given)) {
        misfit = "answer " + std::string(answerName(given)) +
                 " is not a button of the message box (style " + std::to_string(style) + ")";
        return fallback;
    }
    return given;
}

// The detail stays out of the transcript: its message event is the same with or without one
// (the driver's reason is on standard error already).
int ScriptFrontEnd::messageBox(ui::Window* owner, const std::string& text,
                               const std::string& caption, std::uint32_t style,
                               const std::string&) {
    std::string misfit;
    const Answer answer = chooseAnswer(style, misfit);
    // Written before fail(), so the transcript shows the box with the answer it really got, then
    // the error about the script's answer.
    transcript_.message(owner, text, caption, style, answer);
    if (!misfit.empty())
        fail(misfit);
    return answerId(answer);
}

void ScriptFrontEnd::pageActivated(ui::Sheet& sheet, int index) {
    transcript_.page(sheet, index);
}

void ScriptFrontEnd::buttonsApplied(ui::Sheet& sheet, std::uint32_t) {
    transcript_.buttons(sheet);
}

void ScriptFrontEnd::sheetExStyleChanged(ui::Sheet&) {}

void ScriptFrontEnd::sheetClosed(ui::Sheet&, int result) {
    transcript_.close(result);
}

} // namespace rw::script
