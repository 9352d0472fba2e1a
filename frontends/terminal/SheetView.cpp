/*
 * Lays out and draws a wizard sheet on a character grid, and turns keys and clicks into focus
 * moves and presses on the sheet. pageChanged() builds one widget per control of the active page
 * and keeps their first rectangles; relayout() starts from those each time, making room for long
 * texts and setting the page's scroll range. screen() places the sheet on the terminal and records
 * the origin and cursor, and click() needs that origin to map a terminal position back. key()
 * handles one key through keyOnPage(), then lays the page out again. The focus is one number: an
 * index into the widgets from zero up, or a wizard button's id below zero.
 */
#include "frontends/terminal/SheetView.h"

#include "frontends/terminal/CellRule.h"
#include "frontends/terminal/Text.h"
#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"

#include <algorithm>

namespace rw::terminal {

namespace {

constexpr int kBandRows = 4;      // title, subtitle on up to two lines, line
constexpr int kMaxBandRows = 6;   // a subtitle takes up to four lines from the page
constexpr int kWatermarkDu = 110; // the watermark's width in dialog units (165 px)
constexpr int kDefaultPageDu = 317;

// Edges that touch count as inside, so a control contains itself. A caller that compares controls
// of the same kind has to leave out the control itself.
bool contains(const res::ControlTemplate& outer, const res::ControlTemplate& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Puts `text` (logical order, '&' marking its mnemonic) at (col,row) with the mnemonic letter
// underlined; returns the cells used.
int putMarked(CellGrid& grid, int col, int row, const std::u32string& marked, bool rightToLeft,
              std::uint8_t look) {
    // The letter is looked for again in display order, because reordering for right-to-left text
    // can move it to another column than it had in the marked text.
    char32_t mnemonic = 0;
    const std::u32string shown = visualOrder(withoutMnemonic(marked, &mnemonic), rightToLeft);
    const int used = grid.put(col, row, shown, look);
    if (mnemonic != 0) {
        int at = 0;
        for (char32_t c : shown) {
            const char32_t lower =
                c < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c;
            if (lower == mnemonic) {
                grid.put(col + at, row, std::u32string(1, c), look | kUnderline);
                break;
            }
            // Counted in cells, not characters: a wide character before the mnemonic moves it by
            // two columns.
            at += cellWidth(c);
        }
    }
    return used;
}

} // namespace

// One size is chosen for all pages, so the sheet keeps its frame when a page turns. Pages without
// a layout do not count. A page with a band also needs the band's rows: with 20 rows for the
// tallest page without a band and 14 for the tallest with one, the body gets max(20, 4 + 14, 8) =
// 20 rows.
SheetView::SheetView(ui::Sheet& sheet, const PlatformTexts& texts, bool unicode)
    : sheet_(sheet), texts_(texts), unicode_(unicode) {
    int pageDu = 0, noBand = 0, band = 0;
    for (int i = 0; i < sheet.pageCount(); ++i) {
        const ui::Page* page = sheet.page(i);
        const res::DialogTemplate* layout = page != nullptr ? page->layout() : nullptr;
        if (layout == nullptr)
            continue;
        pageDu = std::max(pageDu, layout->width);
        if ((page->flags() & ui::PSP_HIDEHEADER) != 0)
            noBand = std::max(noBand, rowAt(layout->height));
        else
            band = std::max(band, rowAt(layout->height));
    }
    pageCols_ = columnAt(pageDu > 0 ? pageDu : kDefaultPageDu);
    bodyRows_ = std::max({noBand, band > 0 ? kBandRows + band : 0, 8});
    // Two columns are for the frame's sides. The four extra rows are the top edge, the separator,
    // the button row and the bottom edge: with 20 body rows the body is rows 1 to 20, the
    // separator 21, the buttons 22 and the bottom edge 23.
    width_ = pageCols_ + 2;
    height_ = bodyRows_ + 4;
}

bool SheetView::pageHasBand() const {
    const ui::Page* page = sheet_.activePage();
    return page != nullptr && (page->flags() & ui::PSP_HIDEHEADER) == 0;
}

bool SheetView::pageRightToLeft() const {
    const ui::Page* page = sheet_.activePage();
    return page != nullptr && (page->exStyle() & ui::WS_EX_LAYOUTRTL) != 0;
}

bool SheetView::sheetRightToLeft() const {
    return (sheet_.exStyle() & ui::WS_EX_LAYOUTRTL) != 0;
}

// In sheet rows: row 0 is the frame, the band follows, and its line lies on row bandRows_, so the
// page starts one row below that.
int SheetView::pageTop() const {
    return 1 + bandRows_;
}

// Maps page cells to sheet cells: one column in from the frame, and moved up by the rows scrolled
// away. Callers that draw on something other than the sheet shift the origin themselves.
DrawContext SheetView::pageContext() const {
    DrawContext ctx;
    ctx.glyphs = unicode_ ? &BoxGlyphs::unicode() : &BoxGlyphs::ascii();
    ctx.unicode = unicode_;
    ctx.rightToLeft = pageRightToLeft();
    ctx.originCol = 1;
    ctx.originRow = pageTop() - pageScroll_;
    return ctx;
}

// To be called whenever the active page changes, before the view draws or takes keys again: the
// widgets refer to the controls of the page they were built for. widgets_, groups_, layoutRects_
// and layoutLimits_ run parallel to the page's controls, with the same index in each.
void SheetView::pageChanged() {
    widgets_.clear();
    groups_.clear();
    layoutRects_.clear();
    layoutLimits_.clear();
    pageScroll_ = 0;
    // Starting values only; relayout() replaces both once the subtitle's lines and the texts' rows
    // are known.
    bandRows_ = pageHasBand() ? kBandRows : 0;
    contentRows_ = pageRows();
    ui::Page* page = sheet_.activePage();
    if (page == nullptr)
        return;
    const bool mirrored = pageRightToLeft();
    const int pageRows = bodyRows_ - (pageHasBand() ? kBandRows : 0);
    const auto& controls = page->controls();
    // All rectangles are worked out before the first widget is made, because a widget's grow limit
    // depends on the controls after it as well as on those before it.
    std::vector<CellRect> rects;
    for (const auto& c : controls) {
        const res::ControlTemplate& l = c->layout();
        CellRect r = cellRect(l.x, l.y, l.width, l.height);
        // Inside a group box: within its frame.
        for (const auto& g : controls) {
            if (g->kind() != res::ControlKind::Group || g.get() == c.get() ||
                !contains(g->layout(), l))
                continue;
            const CellRect gr =
                cellRect(g->layout().x, g->layout().y, g->layout().width, g->layout().height);
            // Rounding to cells can put a control on its group box's frame, so it is cut to the
            // inside. A box on rows 2 to 6 leaves rows 3 to 5 to its controls; at least one cell
            // remains even where the box has no inside.
            const int top = std::max(r.row, gr.row + 1);
            const int bottom = std::min(r.bottom(), gr.bottom() - 1);
            const int left = std::max(r.col, gr.col + 1);
            const int right = std::min(r.right(), gr.right() - 1);
            r = CellRect{left, top, std::max(1, right - left), std::max(1, bottom - top)};
        }
        // These two take a single row, whatever height the template gives; a combo's template
        // height commonly includes its opened list.
        if (c->kind() == res::ControlKind::Edit || c->kind() == res::ControlKind::Combo)
            r.height = 1;
        // First the column is brought onto the page, then the width is cut to what is left, so
        // that mirroring cannot give a negative column. Mirroring comes last, as the group boxes
        // above are compared unmirrored: on 70 columns, a control at 10 with width 20 moves to 70
        // - 30 = 40.
        r.col = std::clamp(r.col, 0, std::max(0, pageCols_ - 1));
        r.width = std::min(r.width, pageCols_ - r.col);
        if (mirrored)
            r.col = pageCols_ - r.right();
        rects.push_back(r);
    }
    int group = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        ui::Control& c = *controls[i];
        // A control with WS_GROUP opens a new group and belongs to it; those before the first such
        // control are group 0. canFocus() and radioStep() use the number to tell which radio
        // buttons belong together.
        if ((c.layout().style & res::WS_GROUP) != 0)
            ++group;
        groups_.push_back(group);
        const CellRect r = rects[i];
        std::unique_ptr<Widget> w;
        switch (c.kind()) {
        case res::ControlKind::Static:
            w = std::make_unique<StaticWidget>(c, r);
            break;
        case res::ControlKind::Group:
            w = std::make_unique<GroupWidget>(c, r);
            break;
        case res::ControlKind::Edit:
            w = std::make_unique<EditWidget>(c, r);
            break;
        case res::ControlKind::Combo:
            w = std::make_unique<ComboWidget>(c, r);
            break;
        case res::ControlKind::List:
            w = std::make_unique<ListWidget>(c, r);
            break;
        case res::ControlKind::Radio:
        case res::ControlKind::Check:
            w = std::make_unique<ChoiceWidget>(c, r);
            break;
        case res::ControlKind::Button: {
            // An icon button is labelled with the text of the group box it stands in.
            std::string label;
            // Where several boxes enclose the button, the last in the page's order gives the
            // label.
            for (const auto& g : controls)
                if (g->kind() == res::ControlKind::Group && contains(g->layout(), c.layout()))
                    label = g->text();
            w = std::make_unique<PushWidget>(c, r, label.empty() ? std::string("...") : label);
            break;
        }
        }
        // A text may run on downwards into rows no other control of its columns takes.
        int limit = pageRows;
        for (std::size_t j = 0; j < controls.size(); ++j) {
            if (j == i || !controls[j]->visible())
                continue;
            // A control on row 3 with a neighbour below it on row 6 gets the limit 6, so its text
            // may use rows 3 to 5. Controls that start on the same row or higher set no limit, and
            // an enclosing box sets its bottom frame row.
            const CellRect o = rects[j];
            if (o.right() <= r.col || o.col >= r.right())
                continue;
            if (controls[j]->kind() == res::ControlKind::Group &&
                contains(controls[j]->layout(), c.layout()))
                limit = std::min(limit, o.bottom() - 1);
            else if (o.row > r.row)
                limit = std::min(limit, o.row);
        }
        // The limit is never above the control's own bottom, even where a neighbour overlaps it.
        w->setGrowLimit(std::max(limit, r.bottom()));
        // Kept as the unmoved state that relayout() begins with on each call, so that shifts from
        // one call do not add up in the next.
        layoutRects_.push_back(r);
        layoutLimits_.push_back(w->growLimit());
        widgets_.push_back(std::move(w));
    }
    // The order matters: keepFocusInView() reads the rectangles and the scroll range that
    // relayout() sets, and the focus that focusFirst() chooses.
    relayout();
    focusFirst();
    keepFocusInView();
}

// Gives each shown text the rows it wants in three steps: insert rows where a text exceeds its
// room, take out blank rows while the page is too tall, and leave the rest to scrolling. It runs
// after every key, since a text or a control's visibility may have changed.
void SheetView::relayout() {
    const ui::Page* page = sheet_.activePage();
    bandRows_ = 0;
    if (page != nullptr && pageHasBand()) {
        const std::string& sub = page->headerSubtitle();
        const int lines =
            sub.empty() ? 0 : static_cast<int>(wrap(fromUtf8(sub), pageCols_ - 6).size());
        // Title and line take two rows, the subtitle the others: one line gives the minimum of 4,
        // three lines give 5, and five lines stop at 6, with the fifth not drawn. The wrap width
        // above has to equal the one in drawSheet(), or the band would be sized for other lines
        // than it shows.
        bandRows_ = std::clamp(2 + lines, kBandRows, kMaxBandRows);
    }
    const std::size_t n = widgets_.size();
    // Rows inserted below the rows a text may use, for the rest of its lines.
    std::vector<std::pair<int, int>> inserts; // at row, rows
    std::vector<int> wanted(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        Widget& w = *widgets_[i];
        // The first rectangle and limit go back before rowsWanted() is asked, so that the answer
        // does not build on rows moved by an earlier call.
        w.setRect(layoutRects_[i]);
        w.setGrowLimit(layoutLimits_[i]);
        if (!w.shown())
            continue;
        wanted[i] = w.rowsWanted();
        const CellRect& r = layoutRects_[i];
        // A text on row 3 with limit 6 has room for 3 rows. If it wants 5, two rows are inserted
        // at row 6, directly below the room it has.
        const int room = std::max(r.height, layoutLimits_[i] - r.row);
        if (wanted[i] > room)
            inserts.emplace_back(r.row + room, wanted[i] - room);
    }
    // With two rows inserted at row 6, a control that starts on row 6 moves to row 8.
    auto movedTop = [&inserts](int row) {
        for (const auto& [at, rows] : inserts)
            if (at <= row)
                row += rows;
        return row;
    };
    // Ends are exclusive, hence the strict comparison: with two rows inserted at row 6, a control
    // whose end is 6 stays as it is, while a box that ends at 9 encloses the new rows and now ends
    // at 11.
    auto movedEnd = [&inserts](int end) {
        int shifted = end;
        for (const auto& [at, rows] : inserts)
            if (at < end)
                shifted += rows;
        return shifted;
    };
    std::vector<int> top(n), end(n), limit(n);
    int total = pageRows();
    for (std::size_t i = 0; i < n; ++i) {
        const CellRect& r = layoutRects_[i];
        top[i] = movedTop(r.row);
        end[i] = movedEnd(r.bottom());
        // A limit equal to the insertion row is not moved by movedEnd(), so the wanted rows are
        // added here: the text on row 3 that wants 5 rows gets the limit 8 instead of 6.
        limit[i] = std::max(movedEnd(layoutLimits_[i]), top[i] + wanted[i]);
        // Hidden controls are moved along with the others but do not make the page taller.
        if (widgets_[i]->shown())
            total = std::max({total, end[i], top[i] + wanted[i]});
    }
    // Where the page now needs more rows than it has: blank rows go, the lower of two blank
    // rows first, so that what stood apart still stands apart.
    std::vector<bool> taken(static_cast<std::size_t>(total) + 1, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!widgets_[i]->shown())
            continue;
        // A box takes only its two frame rows; were its whole height taken, no blank row inside it
        // could be removed.
        if (widgets_[i]->control().kind() == res::ControlKind::Group) {
            taken[static_cast<std::size_t>(top[i])] = true;
            taken[static_cast<std::size_t>(std::max(top[i], end[i] - 1))] = true;
            continue;
        }
        for (int row = top[i]; row < std::max(end[i], top[i] + wanted[i]); ++row)
            taken[static_cast<std::size_t>(row)] = true;
    }
    std::vector<int> removed;
    // Going upwards, a row goes only if the row above it is blank too. Of the blank rows 7, 8 and
    // 9 below a text on row 6, rows 9 and 8 go and row 7 stays. The loop ends as soon as the page
    // fits.
    for (int row = total - 1; row > 0 && total - static_cast<int>(removed.size()) > pageRows();
         --row)
        if (!taken[static_cast<std::size_t>(row)] && !taken[static_cast<std::size_t>(row - 1)])
            removed.push_back(row);
    // Then any blank row, before the page has to scroll.
    for (int row = total - 1; row >= 0 && total - static_cast<int>(removed.size()) > pageRows();
         --row)
        if (!taken[static_cast<std::size_t>(row)] &&
            std::find(removed.begin(), removed.end(), row) == removed.end())
            removed.push_back(row);
    // A row's new number is its old one less the removed rows above it: with rows 5 and 6 gone,
    // row 8 becomes row 6.
    auto lessRemoved = [&removed](int row, bool inclusive) {
        int d = 0;
        for (int gone : removed)
            if (gone < row || (inclusive && gone == row))
                ++d;
        return row - d;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const int t = lessRemoved(top[i], false);
        // At least one row high, so that a widget never gets an empty or negative height.
        const int e = std::max(t + 1, lessRemoved(end[i], false));
        widgets_[i]->setRect(CellRect{layoutRects_[i].col, t, layoutRects_[i].width, e - t});
        widgets_[i]->setGrowLimit(std::max(e, lessRemoved(limit[i], false)));
    }
    // Not less than the rows in view, which keeps the upper bound of each scroll clamp at zero or
    // more; std::clamp needs its bounds in order.
    contentRows_ = std::max(pageRows(), total - static_cast<int>(removed.size()));
    pageScroll_ = std::clamp(pageScroll_, 0, contentRows_ - pageRows());
}

