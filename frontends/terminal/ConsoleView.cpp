/*
 * Draws the console's screen from table lines and actions kept from the model, and turns keys into
 * moves, a chosen action or the wish to leave. refresh() fills that copy, screen() only reads it,
 * and key() changes the selection and the scrolling, so a new screen() is needed to show what a
 * key did. A current_ equal to the number of actions means the Quit line, in drawing and in keys
 * alike. key() runs no wizard; it hands the action to its caller.
 */
#include "frontends/terminal/ConsoleView.h"

#include "frontends/terminal/Text.h"

#include <algorithm>

namespace rw::terminal {

ConsoleView::ConsoleView(ConsoleModel& model, bool unicode) : model_(model), unicode_(unicode) {
    refresh();
}

void ConsoleView::refresh() {
    table_ = model_.tableLines();
    actions_ = model_.actions();
    // The upper bound is the size itself, not size - 1, because Quit follows the last action. A
    // shorter list pulls the selection back to Quit at most.
    current_ = std::clamp(current_, 0, std::max(0, static_cast<int>(actions_.size())));
}

CellGrid ConsoleView::screen(int cols, int rows) const {
    CellGrid grid(cols, rows);
    const BoxGlyphs& g = unicode_ ? BoxGlyphs::unicode() : BoxGlyphs::ascii();
    grid.box(CellRect{0, 0, cols, rows - 1}, g);
    const std::u32string title = U" " + fitted(fromUtf8(model_.title()), cols - 6) + U" ";
    grid.put((cols - cellWidth(title)) / 2, 0, title, kBold);
    // The actions (and Quit) at the bottom, the table above them, scrolled with PgUp/PgDn.
    const int actionRows = static_cast<int>(actions_.size()) + 1;
    // Counted up from the bottom: help line, border, status line, then the actions. With 24 rows
    // and 3 actions, actionRows is 4 and actionTop 17; the table gets rows 1 to 15, the dividing
    // line row 16, the status row 21.
    const int actionTop = std::max(2, rows - 3 - actionRows);
    const int tableRows = std::max(0, actionTop - 2);
    for (int i = 0; i < tableRows; ++i) {
        const int line = scroll_ + i;
        if (line >= static_cast<int>(table_.size()))
            break;
        const std::u32string text = fromUtf8(table_[static_cast<std::size_t>(line)]);
        // shift_ has no upper limit, so it is cut to the text's length; substr would throw on a
        // start past the end.
        grid.put(
            1, 1 + i,
            fitted(text.substr(std::min(text.size(), static_cast<std::size_t>(shift_))), cols - 2));
    }
    grid.horizontalLine(1, actionTop - 1, cols - 2, g);
    grid.put(0, actionTop - 1, std::u32string(1, g.teeLeft));
    grid.put(cols - 1, actionTop - 1, std::u32string(1, g.teeRight));
    for (int i = 0; i < actionRows && actionTop + i < rows - 2; ++i) {
        const std::string label = i < static_cast<int>(actions_.size())
                                      ? actions_[static_cast<std::size_t>(i)].label
                                      : std::string("Quit");
        const std::uint8_t look = i == current_ ? kReverse : kPlain;
        grid.put(2, actionTop + i, fitted(U" " + fromUtf8(label) + U" ", cols - 4), look);
    }
    if (!status_.empty())
        grid.put(2, rows - 3, fitted(fromUtf8(status_), cols - 4), kBold);
    grid.put(0, rows - 1,
             fitted(U"Up/Down: choose  Enter: run  PgUp/PgDn/Left/Right: scroll the table  "
                    U"F5: refresh  q: quit",
                    cols),
             kDim);
    return grid;
}

// The returned pointer points into actions_ and is good only until the next refresh() replaces the
// list; copy the action if it is needed longer. Null means there is nothing to run, whether or not
// `quit` is set.
const ConsoleAction* ConsoleView::key(const Key& key, bool& quit) {
    quit = false;
    const int last = static_cast<int>(actions_.size()); // the Quit line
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
        scroll_ = std::max(0, scroll_ - 5);
        return nullptr;
    case KeyCode::PageDown:
        // Scrolling stops with the table's last line at the top; an empty table stays at 0.
        scroll_ = std::min(std::max(0, static_cast<int>(table_.size()) - 1), scroll_ + 5);
        return nullptr;
    case KeyCode::Left:
        shift_ = std::max(0, shift_ - 10);
        return nullptr;
    case KeyCode::Right:
        shift_ += 10;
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
        if (key.ch != U' ')
            return nullptr;
        [[fallthrough]];
    case KeyCode::Enter:
        if (current_ == last) {
            quit = true;
            return nullptr;
        }
        return &actions_[static_cast<std::size_t>(current_)];
    default:
        return nullptr;
    }
}

} // namespace rw::terminal
