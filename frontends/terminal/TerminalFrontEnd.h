// The full-screen terminal front end: the seam's FrontEnd on a terminal through ncursesw.
// Sheets are shown by SheetView, message boxes by MessageBoxView, the console's own screen by
// ConsoleView; Screen owns the terminal. The metrics it answers are those of the cell rule, so
// that the pages measure in cells (CellRule.h).
#pragma once

#include "frontends/terminal/CellFrontEnd.h"
#include "frontends/terminal/ConsoleView.h"
#include "frontends/terminal/PlatformTexts.h"
#include "frontends/terminal/Screen.h"
#include "frontends/terminal/SheetView.h"
#include "platform/ui/Sheet.h"

#include <memory>

namespace rw::terminal {

class TerminalFrontEnd final : public CellFrontEnd, private ui::SheetObserver {
public:
    TerminalFrontEnd();
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    int runSheet(ui::Sheet& sheet) override;
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override;

    // The console's screen until the user leaves it; the terminal stays open meanwhile.
    void runConsole(ConsoleModel& model);
    // Gives the terminal back (it opens again when something is shown).
    void closeScreen();
    // SIGTERM or SIGHUP ended the run: its number, else 0.
    int terminatedBy() const { return Screen::terminated(); }

private:
    void pageActivated(ui::Sheet& sheet, int index) override;
    void buttonsApplied(ui::Sheet&, std::uint32_t) override {}
    void sheetExStyleChanged(ui::Sheet&) override {}
    void sheetClosed(ui::Sheet&, int) override {}

    Screen& screen();
    // F1: the keys, in a box over the screen.
    void showHelp(const std::string& keys, bool rightToLeft);
    CellGrid background(int cols, int rows) const;

    const PlatformTexts& texts_;
    std::unique_ptr<Screen> screen_;
    SheetView* shownSheet_ = nullptr;
    ConsoleView* shownConsole_ = nullptr;
    bool pageChanged_ = false;
};

} // namespace rw::terminal