// Scrolls by as little as needed. With 10 rows in view from row 0, a control on row 12 gives the
// scroll position 13 - 10 = 3. For a control taller than the view the second test decides, and its
// lower end shows.
void SheetView::keepFocusInView() {
    if (focus_ < 0 || focus_ >= static_cast<int>(widgets_.size()))
        return;
    const CellRect& r = widgets_[static_cast<std::size_t>(focus_)]->rect();
    if (r.row < pageScroll_)
        pageScroll_ = r.row;
    if (r.bottom() > pageScroll_ + pageRows())
        pageScroll_ = r.bottom() - pageRows();
    pageScroll_ = std::clamp(pageScroll_, 0, contentRows_ - pageRows());
}

// The focus stays where it is, so scrolling can carry the focused control out of view until the
// focus next changes.
void SheetView::scrollPage(int rows) {
    pageScroll_ = std::clamp(pageScroll_ + rows, 0, contentRows_ - pageRows());
}

// Whether Tab stops here, which is narrower than focusable(): a radio button can hold the focus
// and still be no stop of its own.
bool SheetView::canFocus(int f) const {
    if (f >= 0) {
        if (f >= static_cast<int>(widgets_.size()) ||
            !widgets_[static_cast<std::size_t>(f)]->focusable())
            return false;
        const auto* choice =
            dynamic_cast<const ChoiceWidget*>(widgets_[static_cast<std::size_t>(f)].get());
        if (choice == nullptr || !choice->isRadio())
            return true;
        // In a group of radio buttons Tab stops at the checked one, or the first.
        const int group = groups_[static_cast<std::size_t>(f)];
        // Only radio buttons that can take the focus are counted. With three of them and the
        // second checked, the second is the only stop; with none checked, it is the first, so that
        // the group stays within reach of the keyboard.
        bool anyChecked = false;
        int first = -1;
        for (std::size_t j = 0; j < widgets_.size(); ++j) {
            const auto* other = dynamic_cast<const ChoiceWidget*>(widgets_[j].get());
            if (groups_[j] != group || other == nullptr || !other->isRadio() || !other->focusable())
                continue;
            if (first < 0)
                first = static_cast<int>(j);
            anyChecked = anyChecked || other->checked();
        }
        return anyChecked ? choice->checked() : f == first;
    }
    if (f == kBack)
        return sheet_.backEnabled();
    if (f == kNext)
        return sheet_.nextEnabled() || sheet_.finishShown();
    // Cancel can take the focus at any time, so focusOrder() has at least one entry and the
    // fallbacks to kCancel hold.
    return f == kCancel;
}

