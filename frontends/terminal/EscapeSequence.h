// What follows an Esc from the terminal: the control sequences of the keys (CSI `ESC [ ...` and
// SS3 `ESC O x`, so the cursor keys of both cursor-key modes, normal `ESC [ B` and keypad
// `ESC O B`), the function keys of the xterm and VT220 families (`ESC [ 17 ~` is F6 whatever
// TERM says), and mouse reports; fed one character at a time as the screen reads them. A
// sequence that names no key this front end knows is swallowed whole, never read as keys.
#pragma once

#include "frontends/terminal/Keys.h"

#include <string>

namespace rw::terminal {

class EscapeSequence {
public:
    // `introducer`: the character after Esc, '[' or 'O'.
    explicit EscapeSequence(char32_t introducer) : introducer_(introducer) {}
    static bool introduces(char32_t c) { return c == U'[' || c == U'O'; }

    // Takes the next character; true once the sequence is complete (key() tells what it was).
    bool feed(char32_t c);
    // The key the complete sequence stands for; KeyCode::None for one that means no key.
    Key key() const { return key_; }

private:
    void finish(char32_t final);
    int parameter(std::size_t index, int otherwise) const;

    char32_t introducer_;
    std::string parameters_; // the parameter and intermediate bytes, as sent
    int mouseBytes_ = -1;    // X10 mouse report: bytes still to come after ESC [ M
    std::string mouse_;
    Key key_;
};

} // namespace rw::terminal
