#include "frontends/terminal/TerminalFrontEnd.h"

#include "frontends/terminal/MessageBoxView.h"
#include "frontends/terminal/Text.h"
#include "platform/ui/Styles.h"

namespace rw::terminal {

TerminalFrontEnd::TerminalFrontEnd() : texts_(platformTexts()) {}

TerminalFrontEnd::~TerminalFrontEnd() = default;

Screen& TerminalFrontEnd::screen() {
    // Opened on first use and then shared by nested loops. closeScreen() ends the references
    // handed out here, so it must not run inside a loop.
    if (!screen_)
        screen_ = std::make_unique<Screen>();
    return *screen_;
}

void TerminalFrontEnd::closeScreen() {
    screen_.reset();
}

CellGrid TerminalFrontEnd::background(int cols, int rows) const {
    // The sheet is asked first, so it hides a console that is shown as well.
    if (shownSheet_ != nullptr)
        return shownSheet_->screen(cols, rows);
    if (shownConsole_ != nullptr)
        return shownConsole_->screen(cols, rows);
    return CellGrid(cols, rows);
}

int TerminalFrontEnd::runSheet(ui::Sheet& sheet) {
    if (!sheet.canShow())
        return -1;
    Screen& s = screen();
    s.setMouse(true);
    ui::SheetObserver* previousObserver = sheet.observer();
    sheet.setObserver(this);
    SheetView view(sheet, texts_, s.unicode());
    SheetView* previous = shownSheet_;
    shownSheet_ = &view;
    pageChanged_ = false;
    sheet.start();
    view.pageChanged();
    pageChanged_ = false;
    while (sheet.isOpen()) {
        if (Screen::terminated() != 0) {
            // The connection is gone or the process is asked to stop: nothing is done.
            sheet.pressCancel();
            break;
        }
        if (pageChanged_) {
            pageChanged_ = false;
            view.pageChanged();
        }
        const CellGrid grid = view.screen(s.cols(), s.rows());
        s.show(grid, nullptr, 0, 0, view.screenCursor());
        const Key key = s.readKey();
        if (key.code == KeyCode::Function && key.number == 1)
            showHelp(texts_.wizardHelp, (sheet.exStyle() & ui::WS_EX_LAYOUTRTL) != 0);
        else if (key.code != KeyCode::None)
            view.key(key);
    }
    shownSheet_ = previous;
    sheet.setObserver(previousObserver);
    return sheet.closeResult();
}

int TerminalFrontEnd::messageBox(ui::Window*, const std::string& text, const std::string& caption,
                                 std::uint32_t style, const std::string& detail) {
    Screen& s = screen();
    MessageBoxView box(text, caption, style, texts_, s.unicode(), detail);
    for (;;) {
        if (Screen::terminated() != 0)
            return box.closedAnswer();
        CellGrid base = background(s.cols(), s.rows());
        // The bottom line tells the box's keys, not those of what is under it.
        base.fill(CellRect{0, s.rows() - 1, s.cols(), 1}, U' ', kPlain);
        const std::u32string keys = fitted(fromUtf8(box.keyLine(texts_)), s.cols());
        const bool rtl = (style & ui::MB_RTLREADING) != 0;
        base.put(rtl ? s.cols() - cellWidth(keys) : 0, s.rows() - 1, visualOrder(keys, rtl), kDim);
        const CellRect at = box.place(s.cols(), s.rows());
        const CellGrid drawn = box.draw(s.cols(), s.rows());
        s.show(base, &drawn, at.col, at.row, box.cursor(s.cols(), s.rows()));
        const Key key = s.readKey();
        if (key.code == KeyCode::None || key.code == KeyCode::Resize)
            continue;
        if (const auto answer = box.key(key))
            return *answer;
    }
}

void TerminalFrontEnd::runConsole(ConsoleModel& model) {
    Screen& s = screen();
    ConsoleView view(model, texts_, s.unicode());
    view.setStatus(model.openingNote());
    ConsoleView* previous = shownConsole_;
    shownConsole_ = &view;
    while (Screen::terminated() == 0) {
        // The copy the console follows, asked about a few times a second (keys wait 200 ms).
        if (const auto ended = model.poll()) {
            view.setStatus(*ended);
            view.refresh();
        }
        // The console's screen takes no clicks: the terminal keeps its own selection (to copy a
        // serial number).
        s.setMouse(false);
        s.show(view.screen(s.cols(), s.rows()), nullptr, 0, 0, view.screenCursor());
        const Key key = s.readKey();
        if (key.code == KeyCode::None)
            continue;
        if (key.code == KeyCode::Function && key.number == 1) {
            showHelp(texts_.consoleHelp, model.rightToLeft());
            continue;
        }
        bool quit = false;
        const ConsoleAction* chosen = view.key(key, quit);
        if (quit)
            break;
        if (chosen == nullptr)
            continue;
        const ConsoleAction action = *chosen;
        view.setStatus(model.run(action));
        view.refresh();
    }
    shownConsole_ = previous;
}

void TerminalFrontEnd::showHelp(const std::string& keys, bool rightToLeft) {
    messageBox(nullptr, keys, texts_.helpCaption,
               ui::MB_OK | ui::MB_ICONINFORMATION | (rightToLeft ? ui::MB_RTLREADING : 0));
}

void TerminalFrontEnd::pageActivated(ui::Sheet&, int) {
    // Only a flag, because the activation can come from within view.key(), whose widgets must not
    // be replaced under it; runSheet rebuilds them before the next draw.
    pageChanged_ = true;
}

} // namespace rw::terminal