std::vector<int> SheetView::focusOrder() const {
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(widgets_.size()); ++i)
        if (canFocus(i))
            order.push_back(i);
    for (int b : {kBack, kNext, kCancel})
        if (canFocus(b))
            order.push_back(b);
    return order;
}

void SheetView::moveFocus(int step) {
    const std::vector<int> order = focusOrder();
    if (order.empty())
        return;
    auto at = std::find(order.begin(), order.end(), focus_);
    // A focus that is no longer a stop starts just outside the list: forwards from -1 to the first
    // entry, backwards from 0 round to the last.
    int index = at == order.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - order.begin());
    const int n = static_cast<int>(order.size());
    // The remainder of a negative number is negative in C++, so n is added: with five stops, one
    // step back from 0 gives (-1 + 5) % 5 = 4.
    index = ((index + step) % n + n) % n;
    focus_ = order[static_cast<std::size_t>(index)];
    if (focus_ >= 0)
        if (auto* edit =
                dynamic_cast<EditWidget*>(widgets_[static_cast<std::size_t>(focus_)].get()))
            edit->cursorToEnd();
}

// Called after whatever may have disabled or hidden the focused control. A lost wizard button
// passes the focus to Next, or to Cancel where Next cannot take it; a lost page control is not
// among the stops, so moveFocus(1) goes to the first one.
void SheetView::fixFocus() {
    if (focus_ >= 0 && focus_ < static_cast<int>(widgets_.size()) &&
        widgets_[static_cast<std::size_t>(focus_)]->focusable())
        return; // a radio button just left unchecked keeps the focus it has
    if (focus_ < 0 && canFocus(focus_))
        return;
    if (focus_ == kNext || focus_ == kBack) {
        focus_ = canFocus(kNext) ? kNext : kCancel;
        return;
    }
    moveFocus(1);
}

