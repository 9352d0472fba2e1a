#include "frontends/terminal/TerminalFrontEnd.h"

#include "frontends/script/UserActions.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <utility>

namespace rw::terminal {

namespace {

// A text of several lines, each continuation indented like the first.
std::string indented(const std::string& text, const std::string& indent) {
    std::string out;
    for (char c : text) {
        out.push_back(c);
        if (c == '\n')
            out += indent;
    }
    return out;
}

std::string idLabel(const ui::Control& c) {
    if (c.id() < 0)
        return std::string(8, ' ');
    std::string label = "[" + std::to_string(c.id()) + "]";
    label.resize(std::max<std::size_t>(label.size() + 1, 8), ' ');
    return label;
}

void showControl(std::ostream& out, const ui::Control& c) {
    const std::string label = idLabel(c);
    const std::string indent(label.size(), ' ');
    const std::string disabled = c.enabled() ? "" : "  (disabled)";
    switch (c.kind()) {
    case res::ControlKind::Static:
        out << label << indented(c.text(), indent) << disabled << '\n';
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
        for (int i = 0; i < combo.count(); ++i)
            out << indent << (i == combo.curSel() ? " * " : "   ") << i << ": " << combo.itemText(i)
                << '\n';
        return;
    }
    case res::ControlKind::List: {
        const auto& list = static_cast<const ui::ListView&>(c);
        std::vector<std::size_t> widths(static_cast<std::size_t>(list.columnCount()), 0);
        for (int j = 0; j < list.columnCount(); ++j)
            widths[static_cast<std::size_t>(j)] = list.column(j)->header.size();
        for (const auto& row : list.rows())
            for (std::size_t j = 0; j < row.size() && j < widths.size(); ++j)
                widths[j] = std::max(widths[j], row[j].size());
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
            << indented(c.text(), indent + "    ") << disabled << '\n';
        return;
    }
    case res::ControlKind::Button:
        out << label << "< " << c.text() << " >" << disabled << '\n';
        return;
    }
}

} // namespace

TerminalFrontEnd::TerminalFrontEnd(std::istream& in, std::ostream& out, CallHandler onCall)
    : in_(in), out_(out), onCall_(std::move(onCall)) {}

TerminalFrontEnd::~TerminalFrontEnd() = default;

const char* TerminalFrontEnd::helpLine() {
    return "actions: next | back | finish | cancel | type ID TEXT | select ID N | select ID "
           "\"TEXT\" | click ID | answer ok|yes|no | dump | call create | call modify NAME | "
           "call to-recovery NAME | call to-raid1 NAME | sleep MS | help";
}

bool TerminalFrontEnd::readLine(const char* prompt, std::string& line) {
    out_ << prompt << std::flush;
    if (!std::getline(in_, line)) {
        out_ << '\n';
        return false;
    }
    return true;
}

int TerminalFrontEnd::runSheet(ui::Sheet& sheet) {
    if (!sheet.canShow())
        return -1;
    ui::SheetObserver* previous = sheet.observer();
    sheet.setObserver(this);
    out_ << "\n" << sheet.caption() << "\n" << helpLine() << "\n";
    sheet.start();
    while (sheet.isOpen()) {
        if (pageChanged_) {
            pageChanged_ = false;
            showPage(sheet);
        }
        std::string line;
        if (!readLine("> ", line)) {
            sheet.pressCancel();
            break;
        }
        run(sheet, line);
    }
    sheet.setObserver(previous);
    return sheet.closeResult();
}

void TerminalFrontEnd::run(ui::Sheet& sheet, const std::string& line) {
    if (script::isSkippedLine(line))
        return;
    std::string word = line;
    word.erase(0, word.find_first_not_of(" \t"));
    word.erase(word.find_last_not_of(" \t\r") + 1);
    if (word == "help" || word == "?") {
        out_ << helpLine() << '\n';
        return;
    }
    script::Action action;
    std::string problem;
    if (!script::parseAction(line, action, problem)) {
        out_ << problem << "\n" << helpLine() << '\n';
        return;
    }
    const script::Outcome outcome = script::applyUserAction(sheet, action);
    switch (outcome.kind) {
    case script::Outcome::Done:
        pageChanged_ = true;
        return;
    case script::Outcome::Ignored:
        out_ << "(nothing happens: " << outcome.text << ")\n";
        return;
    case script::Outcome::Error:
        out_ << outcome.text << '\n';
        return;
    case script::Outcome::NotUser:
        break;
    }
    switch (action.kind) {
    case script::ActionKind::Answer:
        answers_.push_back(action.answer);
        out_ << "(the next message box will be answered " << script::answerName(action.answer)
             << ")\n";
        break;
    case script::ActionKind::Dump:
        showPage(sheet);
        break;
    case script::ActionKind::Call:
        if (onCall_)
            onCall_(action.entry, action.text);
        else
            out_ << "there is no console to call\n";
        pageChanged_ = true;
        break;
    case script::ActionKind::Sleep:
        std::this_thread::sleep_for(std::chrono::milliseconds(action.milliseconds));
        break;
    default:
        break;
    }
}

void TerminalFrontEnd::showPage(const ui::Sheet& sheet) {
    const ui::Page* page = sheet.activePage();
    if (page == nullptr || !sheet.isOpen())
        return;
    out_ << "\n== " << (page->title().empty() ? sheet.caption() : page->title()) << " ("
         << sheet.activeIndex() + 1 << "/" << sheet.pageCount() << ") ==\n";
    if ((page->flags() & ui::PSP_HIDEHEADER) == 0) {
        if (!page->headerTitle().empty())
            out_ << page->headerTitle() << '\n';
        if (!page->headerSubtitle().empty())
            out_ << "  " << page->headerSubtitle() << '\n';
    }
    out_ << '\n';
    for (const auto& c : page->controls())
        if (c->visible())
            showControl(out_, *c);
    out_ << '\n';
    if (sheet.backEnabled())
        out_ << "[back] ";
    if (sheet.nextEnabled())
        out_ << "[next] ";
    if (sheet.finishShown())
        out_ << "[finish] ";
    out_ << "[cancel]\n";
}

int TerminalFrontEnd::messageBox(ui::Window*, const std::string& text, const std::string& caption,
                                 std::uint32_t style) {
    const bool yesNo = ui::isYesNoQuestion(style);
    out_ << "\n*** " << caption << " ***\n" << text << '\n';
    if (!answers_.empty()) {
        const script::Answer a = answers_.front();
        answers_.pop_front();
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
        if (!readLine(yesNo ? "[yes/no] > " : "[ok] > ", line))
            return ui::defaultMessageAnswer(style);
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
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

void TerminalFrontEnd::pageActivated(ui::Sheet&, int) {
    pageChanged_ = true;
}

void TerminalFrontEnd::buttonsApplied(ui::Sheet&, std::uint32_t) {
    pageChanged_ = true;
}

void TerminalFrontEnd::sheetExStyleChanged(ui::Sheet&) {}

void TerminalFrontEnd::sheetClosed(ui::Sheet&, int result) {
    out_ << (result == ui::ID_WIZFINISH ? "(finished)\n" : "(cancelled)\n");
}

} // namespace rw::terminal
