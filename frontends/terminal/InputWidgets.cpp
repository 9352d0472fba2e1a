// The widgets that take more than a press: the edit, the drop-down list and the list view.
#include "frontends/terminal/CellRule.h"
#include "frontends/terminal/Text.h"
#include "frontends/terminal/Widgets.h"
#include "platform/ui/Styles.h"

#include <algorithm>

namespace rw::terminal {

namespace {

// The cast is not checked, so an EditWidget must stand for a control that really is a ui::Edit;
// with another kind the behaviour is undefined rather than an error. asCombo() and asList() rest
// on the same rule.
const ui::Edit& asEdit(const ui::Control& c) {
    return static_cast<const ui::Edit&>(c);
}

const ui::ComboBox& asCombo(const ui::Control& c) {
    return static_cast<const ui::ComboBox&>(c);
}

const ui::ListView& asList(const ui::Control& c) {
    return static_cast<const ui::ListView&>(c);
}

} // namespace

// ---- edit

void EditWidget::cursorToEnd() {
    // cursor_ counts UTF-32 characters, neither bytes nor screen cells; the text's size is the
    // place after its last character.
    cursor_ = fromUtf8(control().text()).size();
}

// Drops characters from the front until those before the cursor take fewer than `width` cells,
// which leaves one cell for the cursor itself. With width 10 and the cursor after 10 one-cell
// characters, start 0 gives 10 cells and start 1 gives 9, so 1 is returned. No scroll position is
// stored: draw() and cursor() agree because both pass the same width.
int EditWidget::visibleStart(int width) const {
    // Enough of the text before the cursor that the cursor stays inside the field.
    const std::u32string text = fromUtf8(control().text());
    // A text that has become shorter than cursor_ counts as having the cursor at its end. The
    // member itself is corrected only in key(), since this method is const.
    const std::size_t cursor = std::min(cursor_, text.size());
    int start = 0;
    while (cellWidth(text.substr(static_cast<std::size_t>(start),
                                 cursor - static_cast<std::size_t>(start))) >= width &&
           start < static_cast<int>(cursor))
        ++start;
    return start;
}

void EditWidget::draw(CellGrid& grid, const DrawContext& ctx, bool focused) const {
    if (!shown())
        return;
    const CellRect r = placed(ctx);
    // Two cells go to the brackets, and at least one is left for text however narrow the control.
    // cursor() repeats this formula and has to change with it.
    const int inner = std::max(1, r.width - 2);
    const bool readOnly = asEdit(control()).readOnly();
    std::uint8_t look = control().enabled() ? kUnderline : kDim;
    if (focused && !readOnly)
        look = kReverse;
    else if (focused)
        look = kReverse | kDim;
    grid.put(r.col, r.row, U"[");
    grid.fill(CellRect{r.col + 1, r.row, inner, 1}, U' ', look);
    const std::u32string text = fromUtf8(control().text());
    // Read-only text follows the page's direction: with r.col 0, inner 10 and 4 cells of text, a
    // right-to-left page starts it at column 7 and ends it at 10, next to the bracket. Editable
    // text starts at the left edge on either kind of page, since cursor() counts its cells from
    // there.
    if (readOnly) {
        const std::u32string shown = visualOrder(fitted(text, inner), ctx.rightToLeft);
        const int col = ctx.rightToLeft ? r.col + 1 + inner - cellWidth(shown) : r.col + 1;
        grid.put(col, r.row, shown, look, inner);
    } else {
        // Without the focus the text shows from its beginning, wherever the cursor was left.
        const int start = focused ? visibleStart(inner) : 0;
        grid.put(
            r.col + 1, r.row,
            visualOrder(text.substr(std::min(text.size(), static_cast<std::size_t>(start))), false),
            look, inner);
    }
    grid.put(r.col + 1 + inner, r.row, U"]");
}

// Answers a rectangle at -1,-1 for a read-only edit. Otherwise it repeats the layout of a focused
// draw(): with r.col 4, inner 10 and the cursor after 10 one-cell characters, one character is
// scrolled off and the cursor lands on column 14, the last cell of the field.
CellRect EditWidget::cursor(const DrawContext& ctx) const {
    if (asEdit(control()).readOnly())
        return CellRect{-1, -1, 0, 0};
    const CellRect r = placed(ctx);
    const int inner = std::max(1, r.width - 2);
    const std::u32string text = fromUtf8(control().text());
    const std::size_t cursor = std::min(cursor_, text.size());
    const auto start = static_cast<std::size_t>(visibleStart(inner));
    // visibleStart() never passes the clamped cursor, so this unsigned subtraction cannot wrap.
    return CellRect{r.col + 1 + cellWidth(text.substr(start, cursor - start)), r.row, 1, 1};
}

// Returns whether the key was taken. The control is only read here; a changed text goes to the
// sheet whole, through userType().
bool EditWidget::key(const Key& key, ui::Sheet& sheet) {
    const auto& edit = asEdit(control());
    std::u32string text = fromUtf8(edit.text());
    // insert() and erase() throw for a position beyond the end, so the cursor is brought back into
    // the text before any key uses it.
    cursor_ = std::min(cursor_, text.size());
    switch (key.code) {
    case KeyCode::Left:
        if (cursor_ > 0)
            --cursor_;
        return true;
    case KeyCode::Right:
        if (cursor_ < text.size())
            ++cursor_;
        return true;
    case KeyCode::Home:
        cursor_ = 0;
        return true;
    case KeyCode::End:
        cursor_ = text.size();
        return true;
    default:
        break;
    }
    // The movement keys above also work in a read-only edit; what follows would change the text.
    if (edit.readOnly())
        return false;
    if (key.code == KeyCode::Backspace || key.code == KeyCode::Delete) {
        // Both keys erase the one character at `at`. In "abc" with the cursor at 2, Backspace
        // removes b and leaves the cursor at 1, while Delete removes c and leaves it at 2. With
        // nothing to erase the key still counts as taken.
        std::size_t at = cursor_;
        if (key.code == KeyCode::Backspace) {
            if (at == 0)
                return true;
            --at;
        } else if (at >= text.size()) {
            return true;
        }
        text.erase(at, 1);
        cursor_ = at;
        sheet.userType(control().id(), toUtf8(text));
        return true;
    }
    if (key.code != KeyCode::Char || key.ch < 0x20 || key.ch == 0x7F)
        return false;
    std::u32string typed = text;
    typed.insert(cursor_, 1, key.ch);
    // The limit is compared with UTF-8 bytes, not characters: at 9 bytes of 10, "e" still fits but
    // "é", two bytes, does not. A refused character leaves the cursor where it was.
    const std::string bytes = toUtf8(typed);
    // Typing beyond the limit is not taken, as the platform's edit does.
    if (static_cast<int>(bytes.size()) > edit.effectiveLimit())
        return true;
    ++cursor_;
    sheet.userType(control().id(), bytes);
    return true;
}

// ---- drop-down list

void ComboWidget::draw(CellGrid& grid, const DrawContext& ctx, bool focused) const {
    if (!shown())
        return;
    const CellRect r = placed(ctx);
    const auto& combo = asCombo(control());
    // Four cells go to the two brackets, the arrow and the space beside it. At r.col 0 and width
    // 12 the field has 8 cells: columns 1 to 8, or 3 to 10 on a right-to-left page, where the
    // arrow stands first.
    const int inner = std::max(1, r.width - 4);
    std::uint8_t look = control().enabled() ? kUnderline : kDim;
    if (focused)
        look = kReverse;
    // The arrow at the far end: the right, or the left on a right-to-left page.
    const std::u32string arrow = ctx.unicode ? U"▼" : U"v";
    const int field = ctx.rightToLeft ? r.col + 3 : r.col + 1;
    grid.put(r.col, r.row, ctx.rightToLeft ? U"[" + arrow + U" " : U"[");
    grid.fill(CellRect{field, r.row, inner, 1}, U' ', look);
    const std::u32string text = visualOrder(
        elidedMiddle(fromUtf8(combo.itemText(combo.curSel())), inner, ctx.unicode ? U'…' : U'~'),
        ctx.rightToLeft);
    grid.put(ctx.rightToLeft ? field + inner - cellWidth(text) : field, r.row, text, look, inner);
    grid.put(field + inner, r.row, ctx.rightToLeft ? U"]" : U" " + arrow + U"]");
}

// Only opens the list, with the highlight on the selected item, or on the first when none is
// selected; drawList() then shows it. An empty list stays closed.
void ComboWidget::activate(ui::Sheet&) {
    const auto& combo = asCombo(control());
    if (combo.count() == 0)
        return;
    open_ = true;
    highlight_ = std::max(0, combo.curSel());
}

// Changes the selection directly, without opening the list; F4 and Space open it. The cases only
// work out `to`, and the end of the method reports it once. listKey() is the counterpart for the
// open list.
bool ComboWidget::key(const Key& key, ui::Sheet& sheet) {
    const auto& combo = asCombo(control());
    const int sel = combo.curSel();
    int to = sel;
    switch (key.code) {
    case KeyCode::Up:
        to = sel <= 0 ? 0 : sel - 1;
        break;
    case KeyCode::Down:
        to = sel < 0 ? 0 : std::min(combo.count() - 1, sel + 1);
        break;
    case KeyCode::Home:
        to = 0;
        break;
    case KeyCode::End:
        to = combo.count() - 1;
        break;
    case KeyCode::Function:
        if (key.number != 4)
            return false;
        activate(sheet);
        return true;
    case KeyCode::Char:
        if (key.ch != U' ') {
            // A letter selects the next item that begins with it.
            const std::string prefix = toUtf8(std::u32string(1, key.ch));
            // Starts after the selected item and wraps, trying that item last: with 5 items and
            // item 3 selected the order is 4, 0, 1, 2, 3. Pressing a letter again thus steps
            // through the items that share it. An empty list never reaches the modulo.
            for (int k = 1; k <= combo.count(); ++k) {
                const int i = (std::max(sel, 0) + k) % combo.count();
                const std::string item = combo.itemText(i);
                // Only the first bytes are compared, so the typed character must be a single byte
                // in UTF-8, that is ASCII; others select nothing. std::tolower needs the unsigned
                // char, being undefined for negative values other than EOF.
                if (!item.empty() && prefix.size() == 1 &&
                    std::tolower(static_cast<unsigned char>(item[0])) ==
                        std::tolower(static_cast<unsigned char>(prefix[0]))) {
                    to = i;
                    break;
                }
            }
            break;
        }
        activate(sheet);
        return true;
    default:
        return false;
    }
    // An empty list can leave 0 or -1 in `to`, and at either end of a list `to` may equal `sel`.
    // Neither is reported, yet the key counts as taken.
    if (combo.count() > 0 && to != sel && to >= 0)
        sheet.userSelect(control().id(), to);
    return true;
}

// Also records the box and the first item shown, from which itemAt() resolves a click; a click
// therefore refers to the list as last drawn.
void ComboWidget::drawList(CellGrid& grid, const DrawContext& ctx) const {
    if (!open_)
        return;
    const CellRect r = placed(ctx);
    const auto& combo = asCombo(control());
    // Below the field when there is room, else above it; as wide as its longest item within
    // the grid (the whole screen), at least as wide as the field.
    const int rows = std::min(combo.count(), std::max(1, grid.height() - 2));
    // The box is two rows taller than its items, for the frame. On a grid 24 rows high with the
    // field on row 20, 5 items would need rows 21 to 27, so the box goes to rows 13 to 19, ending
    // just above the field. When there is too little room above as well, it starts at row 0 and
    // may cover the field.
    int top = r.row + 1;
    if (top + rows + 2 > grid.height())
        top = std::max(0, r.row - rows - 2);
    int longest = 0;
    for (int i = 0; i < combo.count(); ++i)
        longest = std::max(longest, cellWidth(fromUtf8(combo.itemText(i))));
    // std::clamp needs its lower bound to be no greater than its upper one; the inner max keeps
    // that true for a field wider than the grid.
    const int width = std::clamp(longest + 2, r.width, std::max(r.width, grid.width()));
    // Lines up with the field's right edge on a right-to-left page, else with its left, then
    // shifts sideways as far as the grid's edges require.
    int col = ctx.rightToLeft ? r.right() - width : r.col;
    col = std::clamp(col, 0, std::max(0, grid.width() - width));
    const CellRect box{col, top, width, rows + 2};
    lastBox_ = box;
    grid.fill(box, U' ', kPlain);
    grid.box(box, *ctx.glyphs);
    // The scroll position follows from the highlight alone. With 20 items in 8 rows, highlight 5
    // shows from item 0, highlight 10 shows items 3 to 10 and highlight 19 shows items 12 to 19.
    int first = std::clamp(highlight_ - rows + 1, 0, std::max(0, combo.count() - rows));
    if (highlight_ < first)
        first = highlight_;
    lastFirst_ = first;
    for (int i = 0; i < rows; ++i) {
        const int item = first + i;
        const std::u32string text = visualOrder(
            elidedMiddle(fromUtf8(combo.itemText(item)), box.width - 2, ctx.unicode ? U'…' : U'~'),
            ctx.rightToLeft);
        const std::uint8_t look = item == highlight_ ? kReverse : kPlain;
        grid.fill(CellRect{box.col + 1, top + 1 + i, box.width - 2, 1}, U' ', look);
        grid.put(ctx.rightToLeft ? box.right() - 1 - cellWidth(text) : box.col + 1, top + 1 + i,
                 text, look);
    }
}

// Takes a cell of the grid that drawList() drew on; the frame belongs to no item. With the box at
// row 13 and item 3 shown first, row 15 is item 4.
std::optional<int> ComboWidget::itemAt(int col, int row) const {
    if (!open_ || col <= lastBox_.col || col >= lastBox_.right() - 1 || row <= lastBox_.row ||
        row >= lastBox_.bottom() - 1)
        return std::nullopt;
    const int item = lastFirst_ + row - lastBox_.row - 1;
    // The count is checked anew because the list may have become shorter since it was drawn.
    if (item < 0 || item >= asCombo(control()).count())
        return std::nullopt;
    return item;
}

// Closes the list in any case, but tells the sheet only of a real change. The index is not checked
// here, so it should come from itemAt().
void ComboWidget::choose(int item, ui::Sheet& sheet) {
    open_ = false;
    if (item != asCombo(control()).curSel())
        sheet.userSelect(control().id(), item);
}

// Moves only the highlight, without wrapping at the ends; the sheet hears of it on Enter or Space.
// Escape, Tab, BackTab and Interrupt close the list and leave the selection as it was.
void ComboWidget::listKey(const Key& key, ui::Sheet& sheet) {
    const auto& combo = asCombo(control());
    const int last = combo.count() - 1;
    switch (key.code) {
    case KeyCode::Up:
        highlight_ = std::max(0, highlight_ - 1);
        return;
    case KeyCode::Down:
        highlight_ = std::min(last, highlight_ + 1);
        return;
    case KeyCode::Home:
    case KeyCode::PageUp:
        highlight_ = 0;
        return;
    case KeyCode::End:
    case KeyCode::PageDown:
        highlight_ = last;
        return;
    case KeyCode::Enter:
        open_ = false;
        // On an empty list `last` is -1 and no highlight passes this test.
        if (highlight_ >= 0 && highlight_ <= last && highlight_ != combo.curSel())
            sheet.userSelect(control().id(), highlight_);
        return;
    case KeyCode::Char:
        if (key.ch == U' ')
            listKey(Key{KeyCode::Enter}, sheet);
        return;
    case KeyCode::Escape:
    case KeyCode::Tab:
    case KeyCode::BackTab:
    case KeyCode::Interrupt:
        open_ = false;
        return;
    default:
        return;
    }
}

// ---- list view

void ListWidget::draw(CellGrid& grid, const DrawContext& ctx, bool focused) const {
    if (!shown())
        return;
    const CellRect r = placed(ctx);
    const auto& list = asList(control());
    std::vector<int> widths;
    for (int j = 0; j < list.columnCount(); ++j)
        widths.push_back(columnsForPixels(list.columnWidth(j)));
    const bool scrolls = list.itemCount() > visibleRows();
    const int room = r.width - (scrolls ? 1 : 0);
    // Draws one row, the header or an item. The column that reaches the edge is cut to what is
    // left: widths 10, 20 and 15 in 40 cells become 10, 20 and 10. Text gets one cell less than
    // its column, as a gap, and a row with too few cells shows blanks.
    auto row = [&](const std::vector<std::string>& cells, int at, std::uint8_t look) {
        grid.fill(CellRect{r.col, at, room, 1}, U' ', look);
        int col = 0;
        for (std::size_t j = 0; j < widths.size() && col < room; ++j) {
            const int w = std::min(widths[j], room - col);
            const std::u32string text = visualOrder(
                fitted(fromUtf8(j < cells.size() ? cells[j] : std::string()), std::max(0, w - 1)),
                ctx.rightToLeft);
            const int x = ctx.rightToLeft ? r.col + room - col - cellWidth(text) : r.col + col;
            grid.put(x, at, text, look);
            col += w;
        }
    };
    std::vector<std::string> headers;
    for (int j = 0; j < list.columnCount(); ++j)
        headers.push_back(list.column(j)->header);
    row(headers, r.row, kUnderline | kBold);
    for (int i = 0; i < visibleRows(); ++i) {
        const int item = top_ + i;
        if (item >= list.itemCount()) {
            // Rows below the last item are filled too, so that nothing the grid held before shows
            // through.
            grid.fill(CellRect{r.col, r.row + 1 + i, room, 1}, U' ', kPlain);
            continue;
        }
        row(list.rows()[static_cast<std::size_t>(item)], r.row + 1 + i,
            focused && item == current_ ? kReverse : kPlain);
    }
    if (scrolls) {
        const int col = ctx.rightToLeft ? r.col : r.right() - 1;
        for (int i = 0; i < visibleRows(); ++i)
            grid.put(col, r.row + 1 + i, ctx.unicode ? U"░" : U":");
        const int last = std::max(1, list.itemCount() - visibleRows());
        grid.put(col, r.row + 1 + thumbRow(top_, last, visibleRows()), ctx.unicode ? U"█" : U"#");
    }
}

// Maps the first visible item to a row of the track, keeping both end rows for the true ends of
// the list. With lastTop 20 and track 10, top 0 gives row 0, 1 gives 1, 10 gives 4, 19 gives 8 and
// 20 gives 9.
int ListWidget::thumbRow(int top, int lastTop, int track) {
    if (track <= 1 || top <= 0)
        return 0;
    if (top >= lastTop)
        return track - 1;
    if (track == 2)
        return 1;
    // The rows between the ends share the rows between the ends of the track.
    return 1 + (top - 1) * (track - 2) / std::max(1, lastTop - 1);
}

// Items begin one row below the header: with top_ 5 and current_ 7 the cursor stands on r.row + 3.
CellRect ListWidget::cursor(const DrawContext& ctx) const {
    const CellRect r = placed(ctx);
    return CellRect{ctx.rightToLeft ? r.right() - 2 : r.col, r.row + 1 + current_ - top_, 1, 1};
}

// Moves the current row and then scrolls just far enough to show it; the sheet is not told. On an
// empty list current_ stays 0.
bool ListWidget::key(const Key& key, ui::Sheet&) {
    const int count = asList(control()).itemCount();
    // With a page of 0 the last step below would set top_ past current_, and the page keys would
    // not move.
    const int page = std::max(1, visibleRows());
    switch (key.code) {
    case KeyCode::Up:
        current_ = std::max(0, current_ - 1);
        break;
    case KeyCode::Down:
        current_ = std::max(0, std::min(count - 1, current_ + 1));
        break;
    case KeyCode::PageUp:
        current_ = std::max(0, current_ - page);
        break;
    case KeyCode::PageDown:
        current_ = std::max(0, std::min(count - 1, current_ + page));
        break;
    case KeyCode::Home:
        current_ = 0;
        break;
    case KeyCode::End:
        current_ = std::max(0, count - 1);
        break;
    default:
        return false;
    }
    if (current_ < top_)
        top_ = current_;
    // With a page of 10 and top_ 0, moving from row 9 to row 10 makes top_ 1, so the current row
    // becomes the lowest one shown.
    if (current_ >= top_ + page)
        top_ = current_ - page + 1;
    return true;
}

} // namespace rw::terminal