// The first control of the page that is a stop; a page without one starts on Next, so that Enter
// goes on.
void SheetView::focusFirst() {
    for (int i = 0; i < static_cast<int>(widgets_.size()); ++i)
        if (canFocus(i)) {
            focus_ = i;
            if (auto* edit = dynamic_cast<EditWidget*>(widgets_[static_cast<std::size_t>(i)].get()))
                edit->cursorToEnd();
            return;
        }
    focus_ = canFocus(kNext) ? kNext : kCancel;
}

// Worked out from the sheet's state on each call, so drawing, clicks, mnemonics and the cursor
// agree on the places and on what is enabled. Finish stands in for Next under the same id, so a
// focus on that button survives the change.
std::vector<SheetView::ButtonSlot> SheetView::buttons() const {
    std::vector<ButtonSlot> slots;
    auto slot = [&](int id, const std::string& text, bool enabled) {
        char32_t m = 0;
        const std::u32string t = fromUtf8(text);
        withoutMnemonic(t, &m);
        slots.push_back(ButtonSlot{id, t, m, enabled, {}});
    };
    slot(kBack, texts_.back, sheet_.backEnabled());
    if (sheet_.finishShown())
        slot(kNext, texts_.finish, true);
    else
        slot(kNext, texts_.next, sheet_.nextEnabled());
    slot(kCancel, texts_.cancel, true);
    // Left to right: Back, Next or Finish, a gap, Cancel at the right edge; mirrored on a
    // right-to-left sheet.
    const int row = bodyRows_ + 2;
    std::vector<int> widths;
    // Four cells more than the text, for the brackets and blanks that drawSheet() puts round it.
    for (const auto& s : slots)
        widths.push_back(cellWidth(withoutMnemonic(s.text)) + 4);
    const bool rtl = sheetRightToLeft();
    // Placed from the right, one blank column in from the frame. On a sheet 72 wide, a Cancel of 6
    // letters is 10 cells wide and starts at 70 - 10 = 60; two cells of gap follow, and a Next of
    // 10 cells starts at 48.
    int col = width_ - 2;
    for (int i = static_cast<int>(slots.size()) - 1; i >= 0; --i) {
        const auto k = static_cast<std::size_t>(i);
        col -= widths[k];
        slots[k].rect = CellRect{col, row, widths[k], 1};
        col -= (slots[k].id == kCancel) ? 2 : 1;
    }
    // Mirrored about the sheet's middle: the Cancel from 60 to 70 on 72 columns then starts at 72
    // - 70 = 2.
    if (rtl)
        for (auto& s : slots)
            s.rect.col = width_ - s.rect.right();
    return slots;
}

