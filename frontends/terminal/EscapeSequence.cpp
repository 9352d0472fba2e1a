#include "frontends/terminal/EscapeSequence.h"

#include <cstdlib>
#include <vector>

namespace rw::terminal {

namespace {

Key function(int n) {
    return Key{KeyCode::Function, 0, n};
}

Key fromCursorFinal(char32_t final) {
    switch (final) {
    case U'A':
        return Key{KeyCode::Up};
    case U'B':
        return Key{KeyCode::Down};
    case U'C':
        return Key{KeyCode::Right};
    case U'D':
        return Key{KeyCode::Left};
    case U'H':
        return Key{KeyCode::Home};
    case U'F':
        return Key{KeyCode::End};
    case U'P':
        return function(1);
    case U'Q':
        return function(2);
    case U'R':
        return function(3);
    case U'S':
        return function(4);
    default:
        return Key{};
    }
}

// ESC [ N ~ : the VT220 and xterm numbers of the editing and function keys.
Key fromTilde(int n) {
    switch (n) {
    case 1:
    case 7:
        return Key{KeyCode::Home};
    case 4:
    case 8:
        return Key{KeyCode::End};
    case 3:
        return Key{KeyCode::Delete};
    case 5:
        return Key{KeyCode::PageUp};
    case 6:
        return Key{KeyCode::PageDown};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return function(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return function(n - 11);
    case 23:
    case 24:
        return function(n - 12);
    default:
        return Key{};
    }
}

} // namespace

int EscapeSequence::parameter(std::size_t index, int otherwise) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = parameters_.find(';', start);
        if (start == std::string::npos)
            return otherwise;
        ++start;
    }
    const std::size_t end = parameters_.find(';', start);
    const std::string field =
        parameters_.substr(start, end == std::string::npos ? end : end - start);
    if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos)
        return otherwise;
    return std::atoi(field.c_str());
}

void EscapeSequence::finish(char32_t final) {
    key_ = Key{};
    if (introducer_ == U'O') {
        // SS3: the cursor keys in keypad mode, F1-F4, the keypad's Enter.
        key_ = final == U'M' ? Key{KeyCode::Enter} : fromCursorFinal(final);
        return;
    }
    if (!parameters_.empty() && parameters_[0] == '<') {
        // SGR mouse report ESC [ < b ; x ; y M (m: released): a press of the first button.
        parameters_.erase(0, 1);
        const int button = parameter(0, -1);
        if (final == U'M' && (button & ~(4 | 8 | 16)) == 0)
            key_ = Key{KeyCode::Click, 0, 0, parameter(1, 1) - 1, parameter(2, 1) - 1};
        return;
    }
    if (parameters_.find_first_not_of("0123456789;") != std::string::npos)
        return; // private or intermediate bytes: no key of ours
    if (final == U'~')
        key_ = fromTilde(parameter(0, 0));
    else if (final == U'Z')
        key_ = Key{KeyCode::BackTab};
    else
        key_ = fromCursorFinal(final); // with or without modifiers (ESC [ 1 ; 5 B)
}

bool EscapeSequence::feed(char32_t c) {
    if (mouseBytes_ > 0) {
        mouse_.push_back(static_cast<char>(c & 0xFF));
        if (--mouseBytes_ > 0)
            return false;
        // X10 mouse report: button, column and row, each plus 32.
        const int button = static_cast<unsigned char>(mouse_[0]) - 32;
        key_ = Key{};
        if ((button & 3) == 0 && (button & 64) == 0)
            key_ = Key{KeyCode::Click, 0, 0, static_cast<unsigned char>(mouse_[1]) - 33,
                       static_cast<unsigned char>(mouse_[2]) - 33};
        return true;
    }
    if (introducer_ == U'O') {
        finish(c);
        return true;
    }
    if (c >= 0x20 && c <= 0x3F) {
        // Parameter and intermediate bytes; a runaway sequence is cut off.
        if (parameters_.size() < 32)
            parameters_.push_back(static_cast<char>(c));
        return false;
    }
    if (c == U'M' && parameters_.empty()) {
        mouseBytes_ = 3;
        return false;
    }
    if (c >= 0x40 && c <= 0x7E) {
        finish(c);
        return true;
    }
    // Not a sequence character: the sequence ends here as no key.
    key_ = Key{};
    return true;
}

} // namespace rw::terminal
