// What a front end that draws in character cells answers the seam for measuring: the metrics of
// the cell rule (CellRule.h), so that the pages' own measuring (list columns fitted to their
// texts) comes out in whole cells. The terminal front end and the tests that draw sheets into
// cell grids share it.
#pragma once

#include "frontends/terminal/CellRule.h"
#include "frontends/terminal/Text.h"
#include "platform/ui/FrontEnd.h"

namespace rw::terminal {

class CellFrontEnd : public ui::FrontEnd {
public:
    // Cells do not grow with the layout's font.
    void dialogBaseUnits(const std::string&, int, int& cx, int& cy) const override {
        cx = kBaseUnitX;
        cy = kBaseUnitY;
    }
    int textWidth(const ui::Font*, const std::string& text) const override {
        return cellWidth(fromUtf8(text)) * kPixelsPerColumn;
    }
    int listRowHeight() const override { return kPixelsPerRow; }
    int listHeaderHeight() const override { return kPixelsPerRow; }
};

} // namespace rw::terminal