void SheetView::draw(CellGrid& grid) const {
    drawSheet(grid, true);
}

// The order of drawing counts, as later parts cover earlier ones: frame and title, band or
// watermark panel, page, scroll marks, buttons, then an open list. Without withList the caller
// draws the list, for which the sheet's own grid may be too small.
void SheetView::drawSheet(CellGrid& grid, bool withList) const {
    const BoxGlyphs& g = unicode_ ? BoxGlyphs::unicode() : BoxGlyphs::ascii();
    const bool rtl = sheetRightToLeft();
    grid.fill(CellRect{0, 0, width_, height_}, U' ', kPlain);
    grid.box(CellRect{0, 0, width_, height_}, g);
    const ui::Page* page = sheet_.activePage();
    // The window title: the page's title, the sheet's caption while it has none.
    const std::string title =
        page != nullptr && !page->title().empty() ? page->title() : sheet_.caption();
    // Cut to six cells less than the sheet, so that with its two blanks the title still leaves
    // some of the top edge on both sides.
    const std::u32string shownTitle =
        U" " + visualOrder(fitted(fromUtf8(title), width_ - 6), rtl) + U" ";
    grid.put((width_ - cellWidth(shownTitle)) / 2, 0, shownTitle, kBold);

    if (pageHasBand()) {
        const int inner = pageCols_ - 4;
        const std::u32string head = visualOrder(fitted(fromUtf8(page->headerTitle()), inner), rtl);
        grid.put(rtl ? width_ - 3 - cellWidth(head) : 3, 1, head, kBold);
        const auto sub = wrap(fromUtf8(page->headerSubtitle()), inner - 2);
        // The first row of the band is the title and its last the line, so bandRows_ - 2 rows are
        // left for the subtitle.
        for (int i = 0; i < bandRows_ - 2 && i < static_cast<int>(sub.size()); ++i) {
            const std::u32string line =
                visualOrder(fitted(sub[static_cast<std::size_t>(i)], inner - 2), rtl);
            grid.put(rtl ? width_ - 5 - cellWidth(line) : 5, 2 + i, line);
        }
        const int line = bandRows_;
        grid.horizontalLine(1, line, pageCols_, g);
        grid.put(0, line, std::u32string(1, g.teeLeft));
        grid.put(width_ - 1, line, std::u32string(1, g.teeRight));
    } else if (page != nullptr) {
        // The watermark's place: a plain panel at the side the layout keeps free for it.
        const int w = columnAt(kWatermarkDu);
        grid.fill(CellRect{pageRightToLeft() ? width_ - 1 - w : 1, 1, w, bodyRows_}, U' ',
                  kReverse);
    }

    // The page in a grid of its whole height, of which the rows in view are copied.
    CellGrid pageGrid(width_, contentRows_);
    DrawContext pageCtx = pageContext();
    // The page's grid begins with the page's own row 0; the scroll position comes in only when the
    // rows are copied below.
    pageCtx.originRow = 0;
    // Group boxes are drawn in the first pass and all other controls in the second, so that a
    // frame cannot cover the controls inside it.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < widgets_.size(); ++i) {
            const bool isGroup = widgets_[i]->control().kind() == res::ControlKind::Group;
            if ((pass == 0) == isGroup)
                widgets_[i]->draw(pageGrid, pageCtx, static_cast<int>(i) == focus_);
        }
    const int top = pageTop();
    for (int r = 0; r < pageRows(); ++r)
        for (int c = 1; c < width_ - 1; ++c) {
            const Cell& cell = pageGrid.at(c, pageScroll_ + r);
            // Plain blanks are not copied, so the watermark panel drawn before stays visible
            // wherever the page has nothing.
            if (cell.ch != U' ' || cell.look != kPlain || cell.continuation)
                grid.put(c, top + r, std::u32string(1, cell.continuation ? U' ' : cell.ch),
                         cell.look);
        }
    if (pageScrolls()) {
        // Where the page goes on above or below the rows in view.
        const int col = pageRightToLeft() ? 1 : width_ - 2;
        if (pageScroll_ > 0)
            grid.put(col, top, unicode_ ? U"▲" : U"^", kReverse);
        if (pageScroll_ + pageRows() < contentRows_)
            grid.put(col, top + pageRows() - 1, unicode_ ? U"▼" : U"v", kReverse);
    }
    const DrawContext ctx = pageContext();

    const int sep = bodyRows_ + 1;
    grid.horizontalLine(1, sep, pageCols_, g);
    grid.put(0, sep, std::u32string(1, g.teeLeft));
    grid.put(width_ - 1, sep, std::u32string(1, g.teeRight));
    for (const auto& s : buttons()) {
        std::uint8_t look = s.enabled ? kPlain : kDim;
        if (s.id == focus_)
            look |= kReverse;
        if (s.id == kNext && s.enabled)
            look |= kDefaultButton;
        // A button that cannot be pressed has no brackets, so that it is told apart where the
        // terminal cannot dim (and in a screen's text).
        grid.put(s.rect.col, s.rect.row, s.enabled ? U"[ " : U"  ", look);
        const int used = putMarked(grid, s.rect.col + 2, s.rect.row, s.text, rtl, look);
        grid.put(s.rect.col + 2 + used, s.rect.row, s.enabled ? U" ]" : U"  ", look);
    }
    if (ComboWidget* combo = openCombo(); combo != nullptr && withList) {
        DrawContext listCtx = ctx;
        combo->drawList(grid, listCtx);
    }
}

