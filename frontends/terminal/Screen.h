// The terminal itself, through ncursesw and its panel library: opening and giving it back,
// copying cell grids to it (the screen, and a box in a panel over it), reading keys, the
// signals a full-screen program must answer, and standard error held while the screen is up
// (HeldStandardError.h). The only file of the front end that speaks ncurses.
#pragma once

#include "frontends/terminal/CellGrid.h"
#include "frontends/terminal/Keys.h"

#include <string>

namespace rw::terminal {

class Screen {
public:
    // Why this process cannot open the full-screen terminal (standard input or output not a
    // terminal, a terminal that cannot address the cursor), or empty when it can.
    static std::string unusableBecause();
    // The terminal that TERM names has a terminfo entry here that can address the cursor.
    static bool terminalDescribed();
    // Whether the character set the screen takes from the locale (as the constructor chooses
    // it) has every character of `utf8`; a character it lacks would be drawn as '?'.
    static bool canShow(const std::string& utf8);

    // Sets up the terminal: its character set from the locale (UTF-8 where the locale's name
    // asks for it), raw keys, the mouse, and the signal handlers. Throws std::runtime_error
    // when the terminal cannot be opened.
    Screen();
    ~Screen(); // gives the terminal back as it was
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int cols() const;
    int rows() const;
    bool unicode() const { return unicode_; }

    // Shows `base` and, when given, `box` over it with its top left corner at (col,row); the
    // cursor at `cursor` (col -1: hidden).
    void show(const CellGrid& base, const CellGrid* box, int col, int row, CellRect cursor);
    // Whether mouse clicks are reported (a screen that takes none leaves the mouse to the
    // terminal, whose own selection then works).
    void setMouse(bool on);
    // The next key; KeyCode::None after a short wait without one, so that the caller can look
    // at terminated().
    Key readKey();

    // SIGTERM or SIGHUP arrived: the signal's number, else 0.
    static int terminated();

private:
    Key afterEscape();

    bool unicode_ = false;
    bool mouse_ = true;
    struct State;
    State* state_;
};

} // namespace rw::terminal
