// A key or mouse press as the drawing code sees it, apart from how the terminal sends it.
#pragma once

namespace rw::terminal {

enum class KeyCode {
    None,
    Char, // a character typed: `ch`
    Alt,  // Alt (or Esc then, at once) with `ch`
    Tab,
    BackTab,
    Enter,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Backspace,
    Delete,
    Function,  // F`number`
    Interrupt, // Ctrl-C or SIGINT
    Resize,
    Click, // a mouse button at screen cell (col,row)
};

struct Key {
    KeyCode code = KeyCode::None;
    char32_t ch = 0;
    int number = 0;
    int col = 0, row = 0;
};

} // namespace rw::terminal
