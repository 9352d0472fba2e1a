// A rectangle of character cells that the screen drawing fills: each cell a character and its
// look. The screen copies a grid to the terminal; tests read it back as text.
#pragma once

#include "frontends/terminal/CellRule.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rw::terminal {

enum Look : std::uint8_t {
    kPlain = 0,
    kBold = 1,
    kReverse = 2,
    kUnderline = 4,
    kDim = 8,
    // What a cell is rather than how it looks: no attribute of their own, a colour where the
    // terminal shows colours (Colours.h), so that monochrome stays as it is.
    kDefaultButton = 16,
    kError = 32,
};

struct Cell {
    char32_t ch = U' ';
    std::uint8_t look = kPlain;
    bool continuation = false; // the right half of a wide character
};

// Box lines: Unicode in a UTF-8 locale, ASCII otherwise.
struct BoxGlyphs {
    char32_t horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight, teeLeft, teeRight;
    static const BoxGlyphs& unicode();
    static const BoxGlyphs& ascii();
};

class CellGrid {
public:
    CellGrid(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const Cell& at(int col, int row) const;
    void fill(const CellRect& rect, char32_t ch, std::uint8_t look);
    // Puts `text` (already in drawing order) at (col,row), cut at `maxWidth` cells and at the
    // grid's edge; characters outside the grid are dropped. Returns the cells used.
    int put(int col, int row, const std::u32string& text, std::uint8_t look = kPlain,
            int maxWidth = 1 << 20);
    void box(const CellRect& rect, const BoxGlyphs& glyphs, std::uint8_t look = kPlain);
    void horizontalLine(int col, int row, int width, const BoxGlyphs& glyphs);
    // Copies `other` with its top left corner at (col,row).
    void blit(const CellGrid& other, int col, int row);
    // The rows as UTF-8 text, blanks at the end of each row dropped.
    std::vector<std::string> lines() const;
    std::string text() const; // lines() joined by '\n'

private:
    Cell* cell(int col, int row);
    int width_, height_;
    std::vector<Cell> cells_;
};

} // namespace rw::terminal
