/*
 * Runs sheets and message boxes as a dialogue of lines on an input and an output stream. runSheet
 * makes this object the sheet's observer, then repeats: print the page if it changed, read a line,
 * let run carry it out. Actions and observer calls mostly set pageChanged_ instead of printing, so
 * that several changes from one line lead to one new print before the next prompt. Message boxes
 * read from the same input, after answers queued by earlier lines. Ctrl-C travels through a global
 * flag that readLine turns into a cancelled sheet.
 */
#include "frontends/text/TextFrontEnd.h"

#include "frontends/script/UserActions.h"
#include "frontends/terminal/Text.h"
#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <sstream>
#include <thread>
#include <utility>

namespace rw::text {

namespace {

// Set by interrupt() and consumed by readLine. volatile sig_atomic_t is a type a signal handler
// may write, and being global it can be reached without an object.
volatile std::sig_atomic_t gInterrupted = 0;

// `text` wrapped at words to `width` columns, every line after the first indented by `indent`.
std::string wrapped(const std::string& text, int width, const std::string& indent) {
    // The indent comes off the width (80 columns with an indent of 8 leave 72), but at least 20
    // columns stay for the text, even if lines then run past the width. The first line gets no
    // indent because the caller has already written something there.
    const int room = std::max(20, width - static_cast<int>(indent.size()));
    std::string out;
    bool first = true;
    for (const auto& line : terminal::wrap(terminal::fromUtf8(text), room)) {
        if (!first)
            out += "\n" + indent;
        out += terminal::toUtf8(line);
        first = false;
    }
    return out;
}

// Labels are filled up to 8 columns so that the texts after them line up: "[1001]" gets two
// blanks. A longer label keeps one blank, so "[123456]" takes 9. A control with a negative id
// cannot be named in an action and shows blanks instead.
std::string idLabel(const ui::Control& c) {
    if (c.id() < 0)
        return std::string(8, ' ');
    std::string label = "[" + std::to_string(c.id()) + "]";
    label.resize(std::max<std::size_t>(label.size() + 1, 8), ' ');
    return label;
}

// What a push button without a text of its own (an icon button) is called: the text of the
// group box it stands in.
std::string buttonText(const ui::Control& c) {
    if (!c.text().empty() || c.page() == nullptr)
        return c.text();
    const auto& l = c.layout();
    // The first group with a text whose rectangle holds the whole button, shared edges included,
    // gives the name.
    for (const auto& g : c.page()->controls()) {
        const auto& gl = g->layout();
        if (g->kind() == res::ControlKind::Group && l.x >= gl.x && l.y >= gl.y &&
            l.x + l.width <= gl.x + gl.width && l.y + l.height <= gl.y + gl.height &&
            !g->text().empty())
            return g->text();
    }
    return "button";
}

// Prints one control by its kind, which also decides the casts below. The indent is as wide as the
// label, so that continued lines start under the text and not under the id.
void showControl(std::ostream& out, const ui::Control& c, int width) {
    const std::string label = idLabel(c);
    const std::string indent(label.size(), ' ');
    const std::string disabled = c.enabled() ? "" : "  (disabled)";
    switch (c.kind()) {
    case res::ControlKind::Static:
        out << label << wrapped(c.text(), width, indent) << disabled << '\n';
        return;
    case res::ControlKind::Group:
        out << label << "-- " << c.text() << " --" << disabled << '\n';
        return;
    case res::ControlKind::Edit: {
        const auto& e = static_cast<const ui::Edit&>(c);
        out << label << "edit: \"" << e.text() << "\"";
        if (e.limitText() > 0)
            out << "  (up to " << e.limitText() << ")";
        if (e.readOnly())
            out << "  (read-only)";
        out << disabled << '\n';
        return;
    }
    case res::ControlKind::Combo: {
        const auto& combo = static_cast<const ui::ComboBox&>(c);
        out << label << "choose one:" << disabled << '\n';
        // Items are numbered from 1, as "select ID N" expects them; run takes the one off again.
        // The six blanks added to the indent match " * 1: ".
        for (int i = 0; i < combo.count(); ++i)
            out << indent << (i == combo.curSel() ? " * " : "   ") << i + 1 << ": "
                << wrapped(combo.itemText(i), width, indent + "      ") << '\n';
        return;
    }
    case res::ControlKind::List: {
        const auto& list = static_cast<const ui::ListView&>(c);
        // A column is as wide as its longest entry, header included. Cells beyond the last column
        // are left out.
        std::vector<std::size_t> widths(static_cast<std::size_t>(list.columnCount()), 0);
        for (int j = 0; j < list.columnCount(); ++j)
            widths[static_cast<std::size_t>(j)] = list.column(j)->header.size();
        for (const auto& row : list.rows())
            for (std::size_t j = 0; j < row.size() && j < widths.size(); ++j)
                widths[j] = std::max(widths[j], row[j].size());
        // A row with too few cells is filled up with empty ones. Columns are two blanks apart; the
        // last one is not padded, so lines do not end in blanks.
        auto line = [&](const std::vector<std::string>& cells) {
            out << indent;
            for (std::size_t j = 0; j < widths.size(); ++j) {
                std::string cell = j < cells.size() ? cells[j] : std::string();
                if (j + 1 < widths.size())
                    cell.resize(widths[j] + 2, ' ');
                out << cell;
            }
            out << '\n';
        };
        out << label << "list:" << disabled << '\n';
        std::vector<std::string> headers;
        for (int j = 0; j < list.columnCount(); ++j)
            headers.push_back(list.column(j)->header);
        line(headers);
        for (const auto& row : list.rows())
            line(row);
        return;
    }
    case res::ControlKind::Radio:
    case res::ControlKind::Check: {
        const bool on = static_cast<const ui::Button&>(c).checked() != 0;
        const bool radio = c.kind() == res::ControlKind::Radio;
        out << label << (radio ? (on ? "(*) " : "( ) ") : (on ? "[x] " : "[ ] "))
            << wrapped(c.text(), width, indent + "    ") << disabled << '\n';
        return;
    }
    case res::ControlKind::Button:
        // The id is repeated as the action to type, since a button is used by clicking it.
        out << label << "[ " << buttonText(c) << " ]  (click " << c.id() << ")" << disabled << '\n';
        return;
    }
}

// The edit a line that is no action is typed into: the page's first edit the user can type in.
ui::Edit* focusedEdit(ui::Sheet& sheet) {
    ui::Page* page = sheet.activePage();
    if (page == nullptr)
        return nullptr;
    // Hidden, disabled and read-only edits are passed over, so a plain answer cannot land in a
    // field the user could not type in.
    for (const auto& c : page->controls())
        if (c->kind() == res::ControlKind::Edit && c->visible() && c->enabled() &&
            !static_cast<ui::Edit&>(*c).readOnly())
            return static_cast<ui::Edit*>(c.get());
    return nullptr;
}

std::string trimmed(std::string line) {
    // For a line of blanks find_first_not_of gives npos, and the erase empties the line. A '\r' is
    // taken off the end so that input with "\r\n" line ends still matches words such as "yes".
    line.erase(0, line.find_first_not_of(" \t"));
    const auto last = line.find_last_not_of(" \t\r");
    line.erase(last == std::string::npos ? 0 : last + 1);
    return line;
}

} // namespace

// The streams are not copied and must outlive this object. The least width is 20, the same as in
// wrapped.
TextFrontEnd::TextFrontEnd(std::istream& in, std::ostream& out, int width, CallHandler onCall)
    : in_(in), out_(out), width_(std::max(20, width)), onCall_(std::move(onCall)) {}

TextFrontEnd::~TextFrontEnd() = default;

const char* TextFrontEnd::helpLine() {
    return "actions: next | back | finish | cancel | type ID TEXT (or the text alone, for the "
           "page's edit) | select ID N (items count from 1) | select ID \"TEXT\" | click ID | "
           "answer ok|yes|no | dump | call create | call modify NAME | call to-recovery NAME | "
           "call to-raid1 NAME | sleep MS | help; Ctrl-C cancels";
}

// Nothing but the flag is touched, as a signal handler calls for. It takes effect at the next
// readLine, or in a running one when its read fails.
void TextFrontEnd::interrupt() {
    gInterrupted = 1;
}

// The indent is written here for the first line; wrapped adds it to the others.
void TextFrontEnd::say(const std::string& text, const std::string& indent) {
    out_ << indent << wrapped(text, width_, indent) << '\n';
}

// False means that there is no line: `interrupted` tells Ctrl-C from the end of the input. The
// flag is cleared when it is reported, so one Ctrl-C counts once.
bool TextFrontEnd::readLine(const char* prompt, std::string& line, bool& interrupted) {
    interrupted = false;
    // A Ctrl-C that came while no line was being read, during a sleep for instance, is reported
    // before a prompt is written.
    if (gInterrupted) {
        gInterrupted = 0;
        interrupted = true;
        return false;
    }
    out_ << prompt << std::flush;
    if (!std::getline(in_, line)) {
        // The prompt still stands on an unfinished line.
        out_ << '\n';
        if (gInterrupted) {
            // Ctrl-C broke the read: the input goes on afterwards.
            gInterrupted = 0;
            // A failed getline leaves the stream in a failed state, and later reads would fail at
            // once without this. At a real end of input the state stays, so further prompts fail
            // too.
            in_.clear();
            interrupted = true;
        }
        return false;
    }
    return true;
}

int TextFrontEnd::runSheet(ui::Sheet& sheet) {
    // Checked before the observer is changed, so a sheet that cannot be shown is left as it was.
    if (!sheet.canShow())
        return -1;
    ui::SheetObserver* previous = sheet.observer();
    // Must come before start(), so that what the sheet reports while starting reaches this object.
    // The previous observer is put back at the end.
    sheet.setObserver(this);
    out_ << '\n';
    say(helpLine());
    sheet.start();
    while (sheet.isOpen()) {
        if (pageChanged_) {
            // Cleared before the page is shown, so a change reported from here on leads to another
            // print.
            pageChanged_ = false;
            showPage(sheet);
        }
        std::string line;
        bool interrupted = false;
        if (!readLine("> ", line, interrupted)) {
            // The end of the input cancels just as Ctrl-C does; without input there is no other
            // way on for the sheet.
            sheet.pressCancel();
            break;
        }
        run(sheet, line);
    }
    sheet.setObserver(previous);
    return sheet.closeResult();
}

// Tries a line in turn as one to skip, as a request for help, as an action, and last as text for
// the page's edit. Actions that succeed ask for a new print of the page; ignored and failed ones
// just say why.
void TextFrontEnd::run(ui::Sheet& sheet, const std::string& line) {
    if (script::isSkippedLine(line))
        return;
    const std::string word = trimmed(line);
    if (word == "help" || word == "?") {
        say(helpLine());
        return;
    }
    script::Action action;
    std::string problem;
    if (!script::parseAction(line, action, problem)) {
        // Not an action: the answer to the page's edit, when it has one.
        if (ui::Edit* edit = focusedEdit(sheet)) {
            // The trimmed line is typed, without blanks at its ends; "type ID TEXT" is the
            // explicit form. The page is printed again to show the edit's new text.
            sheet.userType(edit->id(), word);
            out_ << "(typed into [" << edit->id() << "])\n";
            pageChanged_ = true;
            return;
        }
        say(problem);
        say(helpLine());
        return;
    }
    // The page shows items from 1 while the action counts from 0, so "select 5 1" reaches
    // applyUserAction with index 0. Selecting by text needs no such step.
    if (action.kind == script::ActionKind::SelectIndex) {
        // The items are shown numbered from 1.
        if (action.index < 1) {
            say("items are numbered from 1");
            return;
        }
        --action.index;
    }
    const script::Outcome outcome = script::applyUserAction(sheet, action);
    switch (outcome.kind) {
    case script::Outcome::Done:
        pageChanged_ = true;
        return;
    case script::Outcome::Ignored:
        say("(nothing happens: " + outcome.text + ")");
        return;
    case script::Outcome::Error:
        say(outcome.text);
        return;
    // Not something a user does to the sheet itself, so the switch below handles it here.
    case script::Outcome::NotUser:
        break;
    }
    switch (action.kind) {
    case script::ActionKind::Answer:
        // Kept in order for messageBox, which takes the oldest first. Several answers can be
        // queued before the action that opens the boxes.
        answers_.push_back(action.answer);
        say(std::string("(the next message box will be answered ") +
            script::answerName(action.answer) + ")");
        break;
    case script::ActionKind::Dump:
        showPage(sheet);
        break;
    case script::ActionKind::Call:
        // The handler is optional. The page is printed again in either case.
        if (onCall_)
            onCall_(action.entry, action.text);
        else
            say("there is no console to call");
        pageChanged_ = true;
        break;
    case script::ActionKind::Sleep:
        // No input is read meanwhile; a Ctrl-C during the wait is noticed at the next prompt.
        std::this_thread::sleep_for(std::chrono::milliseconds(action.milliseconds));
        break;
    default:
        break;
    }
}

void TextFrontEnd::showPage(const ui::Sheet& sheet) {
    const ui::Page* page = sheet.activePage();
    if (page == nullptr || !sheet.isOpen())
        return;
    // The window's title as the user sees it: the page's title.
    const std::string title = !page->title().empty() ? page->title() : page->headerTitle();
    // The 12 columns held back are those of the frame around the title: "== " before it and "
    // (1/9) ==" after it. The index counts from 0 and is shown from 1.
    out_ << "\n== " << wrapped(title, width_ - 12, "   ") << " (" << sheet.activeIndex() + 1 << "/"
         << sheet.pageCount() << ") ==\n";
    if ((page->flags() & ui::PSP_HIDEHEADER) == 0) {
        if (!page->headerTitle().empty())
            say(page->headerTitle());
        if (!page->headerSubtitle().empty())
            say(page->headerSubtitle(), "  ");
    }
    out_ << '\n';
    // Hidden controls are left out; disabled ones are shown and marked, so the user sees why an
    // action on them does nothing.
    for (const auto& c : page->controls())
        if (c->visible())
            showControl(out_, *c, width_);
    out_ << '\n';
    if (sheet.backEnabled())
        out_ << "[back] ";
    if (sheet.nextEnabled())
        out_ << "[next] ";
    if (sheet.finishShown())
        out_ << "[finish] ";
    out_ << "[cancel]\n";
}

// Prints the box, then answers it from the queue if the oldest answer suits it, else asks until an
// answer is accepted. The owner window plays no part here.
int TextFrontEnd::messageBox(ui::Window*, const std::string& text, const std::string& caption,
                             std::uint32_t style, const std::string& detail) {
    const bool yesNo = ui::isYesNoQuestion(style);
    out_ << '\n';
    say("*** " + caption + " ***");
    say(text);
    if (!detail.empty())
        say(detail);
    if (!answers_.empty()) {
        const script::Answer a = answers_.front();
        // The answer is used up even when it does not fit: a queued "yes" meeting a box that has
        // just OK is dropped, and the user is asked. This way a stale answer cannot wait for a
        // later question.
        answers_.pop_front();
        // A yes/no question takes yes or no, another box takes ok.
        const bool fits = yesNo ? a != script::Answer::Ok : a == script::Answer::Ok;
        if (fits) {
            out_ << "(answered " << script::answerName(a) << ")\n";
            return a == script::Answer::Yes  ? ui::IDYES
                   : a == script::Answer::No ? ui::IDNO
                                             : ui::IDOK;
        }
    }
    for (;;) {
        std::string line;
        bool interrupted = false;
        if (!readLine(yesNo ? "[yes/no] > " : "[ok] > ", line, interrupted)) {
            // readLine has cleared the flag by now, so it is set again for the next readLine to
            // report; otherwise Ctrl-C would end the box but not the sheet.
            if (interrupted) {
                // Ctrl-C: the box's safe answer, and the sheet is cancelled at its next prompt.
                gInterrupted = 1;
                return yesNo ? ui::IDNO : ui::IDOK;
            }
            // At the end of the input the style's default answer is given, since asking again
            // could not bring a line. An empty line, that is Enter alone, gets the same answer
            // below.
            return ui::defaultMessageAnswer(style);
        }
        line = trimmed(line);
        if (line.empty())
            return ui::defaultMessageAnswer(style);
        if (!yesNo && (line == "ok" || line == "o"))
            return ui::IDOK;
        if (yesNo && (line == "yes" || line == "y"))
            return ui::IDYES;
        if (yesNo && (line == "no" || line == "n"))
            return ui::IDNO;
        out_ << (yesNo ? "answer yes or no\n" : "answer ok\n");
    }
}

// Just a note for the loop in runSheet: printing here would put the page in the middle of the
// action that led to it.
void TextFrontEnd::pageActivated(ui::Sheet&, int) {
    pageChanged_ = true;
}

// The page ends with the list of buttons that can be used, so a change to them calls for a new
// print as well.
void TextFrontEnd::buttonsApplied(ui::Sheet&, std::uint32_t) {
    pageChanged_ = true;
}

void TextFrontEnd::sheetExStyleChanged(ui::Sheet&) {}

void TextFrontEnd::sheetClosed(ui::Sheet&, int result) {
    // A result other than ID_WIZFINISH is reported as cancelled.
    out_ << (result == ui::ID_WIZFINISH ? "(finished)\n" : "(cancelled)\n");
}

} // namespace rw::text
