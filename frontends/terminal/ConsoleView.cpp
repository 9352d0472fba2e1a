/*
 * Keeps a snapshot of the model's table and actions, draws it into a cell grid, and turns keys
 * into scrolling, a moved highlight, a chosen action or a wish to quit. Drawing divides the rows
 * first, then cuts the visible part out of a grid that holds the whole table. It also stores the
 * sizes it used, and the scrolling keys work from these, so they follow the last full screen
 * drawn. The highlight is an index into the actions, where the index one past the end means Quit.
 * A chosen action is only handed back to the caller, not run here.
 */
#include "frontends/terminal/ConsoleView.h"

#include "frontends/terminal/Text.h"

#include <algorithm>

namespace rw::terminal {

namespace {

constexpr int kIndent = 2;    // rows of a section stand this far in from its title
constexpr int kGap = 2;       // blanks between columns
constexpr int kBarWidth = 20; // cells of the progress bar

} // namespace

// The model and texts are kept by reference, so both must outlive the view. The model is read at
// once, before the first screen.
ConsoleView::ConsoleView(ConsoleModel& model, const PlatformTexts& texts, bool unicode)
    : model_(model), texts_(texts), unicode_(unicode) {
    refresh();
}

void ConsoleView::refresh() {
    std::optional<ConsoleAction> was;
    if (current_ >= 0 && current_ < static_cast<int>(actions_.size()))
        was = actions_[static_cast<std::size_t>(current_)];
    // An empty list does not count as standing on Quit. Otherwise the first load, with index 0 and
    // no actions yet, would leave the highlight on Quit instead of the first action.
    const bool onQuit = !actions_.empty() && current_ == static_cast<int>(actions_.size());
    model_.reload();
    table_ = model_.table();
    actions_ = model_.actions();
    if (was) {
        // Equality ignores the label, so an action whose wording changed with the reload still
        // keeps the highlight.
        const auto it = std::find(actions_.begin(), actions_.end(), *was);
        if (it != actions_.end()) {
            current_ = static_cast<int>(it - actions_.begin());
            return;
        }
        // Gone (a volume converted, an update started): the first action on the same volume,
        // else the first of all, never Quit by chance.
        current_ = 0;
        // An action without a volume, such as create, has no relatives to look for and stays at
        // index 0.
        for (std::size_t i = 0; i < actions_.size(); ++i)
            if (!was->volume.empty() && actions_[i].volume == was->volume) {
                current_ = static_cast<int>(i);
                break;
            }
        return;
    }
    if (onQuit) {
        current_ = static_cast<int>(actions_.size());
        return;
    }
    current_ = std::clamp(current_, 0, static_cast<int>(actions_.size()));
}

// Measures every column first, then draws, because right-to-left positions need the total width.
// The headers fix the number of columns; further cells in a row are ignored.
CellGrid ConsoleView::tableGrid() const {
    const bool rtl = model_.rightToLeft();
    std::vector<int> widths(table_.headers.size(), 0);
    auto measure = [&widths](const std::vector<std::string>& cells, int indent) {
        for (std::size_t j = 0; j < cells.size() && j < widths.size(); ++j)
            widths[j] = std::max(widths[j], cellWidth(fromUtf8(cells[j])) + (j == 0 ? indent : 0));
    };
    measure(table_.headers, 0);
    int lines = 1;
    for (const auto& section : table_.sections) {
        // A title is written across the whole line, but its width counts towards the first column
        // alone, which guarantees that it fits.
        if (!widths.empty())
            widths[0] = std::max(widths[0], cellWidth(fromUtf8(section.title)));
        for (const auto& row : section.rows)
            measure(row.cells, kIndent);
        lines += 1 + static_cast<int>(section.rows.size());
    }
    // The gap stands between columns and not after the last: widths 10, 6 and 4 give 10 + 2 + 6 +
    // 2 + 4 = 24.
    int total = 0;
    for (std::size_t j = 0; j < widths.size(); ++j)
        total += widths[j] + (j + 1 < widths.size() ? kGap : 0);
    CellGrid grid(std::max(1, total), lines);
    // Each cell at its column's start, counted from the right on a right-to-left screen.
    auto put = [&](int row, int col, int width, const std::string& text, std::uint8_t look) {
        const std::u32string shown = visualOrder(fromUtf8(text), rtl);
        // Mirrors the column: with a total of 24, a text 6 cells wide at column 12 starts at 24 -
        // 12 - 6 = 6.
        const int at = rtl ? total - col - cellWidth(shown) : col;
        (void)width;
        grid.put(at, row, shown, look);
    };
    auto putRow = [&](int row, const std::vector<std::string>& cells, int indent,
                      std::uint8_t look) {
        int col = 0;
        for (std::size_t j = 0; j < widths.size(); ++j) {
            const int in = j == 0 ? indent : 0;
            if (j < cells.size())
                put(row, col + in, widths[j] - in, cells[j], look);
            // The position advances even when the row has no cell here, so short rows stay
            // aligned.
            col += widths[j] + kGap;
        }
    };
    putRow(0, table_.headers, 0, kBold | kUnderline);
    int row = 1;
    for (const auto& section : table_.sections) {
        put(row++, 0, total, section.title, kBold);
        for (const auto& r : section.rows)
            putRow(row++, r.cells, kIndent, kPlain);
    }
    return grid;
}

// Shares out the rows from the bottom up: status, progress, actions, separator, and the table gets
// the rest. With 24 rows, one status row, no progress and five action lines, the status is on row
// 21, the actions on 16 to 20, the separator on 15, and the table has its header on row 1 and 13
// body rows.
ConsoleView::Layout ConsoleView::layout(int cols, int rows) const {
    Layout l{};
    const int inner = std::max(1, rows - 3); // rows 1 .. rows-3 inside the frame
    const int statusRows =
        status_.empty()
            ? 1
            : std::clamp(static_cast<int>(wrap(fromUtf8(status_), std::max(1, cols - 4)).size()), 1,
                         3);
    const ConsoleProgress p = model_.progress();
    const bool progress = p.shown;
    // The progress's text beside its bar, or on rows of its own above it when it is too long.
    const int barCells = kBarWidth + 7;
    const int labelCells = cellWidth(fromUtf8(p.label));
    // The bar takes at most 27 cells, with "100%" at its end. On 80 columns a label of up to 47
    // cells fits beside it; a longer one gets one or two rows and the bar another.
    l.progressRows =
        !progress ? 0
        : labelCells <= cols - 6 - barCells
            ? 1
            : std::clamp(static_cast<int>(wrap(fromUtf8(p.label), cols - 6).size()), 1, 2) + 1;
    l.statusRow = rows - 2 - statusRows;
    l.progressRow = progress ? l.statusRow - l.progressRows : -1;
    const int bottom = progress ? l.progressRow : l.statusRow; // actions end above it
    const int fixed = statusRows + l.progressRows + 1;         // and the separator
    // The 4 keeps the table's header and three body rows when there are many actions; the rest of
    // the actions are reached by scrolling.
    l.actionRows = std::clamp(actionCount(), 1, std::max(1, inner - fixed - 4));
    // Rows 1 and 2 stay with the table header and the separator. On a very low screen this pushes
    // the top down, so the action rows are counted again and may be none: with 6 rows both top and
    // bottom are 3.
    l.actionTop = std::max(3, bottom - l.actionRows);
    l.actionRows = std::max(0, bottom - l.actionTop);
    l.tableTop = 1;
    l.tableRows = std::max(0, l.actionTop - 2 - l.tableTop); // the header row, then the body
    return l;
}

CellGrid ConsoleView::screen(int cols, int rows) const {
    CellGrid grid(cols, rows);
    // Too small for a frame: only the title is drawn, and the sizes stored for scrolling stay as
    // they were.
    if (cols < 8 || rows < 6) {
        grid.put(0, 0, fitted(fromUtf8(model_.title()), cols));
        return grid;
    }
    const bool rtl = model_.rightToLeft();
    const BoxGlyphs& g = unicode_ ? BoxGlyphs::unicode() : BoxGlyphs::ascii();
    const Layout l = layout(cols, rows);
    // The frame ends one row early, leaving the last row to the key line.
    grid.box(CellRect{0, 0, cols, rows - 1}, g);
    const std::u32string title =
        U" " + visualOrder(fitted(fromUtf8(model_.title()), cols - 6), rtl) + U" ";
    grid.put((cols - cellWidth(title)) / 2, 0, title, kBold);

    // The table: its header row stays, the body scrolls; a scroll bar when lines are hidden
    // below or above, arrows on the header row when columns are hidden at a side.
    const CellGrid table = tableGrid();
    const int bodyLines = table.height() - 1;
    const bool vertical = bodyLines > l.tableRows;
    const int viewWidth = cols - 2 - (vertical ? 1 : 0);
    lastTableRows_ = std::max(1, l.tableRows);
    lastTableLines_ = bodyLines;
    lastTableCols_ = viewWidth;
    lastTableWidth_ = table.width();
    // Only local copies are limited here; scrollBy() brings the stored offsets back into range at
    // the next scrolling key.
    const int shift = std::clamp(shift_, 0, std::max(0, table.width() - viewWidth));
    const int scroll = std::clamp(scroll_, 0, std::max(0, bodyLines - l.tableRows));
    CellGrid view(viewWidth, 1 + l.tableRows);
    // Right to left, a line starts at the right edge. A table of 100 cells in a view of 77 is
    // placed at -23 when unshifted, showing its last 77 cells, and at 0 when shifted by the full
    // 23.
    const int x = rtl ? viewWidth - table.width() + shift : -shift;
    CellGrid header(table.width(), 1);
    header.blit(table, 0, 0);
    view.blit(header, x, 0);
    CellGrid body(table.width(), std::max(0, l.tableRows));
    body.blit(table, 0, -1 - scroll);
    view.blit(body, x, 1);
    grid.blit(view, rtl && vertical ? 2 : 1, l.tableTop);
    const std::u32string before = unicode_ ? U"◀" : U"<", after = unicode_ ? U"▶" : U">";
    // The shift counts from the start of the lines, which is the right side on a right-to-left
    // screen, so the two arrows swap their conditions there.
    const bool hiddenAtStart = shift > 0, hiddenAtEnd = shift + viewWidth < table.width();
    const int viewLeft = rtl && vertical ? 2 : 1, viewRight = viewLeft + viewWidth - 1;
    if (rtl ? hiddenAtEnd : hiddenAtStart)
        grid.put(viewLeft, l.tableTop, before, kReverse);
    if (rtl ? hiddenAtStart : hiddenAtEnd)
        grid.put(viewRight, l.tableTop, after, kReverse);
    if (vertical && l.tableRows > 0) {
        const int barCol = rtl ? 1 : cols - 2;
        for (int i = 0; i < l.tableRows; ++i)
            grid.put(barCol, l.tableTop + 1 + i, unicode_ ? U"░" : U":");
        const int span = std::max(1, l.tableRows - 1);
        const int last = std::max(1, bodyLines - l.tableRows);
        // Scales the scroll range to the bar: 40 lines in 13 rows scroll by up to 27, so a scroll
        // of 13 puts the mark at 13 * 12 / 27 = 5, and 27 puts it on the last row, 12.
        grid.put(barCol, l.tableTop + 1 + scroll * span / last, unicode_ ? U"█" : U"#");
    }

    grid.horizontalLine(1, l.actionTop - 1, cols - 2, g);
    grid.put(0, l.actionTop - 1, std::u32string(1, g.teeLeft));
    grid.put(cols - 1, l.actionTop - 1, std::u32string(1, g.teeRight));

    // The actions, scrolled so that the highlighted one is in view.
    const int shownActions = std::max(1, l.actionRows);
    // Moves the window just far enough: with five rows shown from 0, highlighting index 7 makes 3
    // the first. The clamp afterwards pulls the window back when the list has become shorter, so
    // no rows stay blank below Quit.
    if (current_ < firstAction_)
        firstAction_ = current_;
    if (current_ >= firstAction_ + shownActions)
        firstAction_ = current_ - shownActions + 1;
    firstAction_ = std::clamp(firstAction_, 0, std::max(0, actionCount() - shownActions));
    // Stays off the screen unless the highlighted row is drawn below.
    cursor_ = CellRect{-1, -1, 0, 0};
    for (int i = 0; i < l.actionRows; ++i) {
        const int a = firstAction_ + i;
        if (a >= actionCount())
            break;
        const std::string label = a < static_cast<int>(actions_.size())
                                      ? actions_[static_cast<std::size_t>(a)].label
                                      : model_.quitLabel();
        // The highlighted action in reverse video and with a mark, which a terminal without
        // attributes (and a screen reader) still shows.
        const bool highlighted = a == current_;
        const std::u32string shown =
            U" " + visualOrder(fitted(fromUtf8(label), cols - 10), rtl) + U" ";
        const int at = rtl ? cols - 4 - cellWidth(shown) : 3;
        if (highlighted)
            grid.put(rtl ? cols - 3 : 2, l.actionTop + i, rtl ? U"<" : U">", kBold);
        grid.put(at, l.actionTop + i, shown, highlighted ? kReverse : kPlain);
        if (highlighted)
            cursor_ = CellRect{rtl ? cols - 5 : 4, l.actionTop + i, 1, 1};
    }
    if (firstAction_ > 0)
        grid.put(rtl ? 1 : cols - 2, l.actionTop, unicode_ ? U"▲" : U"^");
    if (firstAction_ + l.actionRows < actionCount())
        grid.put(rtl ? 1 : cols - 2, l.actionTop + l.actionRows - 1, unicode_ ? U"▼" : U"v");

    if (const ConsoleProgress p = model_.progress(); p.shown && l.progressRow > 0) {
        const int pct = std::clamp(p.perMille, 0, 1000) / 10;
        // Both values round down: 455 gives 45% and 9 filled cells, and the last cell fills only
        // at 1000.
        const int filled = std::clamp(p.perMille, 0, 1000) * kBarWidth / 1000;
        std::u32string bar = U"[";
        for (int i = 0; i < kBarWidth; ++i)
            bar += i < filled ? (unicode_ ? U'█' : U'#') : (unicode_ ? U'░' : U'.');
        bar += U"] " + fromUtf8(std::to_string(pct)) + U"%";
        const int barRow = l.progressRow + l.progressRows - 1;
        const auto lines = l.progressRows == 1 ? std::vector<std::u32string>{fromUtf8(p.label)}
                                               : wrap(fromUtf8(p.label), cols - 6);
        // The bar has the last row to itself when there are several, so three rows hold two lines
        // of label; further lines are dropped.
        for (int i = 0; i < l.progressRows - (l.progressRows > 1 ? 1 : 0) &&
                        i < static_cast<int>(lines.size());
             ++i) {
            const std::u32string line = visualOrder(lines[static_cast<std::size_t>(i)], rtl);
            grid.put(rtl ? cols - 4 - cellWidth(line) : 3, l.progressRow + i, line);
        }
        grid.put(rtl ? 2 : cols - 2 - cellWidth(bar), barRow, rtl ? visualOrder(bar, false) : bar);
    }
    if (!status_.empty()) {
        const auto lines = wrap(fromUtf8(status_), cols - 4);
        // Stops above the frame's bottom line, so a long status loses its later lines.
        for (int i = 0; i < static_cast<int>(lines.size()) && l.statusRow + i < rows - 2; ++i) {
            const std::u32string line =
                visualOrder(fitted(lines[static_cast<std::size_t>(i)], cols - 4), rtl);
            grid.put(rtl ? cols - 2 - cellWidth(line) : 2, l.statusRow + i, line, kBold);
        }
    }
    std::u32string keys = fromUtf8(texts_.consoleKeyLine);
    // Drops whole entries, which two blanks separate, from the end until the line fits. This comes
    // before visualOrder(), while the end of the string is still the last entry.
    while (cellWidth(keys) > cols && keys.rfind(U"  ") != std::u32string::npos)
        keys.erase(keys.rfind(U"  "));
    keys = visualOrder(fitted(keys, cols), rtl);
    grid.put(rtl ? cols - cellWidth(keys) : 0, rows - 1, keys, kDim);
    return grid;
}

// Brings each offset into range before moving it. If a larger window cut the limit from 27 to 10,
// one line up from a stored 27 gives 9 at once, rather than seeming to do nothing.
void ConsoleView::scrollBy(int lines, int columns) {
    const int maxScroll = std::max(0, lastTableLines_ - lastTableRows_);
    const int maxShift = std::max(0, lastTableWidth_ - lastTableCols_);
    scroll_ = std::clamp(std::min(scroll_, maxScroll) + lines, 0, maxScroll);
    shift_ = std::clamp(std::min(shift_, maxShift) + columns, 0, maxShift);
}

// The returned pointer leads into actions_, so it holds only until the next refresh(); a caller
// that needs the action longer must copy it.
const ConsoleAction* ConsoleView::key(const Key& key, bool& quit) {
    quit = false;
    const int last = static_cast<int>(actions_.size()); // the Quit line
    const bool rtl = model_.rightToLeft();
    // One line less than a full page, so a line of the old page stays in view.
    const int page = std::max(1, lastTableRows_ - 1);
    switch (key.code) {
    case KeyCode::Up:
    case KeyCode::BackTab:
        current_ = current_ == 0 ? last : current_ - 1;
        return nullptr;
    case KeyCode::Down:
    case KeyCode::Tab:
        current_ = current_ == last ? 0 : current_ + 1;
        return nullptr;
    case KeyCode::PageUp:
        scrollBy(-page, 0);
        return nullptr;
    case KeyCode::PageDown:
        scrollBy(page, 0);
        return nullptr;
    case KeyCode::Left:
        // The shift grows towards the end of the lines, which lies to the left on a right-to-left
        // screen.
        scrollBy(0, rtl ? 10 : -10);
        return nullptr;
    case KeyCode::Right:
        scrollBy(0, rtl ? -10 : 10);
        return nullptr;
    case KeyCode::Home:
        scroll_ = 0;
        shift_ = 0;
        return nullptr;
    case KeyCode::End:
        // Far more than a table's length; scrollBy() cuts it to the last page and leaves the
        // sideways shift alone.
        scrollBy(1 << 20, 0);
        return nullptr;
    case KeyCode::Function:
        if (key.number == 5)
            refresh();
        quit = key.number == 10;
        return nullptr;
    case KeyCode::Escape:
    case KeyCode::Interrupt:
        quit = true;
        return nullptr;
    case KeyCode::Char:
        if (key.ch == U'q' || key.ch == U'Q') {
            quit = true;
            return nullptr;
        }
        // Space falls through and acts as Enter; other characters do nothing.
        if (key.ch != U' ')
            return nullptr;
        [[fallthrough]];
    case KeyCode::Enter:
        // Covers the Quit line, which has no entry in actions_, and so also the empty list.
        if (current_ >= last) {
            quit = true;
            return nullptr;
        }
        return &actions_[static_cast<std::size_t>(current_)];
    default:
        return nullptr;
    }
}

} // namespace rw::terminal