// The focused part in sheet cells, which screen() uses to keep it in view when the sheet is larger
// than the terminal.
CellRect SheetView::focusRect() const {
    if (focus_ >= 0 && focus_ < static_cast<int>(widgets_.size())) {
        CellRect r = widgets_[static_cast<std::size_t>(focus_)]->rect();
        r.col += 1;
        r.row += pageTop() - pageScroll_;
        return r;
    }
    for (const auto& s : buttons())
        if (s.id == focus_)
            return s.rect;
    return CellRect{0, 0, 1, 1};
}

// Besides returning the picture it stores originCol_, originRow_, viewTop_ and cursor_, although
// it is const. click() reads the first three, so a click is understood by the screen drawn last.
CellGrid SheetView::screen(int cols, int rows) const {
    CellGrid grid(cols, rows);
    CellGrid sheet(width_, height_);
    drawSheet(sheet, false); // an open list is drawn over the whole screen below
    // The terminal's last row belongs to the key line, which is also why the size in the message
    // below is one row more than the sheet's height.
    const int avail = std::max(1, rows - 1);
    const bool fits = width_ <= cols && height_ <= avail;
    int top = 0, usable = avail;
    if (!fits) {
        std::string text = texts_.tooSmall;
        const std::string size = std::to_string(width_) + "x" + std::to_string(height_ + 1);
        if (const auto at = text.find("{size}"); at != std::string::npos)
            text.replace(at, 6, size);
        grid.put(0, 0, visualOrder(fitted(fromUtf8(text), cols), sheetRightToLeft()), kReverse);
        top = 1;
        usable = std::max(1, avail - 1);
    }
    // Centred when it fits; else scrolled so that the focused control is in view.
    auto place = [](int size, int room, int focusStart, int focusSize) {
        if (size <= room)
            return (room - size) / 2;
        // The middle of the focused part goes to the middle of the room, within the sheet's ends.
        // For a size of 30, room for 20 and a focus at 25, the offset 25 - 10 = 15 is cut to 10,
        // so the sheet starts at -10.
        int offset = focusStart + focusSize / 2 - room / 2;
        offset = std::clamp(offset, 0, size - room);
        // A focused part larger than the room is shown from its start, not from its middle.
        if (focusStart < offset)
            offset = focusStart;
        return -offset;
    };
    const CellRect f = focusRect();
    originCol_ = place(width_, cols, f.col, f.width);
    originRow_ = top + place(height_, usable, f.row, f.height);
    // The sheet and an open list go through a grid of the usable rows, which keeps them off the
    // message above and the key line below. Rows in this grid are counted without the message row,
    // hence the subtractions of top.
    CellGrid view(cols, usable);
    view.blit(sheet, originCol_, originRow_ - top);
    viewTop_ = top;
    if (ComboWidget* combo = openCombo()) {
        DrawContext listCtx = pageContext();
        listCtx.originCol += originCol_;
        listCtx.originRow += originRow_ - top;
        combo->drawList(view, listCtx);
    }
    grid.blit(view, 0, top);
    // The key line loses its last items (two blanks apart) until it fits.
    std::u32string keys = fromUtf8(keyLine());
    // The items at the end go first, so keyLine() puts the ones needed most at the front. A single
    // item too wide for the terminal has no separator left to cut at and is shortened by fitted().
    while (cellWidth(keys) > cols && keys.rfind(U"  ") != std::u32string::npos)
        keys.erase(keys.rfind(U"  "));
    keys = fitted(keys, cols);
    grid.put(sheetRightToLeft() ? cols - cellWidth(keys) : 0, rows - 1,
             visualOrder(keys, sheetRightToLeft()), kDim);

    // A negative column means a hidden cursor. It stays so while a list is open over a focused
    // control, and when the focused place lies outside the usable rows or columns.
    cursor_ = CellRect{-1, -1, 0, 0};
    if (focus_ >= 0 && focus_ < static_cast<int>(widgets_.size()) && openCombo() == nullptr) {
        DrawContext ctx = pageContext();
        ctx.originCol += originCol_;
        ctx.originRow += originRow_;
        const CellRect c = widgets_[static_cast<std::size_t>(focus_)]->cursor(ctx);
        if (c.col >= 0 && c.col < cols && c.row >= top && c.row < top + usable)
            cursor_ = c;
    }
    // On a wizard button: on its text.
    for (const auto& b : buttons())
        if (b.id == focus_) {
            const CellRect c{originCol_ + b.rect.col + 2, originRow_ + b.rect.row, 1, 1};
            if (c.col >= 0 && c.col < cols && c.row >= top && c.row < top + usable)
                cursor_ = c;
        }
    return grid;
}

