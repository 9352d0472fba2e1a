// How a dialog layout becomes character cells: one rule for every control, the sheet's size and
// the metrics the terminal answers the seam. A column is 4.25 dialog units wide and a row 10
// dialog units high, so the widest page (317 x 193 units) and its frame fit a terminal of
// 80 x 24. Both edges of a control go through the same rounding, so controls that only touch
// in the layout never share a cell.
#pragma once

#include <algorithm>

namespace rw::terminal {

struct CellRect {
    int col = 0, row = 0, width = 0, height = 0;
    int right() const { return col + width; }
    int bottom() const { return row + height; }
    bool contains(int c, int r) const {
        return c >= col && c < right() && r >= row && r < bottom();
    }
};

inline constexpr int kUnitsPerFourColumns = 17; // 4 columns = 17 dialog units
inline constexpr int kUnitsPerRow = 10;

// The column and row of a horizontal and vertical dialog-unit position, rounded half up.
constexpr int columnAt(int du) {
    return (du * 4 + kUnitsPerFourColumns / 2) / kUnitsPerFourColumns;
}
constexpr int rowAt(int du) {
    return (du + kUnitsPerRow / 2) / kUnitsPerRow;
}

// The cells of a layout rectangle: at least one column and one row.
constexpr CellRect cellRect(int x, int y, int width, int height) {
    const int c0 = columnAt(x), r0 = rowAt(y);
    return CellRect{c0, r0, std::max(1, columnAt(x + width) - c0),
                    std::max(1, rowAt(y + height) - r0)};
}

// The pixels the terminal speaks to the seam in: a column is 17 pixels, a row 10, which is
// what dialog base units of 16 x 8 give through the seam's x * cx / 4, y * cy / 8.
inline constexpr int kPixelsPerColumn = 17;
inline constexpr int kPixelsPerRow = 10;
inline constexpr int kBaseUnitX = 16;
inline constexpr int kBaseUnitY = 8;

// Columns for a width in pixels (a list view's column), rounded to the nearest, at least 1.
constexpr int columnsForPixels(int px) {
    return std::max(1, (px + kPixelsPerColumn / 2) / kPixelsPerColumn);
}

} // namespace rw::terminal
