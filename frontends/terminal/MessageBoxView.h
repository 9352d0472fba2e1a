// A message box as the terminal shows it: a framed box with the caption, the text wrapped to
// it, its detail (when it has one) wrapped below the text after a blank row, and the buttons
// of its style, drawn over the screen. Keys choose and press a button.
#pragma once

#include "frontends/terminal/CellGrid.h"
#include "frontends/terminal/Keys.h"
#include "frontends/terminal/PlatformTexts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rw::terminal {

class MessageBoxView {
public:
    MessageBoxView(std::string text, std::string caption, std::uint32_t style,
                   const PlatformTexts& texts, bool unicode, std::string detail = {});

    // The box for a screen of `cols` x `rows`: its grid and where it stands.
    CellGrid draw(int cols, int rows) const;
    CellRect place(int cols, int rows) const;
    // Where the cursor stands, on the focused button (screen cells, as placed on `cols` x `rows`).
    CellRect cursor(int cols, int rows) const;
    // The answer (IDOK, IDYES, IDNO, IDCANCEL) once a key pressed a button.
    std::optional<int> key(const Key& key);
    // The answer of a box closed without a button: Cancel where it has one, else its last
    // button (No for a question).
    int closedAnswer() const;
    // The bottom line while the box is open: Tab, what Enter presses, what Esc answers.
    std::string keyLine(const PlatformTexts& texts) const;

private:
    struct Choice {
        int answer;
        std::u32string text;
        char32_t mnemonic;
    };
    // The rows between the frame's blank rows on a screen `cols` wide: the text's, then a
    // blank row and the detail's.
    std::vector<std::u32string> bodyLines(int cols) const;

    std::u32string text_, caption_, detail_;
    std::uint32_t style_;
    bool unicode_;
    bool rightToLeft_;
    std::vector<Choice> choices_;
    int focus_ = 0;
    mutable int lastCols_ = 0, lastRows_ = 0;
};

} // namespace rw::terminal