std::string SheetView::keyLine() const {
    // What the keys do now: Enter presses a focused button, else the default button; F6 is
    // named only where Enter does something else; F5 only while Back can be pressed.
    std::vector<std::string> parts{texts_.keyMove};
    const Widget* w = focus_ >= 0 && focus_ < static_cast<int>(widgets_.size())
                          ? widgets_[static_cast<std::size_t>(focus_)].get()
                          : nullptr;
    const bool edit = w != nullptr && dynamic_cast<const EditWidget*>(w) != nullptr;
    const bool pushButton = w != nullptr && w->takesEnter();
    // Edit fields, lists and controls that take Enter get no hint for choosing.
    if (w != nullptr && !edit && !pushButton && dynamic_cast<const ListWidget*>(w) == nullptr)
        parts.push_back(texts_.keyChoose);
    const std::string next = plainButtonText(sheet_.finishShown() ? texts_.finish : texts_.next);
    const bool canGoOn = sheet_.nextEnabled() || sheet_.finishShown();
    std::string enter;
    if (pushButton)
        enter = texts_.keyPress;
    else if (focus_ == kBack)
        enter = plainButtonText(texts_.back);
    else if (focus_ == kCancel)
        enter = plainButtonText(texts_.cancel);
    else if (canGoOn)
        enter = next;
    if (!enter.empty())
        parts.push_back(withText(texts_.keyEnter, enter));
    if (sheet_.backEnabled())
        parts.push_back(withText(texts_.keyBack, plainButtonText(texts_.back)));
    // Left out where Enter already does the same. In an edit field with Next enabled the line
    // names Next once, for Enter; with the focus on Back it names Back for Enter and Next for its
    // own key.
    if (canGoOn && enter != next)
        parts.push_back(withText(texts_.keyNext, next));
    parts.push_back(withText(texts_.keyCancel, plainButtonText(texts_.cancel)));
    std::string line;
    for (const std::string& p : parts)
        line += (line.empty() ? "" : "  ") + p;
    return line;
}

// While a combo's list is open it takes keys and clicks before anything else on the sheet, so
// keyOnPage() and click() ask here first.
ComboWidget* SheetView::openCombo() const {
    for (const auto& w : widgets_)
        if (auto* combo = dynamic_cast<ComboWidget*>(w.get()); combo != nullptr && combo->isOpen())
            return combo;
    return nullptr;
}

// Passes the press on without asking whether the button is enabled; click() and mnemonicKey()
// check that before they call, while the function keys and Enter do not.
void SheetView::pressButton(int id) {
    if (id == kBack)
        sheet_.pressBack();
    else if (id == kNext)
        sheet_.finishShown() ? sheet_.pressFinish() : sheet_.pressNext();
    else if (id == kCancel)
        sheet_.pressCancel();
}

void SheetView::pressDefault() {
    pressButton(kNext);
}

// Wizard buttons come before the page's controls, and among those the first match in page order
// wins. Only ASCII letters are lowered before the comparison; others have to match as they are.
// Returns false when nothing took the letter.
bool SheetView::mnemonicKey(char32_t ch) {
    const char32_t lower =
        ch < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(ch))) : ch;
    for (const auto& s : buttons())
        if (s.mnemonic == lower && s.enabled) {
            focus_ = s.id;
            pressButton(s.id);
            return true;
        }
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
        Widget& w = *widgets_[i];
        if (!w.shown() || !w.control().enabled() || w.mnemonic() != lower)
            continue;
        if (w.control().kind() == res::ControlKind::Static ||
            w.control().kind() == res::ControlKind::Group) {
            // A label's mnemonic reaches the next control that takes the focus.
            for (std::size_t j = i + 1; j < widgets_.size(); ++j)
                if (widgets_[j]->focusable()) {
                    focus_ = static_cast<int>(j);
                    return true;
                }
            continue;
        }
        if (!w.focusable())
            continue;
        focus_ = static_cast<int>(i);
        w.activate(sheet_);
        return true;
    }
    return false;
}

// Moves to the next radio button of the same group, passing over other controls and going round
// the page's ends, and chooses it at once. With five widgets, the focus on 1 and a step of -1, it
// tries 0, then 4, 3 and 2. A group's only radio button stays as it is.
void SheetView::radioStep(int step) {
    if (focus_ < 0)
        return;
    const int group = groups_[static_cast<std::size_t>(focus_)];
    const int n = static_cast<int>(widgets_.size());
    for (int k = 1; k < n; ++k) {
        const int j = ((focus_ + step * k) % n + n) % n;
        auto* other = dynamic_cast<ChoiceWidget*>(widgets_[static_cast<std::size_t>(j)].get());
        if (groups_[static_cast<std::size_t>(j)] != group || other == nullptr ||
            !other->isRadio() || !other->focusable())
            continue;
        focus_ = j;
        other->activate(sheet_);
        return;
    }
}

void SheetView::click(int col, int row) {
    // From terminal to sheet cells. With the origin at column 3 and row 1, a click at (10,8) is
    // (7,7) on the sheet; with the page's top at 5 and two rows scrolled away, that is column 6
    // and row 7 - 5 + 2 = 4 of the page.
    const int c = col - originCol_, r = row - originRow_;
    if (ComboWidget* combo = openCombo()) {
        // A click on an item of the open list chooses it; anywhere else closes the list.
        if (const auto item = combo->itemAt(col, row - viewTop_))
            combo->choose(*item, sheet_);
        else
            combo->listKey(Key{KeyCode::Escape}, sheet_);
        return;
    }
    for (const auto& s : buttons())
        if (s.rect.contains(c, r)) {
            if (s.enabled) {
                focus_ = s.id;
                pressButton(s.id);
            }
            return;
        }
    const int pc = c - 1, pr = r - pageTop() + pageScroll_;
    // Without this test, a click on the band or the separator could hit a control that is scrolled
    // out of view behind it.
    if (r < pageTop() || r >= pageTop() + pageRows())
        return;
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
        Widget& w = *widgets_[i];
        if (!w.focusable() || !w.rect().contains(pc, pr))
            continue;
        focus_ = static_cast<int>(i);
        // An edit field and a list only take the focus from a click; other controls are activated
        // by it as well.
        if (auto* edit = dynamic_cast<EditWidget*>(&w))
            edit->cursorToEnd();
        else if (dynamic_cast<ListWidget*>(&w) == nullptr)
            w.activate(sheet_);
        return;
    }
}

