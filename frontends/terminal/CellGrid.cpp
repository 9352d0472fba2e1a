/*
 * Stores drawn cells in one row-by-row vector and turns them back into text. The writing methods
 * reach a cell through cell(), which gives null outside the grid, so drawing that hangs over an
 * edge is clipped cell by cell. Later writes replace earlier ones, look included, so the order of
 * the calls decides what lies on top. A wide character takes two cells, the second marked as a
 * continuation that lines() leaves out.
 */
#include "frontends/terminal/CellGrid.h"

#include "frontends/terminal/Text.h"

namespace rw::terminal {

const BoxGlyphs& BoxGlyphs::unicode() {
    static const BoxGlyphs glyphs{U'─', U'│', U'┌', U'┐', U'└', U'┘', U'├', U'┤'};
    return glyphs;
}

const BoxGlyphs& BoxGlyphs::ascii() {
    static const BoxGlyphs glyphs{U'-', U'|', U'+', U'+', U'+', U'+', U'+', U'+'};
    return glyphs;
}

// Negative sizes become 0 and give an empty grid. The size of cells_ comes from width_ and
// height_, so these must stay declared before it in the class.
CellGrid::CellGrid(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

// Reading outside the grid gives a shared blank cell. Inside, a grid 80 wide keeps (5,2) at index
// 2 * 80 + 5 = 165.
const Cell& CellGrid::at(int col, int row) const {
    static const Cell blank;
    if (col < 0 || row < 0 || col >= width_ || row >= height_)
        return blank;
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(col)];
}

Cell* CellGrid::cell(int col, int row) {
    if (col < 0 || row < 0 || col >= width_ || row >= height_)
        return nullptr;
    return &cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(col)];
}

void CellGrid::fill(const CellRect& rect, char32_t ch, std::uint8_t look) {
    for (int r = rect.row; r < rect.bottom(); ++r)
        for (int c = rect.col; c < rect.right(); ++c)
            if (Cell* p = cell(c, r))
                *p = Cell{ch, look, false};
}

// The count goes on for characters that fall outside the grid. With maxWidth 3 and two wide
// characters, the first takes 2 cells, the second would need 4 in all and stops the loop, and 2 is
// returned.
int CellGrid::put(int col, int row, const std::u32string& text, std::uint8_t look, int maxWidth) {
    int used = 0;
    for (char32_t ch : text) {
        const int w = cellWidth(ch);
        if (w == 0)
            continue; // combining marks: drawn with their base by the terminal, not kept here
        if (used + w > maxWidth)
            break;
        // A terminal would act on a control character instead of showing it.
        if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
            ch = U'?';
        // A cell covered by half of a wide character is cleared with it.
        if (Cell* p = cell(col + used, row)) {
            *p = Cell{ch, look, false};
            // The right half needs a cell too; at the grid's right edge there is none, so a blank
            // replaces the whole character.
            if (w == 2) {
                if (Cell* q = cell(col + used + 1, row))
                    *q = Cell{U' ', look, true};
                else
                    *p = Cell{U' ', look, false};
            }
        }
        used += w;
    }
    return used;
}

void CellGrid::box(const CellRect& rect, const BoxGlyphs& g, std::uint8_t look) {
    if (rect.width < 2 || rect.height < 2)
        return;
    // right() and bottom() lie one past the rectangle, hence the - 1. Only the border is written;
    // the inside keeps its cells.
    const int r0 = rect.row, r1 = rect.bottom() - 1, c0 = rect.col, c1 = rect.right() - 1;
    for (int c = c0 + 1; c < c1; ++c) {
        if (Cell* p = cell(c, r0))
            *p = Cell{g.horizontal, look, false};
        if (Cell* p = cell(c, r1))
            *p = Cell{g.horizontal, look, false};
    }
    for (int r = r0 + 1; r < r1; ++r) {
        if (Cell* p = cell(c0, r))
            *p = Cell{g.vertical, look, false};
        if (Cell* p = cell(c1, r))
            *p = Cell{g.vertical, look, false};
    }
    if (Cell* p = cell(c0, r0))
        *p = Cell{g.topLeft, look, false};
    if (Cell* p = cell(c1, r0))
        *p = Cell{g.topRight, look, false};
    if (Cell* p = cell(c0, r1))
        *p = Cell{g.bottomLeft, look, false};
    if (Cell* p = cell(c1, r1))
        *p = Cell{g.bottomRight, look, false};
}

void CellGrid::horizontalLine(int col, int row, int width, const BoxGlyphs& g) {
    for (int c = col; c < col + width; ++c)
        if (Cell* p = cell(c, row))
            *p = Cell{g.horizontal, kPlain, false};
}

void CellGrid::blit(const CellGrid& other, int col, int row) {
    for (int r = 0; r < other.height(); ++r)
        for (int c = 0; c < other.width(); ++c)
            if (Cell* p = cell(col + c, row + r))
                *p = other.at(c, r);
}

// A row comes out for each grid row, empty ones included. Blanks are dropped whatever their look,
// so a reversed bar of spaces leaves no trace.
std::vector<std::string> CellGrid::lines() const {
    std::vector<std::string> out;
    for (int r = 0; r < height_; ++r) {
        std::u32string line;
        for (int c = 0; c < width_; ++c)
            if (!at(c, r).continuation)
                line.push_back(at(c, r).ch);
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
        out.push_back(toUtf8(line));
    }
    return out;
}

std::string CellGrid::text() const {
    std::string out;
    for (const auto& line : lines())
        out += line + "\n";
    return out;
}

} // namespace rw::terminal
