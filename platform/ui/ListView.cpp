/*
 * Keeps a report list as columns plus rows of text cells, and measures it with the layout and the
 * current front end. Inserting a column also widens the rows already there, and a new row gets a
 * cell for each column, so the two can be added in either order. Changes are reported through
 * changed(). A list without a page still stores its contents but measures as zero in size.
 */
#include "platform/ui/Control.h"

#include "platform/ui/FrontEnd.h"

#include <algorithm>
#include <cstddef>

namespace rw::ui {

namespace {

// What a column inserted without a width gets, beyond its header text.
constexpr int kDefaultColumnMargin = 15;

} // namespace

int ListView::insertColumn(int index, const std::string& header, int format, int width) {
    if (index < 0)
        return -1;
    index = std::min(index, columnCount());
    // With the base metrics and a font that is not bold, "Name" gets 4 * 6 + 15 = 39 pixels.
    if (width < 0)
        width = stringWidth(header) + kDefaultColumnMargin;
    columns_.insert(columns_.begin() + index, Column{header, format, width});
    // Every row gets an empty cell in the new column; column 0 of a list without columns
    // already exists in each row.
    if (columnCount() > 1)
        for (auto& row : rows_)
            row.insert(row.begin() + std::min<std::ptrdiff_t>(index, std::ssize(row)),
                       std::string());
    changed();
    return index;
}

const ListView::Column* ListView::column(int index) const {
    if (index < 0 || index >= columnCount())
        return nullptr;
    return &columns_[static_cast<std::size_t>(index)];
}

bool ListView::setColumnWidth(int index, int width) {
    if (index < 0 || index >= columnCount())
        return false;
    columns_[static_cast<std::size_t>(index)].width = width;
    changed();
    return true;
}

int ListView::columnWidth(int index) const {
    const Column* c = column(index);
    return c ? c->width : 0;
}

bool ListView::deleteAllItems() {
    rows_.clear();
    changed();
    return true;
}

int ListView::insertItem(int row, const std::string& text) {
    if (row < 0)
        return -1;
    row = std::min(row, itemCount());
    // At least one cell, so that the text has a place even before the first column exists.
    std::vector<std::string> cells(static_cast<std::size_t>(std::max(1, columnCount())));
    cells[0] = text;
    rows_.insert(rows_.begin() + row, std::move(cells));
    changed();
    return row;
}

bool ListView::setItemText(int row, int column, const std::string& text) {
    if (row < 0 || row >= itemCount())
        return false;
    auto& cells = rows_[static_cast<std::size_t>(row)];
    // Checked against the row's own cells, because a row has one cell even when the list has no
    // columns.
    if (column < 0 || column >= std::ssize(cells))
        return false;
    cells[static_cast<std::size_t>(column)] = text;
    changed();
    return true;
}

std::string ListView::itemText(int row, int column) const {
    if (row < 0 || row >= itemCount())
        return std::string();
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    if (column < 0 || column >= std::ssize(cells))
        return std::string();
    return cells[static_cast<std::size_t>(column)];
}

int ListView::stringWidth(const std::string& text) const {
    return frontEnd().textWidth(font(), text);
}

int ListView::countPerPage() const {
    if (!hasWindow())
        return 0;
    // A list 163 pixels high leaves 143 below a 20-pixel header, which gives 8 rows of 17; a
    // partly visible row is not counted.
    const int below = pixelRect().height - frontEnd().listHeaderHeight();
    const int rowHeight = frontEnd().listRowHeight();
    if (below <= 0 || rowHeight <= 0)
        return 0;
    return below / rowHeight;
}

int ListView::windowWidth() const {
    return hasWindow() ? pixelRect().width : 0;
}

bool ListView::hasWindow() const {
    return page() != nullptr;
}

} // namespace rw::ui