void SheetView::key(const Key& key) {
    const int before = focus_;
    keyOnPage(key);
    // A key may have changed a text or shown a control (a turned page is laid out anew by
    // pageChanged).
    relayout();
    // Only when the focus has moved: otherwise PageUp and PageDown would be undone at once
    // whenever they scroll the focused control out of view.
    if (focus_ != before)
        keepFocusInView();
}

bool SheetView::scrollKey(const Key& key) {
    if (!pageScrolls() || (key.code != KeyCode::PageUp && key.code != KeyCode::PageDown))
        return false;
    // One row less than the view, so that a row seen before remains as a guide. The key counts as
    // taken even when the page is already at its end.
    const int step = std::max(1, pageRows() - 1);
    scrollPage(key.code == KeyCode::PageUp ? -step : step);
    return true;
}

// Keys are offered in a fixed order: an open list, the keys that work anywhere on the sheet, the
// focused control, scrolling, and last Enter as the default button or a letter as a mnemonic.
// Moving a step up would take keys from the controls that now see them first.
void SheetView::keyOnPage(const Key& key) {
    if (ComboWidget* combo = openCombo()) {
        // An interrupt closes nothing but the wizard's question of going on: the list gets the key
        // and the sheet is cancelled too, while Escape reaches only the list.
        if (key.code == KeyCode::Interrupt) {
            combo->listKey(key, sheet_);
            sheet_.pressCancel();
            return;
        }
        if (key.code == KeyCode::Click)
            click(key.col, key.row);
        else
            combo->listKey(key, sheet_);
        fixFocus();
        return;
    }
    switch (key.code) {
    case KeyCode::Interrupt:
    case KeyCode::Escape:
        sheet_.pressCancel();
        return;
    case KeyCode::Function:
        if (key.number == 5) {
            pressButton(kBack);
            return;
        }
        if (key.number == 6) {
            pressButton(kNext);
            return;
        }
        if (key.number == 10) {
            sheet_.pressCancel();
            return;
        }
        break;
    case KeyCode::Alt:
        mnemonicKey(key.ch);
        fixFocus();
        return;
    case KeyCode::Tab:
        moveFocus(1);
        return;
    case KeyCode::BackTab:
        moveFocus(-1);
        return;
    case KeyCode::Click:
        click(key.col, key.row);
        fixFocus();
        return;
    case KeyCode::Resize:
    case KeyCode::None:
        return;
    default:
        break;
    }
    if (focus_ >= 0 && focus_ < static_cast<int>(widgets_.size())) {
        Widget& w = *widgets_[static_cast<std::size_t>(focus_)];
        auto* choice = dynamic_cast<ChoiceWidget*>(&w);
        const bool isEdit = dynamic_cast<EditWidget*>(&w) != nullptr;
        // Space activates everything but edit fields and combos, which get it through key() below;
        // in an edit field it is text.
        if (key.code == KeyCode::Enter && w.takesEnter()) {
            w.activate(sheet_);
        } else if (key.code == KeyCode::Char && key.ch == U' ' && !isEdit &&
                   dynamic_cast<ComboWidget*>(&w) == nullptr) {
            w.activate(sheet_);
        } else if (choice != nullptr && choice->isRadio() &&
                   (key.code == KeyCode::Up || key.code == KeyCode::Down ||
                    key.code == KeyCode::Left || key.code == KeyCode::Right)) {
            int step = key.code == KeyCode::Up || key.code == KeyCode::Left ? -1 : 1;
            // On a mirrored page Left and Right follow what is seen, so Left steps forwards there;
            // Up and Down keep their sense.
            if (pageRightToLeft() && (key.code == KeyCode::Left || key.code == KeyCode::Right))
                step = -step;
            radioStep(step);
        } else if (w.key(key, sheet_)) {
            // taken
        } else if (scrollKey(key)) {
            // the page scrolled
        } else if (key.code == KeyCode::Enter) {
            pressDefault();
        } else if (key.code == KeyCode::Char && !isEdit) {
            mnemonicKey(key.ch);
        }
        fixFocus();
        return;
    }
    // The focus is on a wizard button.
    if (scrollKey(key)) {
        // the page scrolled
    } else if (key.code == KeyCode::Enter || (key.code == KeyCode::Char && key.ch == U' ')) {
        pressButton(focus_);
    } else if (key.code == KeyCode::Left || key.code == KeyCode::Right || key.code == KeyCode::Up ||
               key.code == KeyCode::Down) {
        // The inequality turns the direction round for Left and Right on a right-to-left sheet:
        // Right gives true != true, which is backwards, while Down gives true != false and still
        // goes forwards.
        const bool forward =
            (key.code == KeyCode::Right || key.code == KeyCode::Down) !=
            (sheetRightToLeft() && (key.code == KeyCode::Left || key.code == KeyCode::Right));
        std::vector<int> order;
        for (int b : {kBack, kNext, kCancel})
            if (canFocus(b))
                order.push_back(b);
        auto at = std::find(order.begin(), order.end(), focus_);
        if (at != order.end()) {
            // Unlike Tab, the arrows stop at the first and last button that can take the focus and
            // do not leave the button row.
            const int i = static_cast<int>(at - order.begin()) + (forward ? 1 : -1);
            if (i >= 0 && i < static_cast<int>(order.size()))
                focus_ = order[static_cast<std::size_t>(i)];
        }
    } else if (key.code == KeyCode::Char) {
        mnemonicKey(key.ch);
    }
    // A press may have disabled the button that has the focus, for instance when the sheet's state
    // changed with it.
    fixFocus();
}

} // namespace rw::terminal
