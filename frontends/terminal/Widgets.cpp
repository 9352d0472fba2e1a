/*
 * Draws static texts, group boxes, radio buttons, check boxes and push buttons into the cell grid,
 * and passes their activation on to the sheet as a click. A label goes from the control's UTF-8
 * text through mnemonic removal and wrapping or fitting, and is reordered for right-to-left
 * display just before it is put into the grid. Text and state are read from the control on each
 * draw, so the widgets hold little more than their place. A widget's rowsWanted must wrap at the
 * same width as its draw, or the rows asked for would not match the rows drawn.
 */
#include "frontends/terminal/Widgets.h"

#include "frontends/terminal/Text.h"
#include "platform/resources/ResourceTypes.h"

#include <algorithm>

namespace rw::terminal {

namespace {

// 700 is the usual weight of bold on the font scale of 100 to 900; a control without a font counts
// as not bold.
bool isBold(const ui::Control& c) {
    return c.font() != nullptr && c.font()->weight >= 700;
}

} // namespace

// The limit starts at the rect's own bottom, so a text cannot run on below it until setGrowLimit
// allows more. setRect does not move the limit along.
Widget::Widget(ui::Control& control, CellRect rect)
    : control_(control), rect_(rect), growLimit_(rect.bottom()) {}

Widget::~Widget() = default;

bool Widget::focusable() const {
    return control_.visible() && control_.enabled() &&
           (control_.layout().style & res::WS_TABSTOP) != 0;
}

char32_t Widget::mnemonic() const {
    char32_t m = 0;
    withoutMnemonic(fromUtf8(control_.text()), &m);
    return m;
}

CellRect Widget::cursor(const DrawContext& ctx) const {
    const CellRect r = placed(ctx);
    return CellRect{ctx.rightToLeft ? r.right() - 1 : r.col + 1, r.row, 1, 1};
}

// The rect's height is the least a text gets, the grow limit the most beyond it: at row 5 with
// height 2 and limit 9, a text of 6 lines may use max(2, min(6, 4)) = 4 rows.
int Widget::textRows(int lines) const {
    return std::max(rect_.height, std::min(lines, growLimit_ - rect_.row));
}

CellRect Widget::placed(const DrawContext& ctx) const {
    return CellRect{rect_.col + ctx.originCol, rect_.row + ctx.originRow, rect_.width,
                    rect_.height};
}

void Widget::drawLines(CellGrid& grid, const DrawContext& ctx,
                       const std::vector<std::u32string>& lines, int col, int row, int width,
                       int rows, int align, std::uint8_t look) {
    for (int i = 0; i < rows && i < static_cast<int>(lines.size()); ++i) {
        // Cut first, reorder second: a right-to-left line has its beginning at the right end once
        // reordered, and cutting then would lose the beginning instead of the end.
        const std::u32string shown =
            visualOrder(fitted(lines[static_cast<std::size_t>(i)], width), ctx.rightToLeft);
        const int w = cellWidth(shown);
        int at = col;
        if (align == 1)
            at = col + (width - w) / 2;
        else if (align == 2)
            at = col + width - w;
        grid.put(at, row + i, shown, look, width);
    }
}

void StaticWidget::draw(CellGrid& grid, const DrawContext& ctx, bool) const {
    if (!shown())
        return;
    const CellRect r = placed(ctx);
    auto lines = wrap(withoutMnemonic(fromUtf8(control().text())), r.width);
    // A text longer than its rows gives up its blank lines, the last ones first.
    for (std::size_t i = lines.size();
         i-- > 0 && textRows(static_cast<int>(lines.size())) < static_cast<int>(lines.size());)
        if (lines[i].empty())
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    // The low bits of a static control's style hold its alignment; values other than centre and
    // right are drawn as left.
    const std::uint32_t style = control().layout().style & 0x3;
    int align = style == res::SS_CENTER ? 1 : style == res::SS_RIGHT ? 2 : 0;
    // On a right-to-left page left and right change places: 2 - 0 = 2 and 2 - 2 = 0.
    if (ctx.rightToLeft && align != 1)
        align = 2 - align;
    std::uint8_t look = isBold(control()) ? kBold : kPlain;
    if (!control().enabled())
        look |= kDim;
    drawLines(grid, ctx, lines, r.col, r.row, r.width, textRows(static_cast<int>(lines.size())),
              align, look);
}

int StaticWidget::rowsWanted() const {
    if (!shown())
        return 0;
    const auto lines = wrap(withoutMnemonic(fromUtf8(control().text())), rect().width);
    const int all = static_cast<int>(lines.size());
    if (textRows(all) >= all)
        return all;
    // Here the text does not fit even after growing, so the answer is what remains when its blank
    // lines are gone. This may still be more than the rows it has.
    int filled = 0;
    for (const auto& line : lines)
        filled += line.empty() ? 0 : 1;
    return filled;
}

void GroupWidget::draw(CellGrid& grid, const DrawContext& ctx, bool) const {
    if (!shown())
        return;
    const CellRect r = placed(ctx);
    grid.box(r, *ctx.glyphs, control().enabled() ? kPlain : kDim);
    const std::u32string title = withoutMnemonic(fromUtf8(control().text()));
    // Six cells go to the frame around a title: a corner, a line cell and a blank on either side.
    // A box 20 wide has 14 cells for its title.
    if (title.empty() || r.width < 6)
        return;
    const std::u32string shown =
        U" " + visualOrder(fitted(title, r.width - 6), ctx.rightToLeft) + U" ";
    const int w = cellWidth(shown);
    // The title covers the top border, so it has to be put after the box.
    grid.put(ctx.rightToLeft ? r.right() - 2 - w : r.col + 2, r.row, shown, kPlain);
}

void ChoiceWidget::draw(CellGrid& grid, const DrawContext& ctx, bool focused) const {
    if (!shown())
        return;
    const CellRect r = placed(ctx);
    const bool on = checked();
    std::u32string mark;
    if (isRadio())
        mark = on ? (ctx.unicode ? U"(•)" : U"(*)") : U"( )";
    else
        mark = on ? U"[x]" : U"[ ]";
    // The mark takes three cells and a blank follows, hence the 4. On a right-to-left page the
    // mark stands at the right edge and the text takes the columns before it.
    const int textCol = ctx.rightToLeft ? r.col : r.col + 4;
    const int markCol = ctx.rightToLeft ? r.right() - 3 : r.col;
    const int width = std::max(1, r.width - 4);
    std::uint8_t look = control().enabled() ? kPlain : kDim;
    // The focus shows twice, as a reversed mark here and as bold text below.
    grid.put(markCol, r.row, mark, focused ? static_cast<std::uint8_t>(look | kReverse) : look);
    const auto lines = wrap(withoutMnemonic(fromUtf8(control().text())), width);
    drawLines(grid, ctx, lines, textCol, r.row, width, textRows(static_cast<int>(lines.size())),
              ctx.rightToLeft ? 2 : 0, focused ? static_cast<std::uint8_t>(look | kBold) : look);
}

int ChoiceWidget::rowsWanted() const {
    if (!shown())
        return 0;
    return static_cast<int>(
        wrap(withoutMnemonic(fromUtf8(control().text())), std::max(1, rect().width - 4)).size());
}

// The middle cell of the mark, between its brackets, on either side of the page.
CellRect ChoiceWidget::cursor(const DrawContext& ctx) const {
    const CellRect r = placed(ctx);
    return CellRect{ctx.rightToLeft ? r.right() - 2 : r.col + 1, r.row, 1, 1};
}

// The cast holds for radio buttons and check boxes, the kinds this widget is for. A check state
// other than 0 counts as checked.
bool ChoiceWidget::checked() const {
    return static_cast<const ui::Button&>(control()).checked() != 0;
}

// The mark is not touched here; the next draw reads from the control what the click led to.
void ChoiceWidget::activate(ui::Sheet& sheet) {
    sheet.userClick(control().id());
}

PushWidget::PushWidget(ui::Control& control, CellRect rect, std::string label)
    : Widget(control, rect), label_(std::move(label)) {}

std::u32string PushWidget::label() const {
    const std::u32string own = withoutMnemonic(fromUtf8(control().text()));
    return own.empty() ? fromUtf8(label_) : own;
}

void PushWidget::draw(CellGrid& grid, const DrawContext& ctx, bool focused) const {
    if (!shown())
        return;
    const CellRect r = placed(ctx);
    // A disabled button has blanks where the brackets were, so its label keeps its place when it
    // is enabled or disabled.
    const std::u32string text = (control().enabled() ? U"[ " : U"  ") +
                                visualOrder(fitted(label(), grid.width() - 4), ctx.rightToLeft) +
                                (control().enabled() ? U" ]" : U"  ");
    const int w = cellWidth(text);
    // Wider than its rect: centred on it, as far as the grid allows.
    const int col = std::clamp(r.col + (r.width - w) / 2, 0, std::max(0, grid.width() - w));
    std::uint8_t look = control().enabled() ? kPlain : kDim;
    if (focused)
        look |= kReverse;
    // The middle row of a tall button, the upper one of two for an even height: height 3 gives row
    // 1, height 2 row 0.
    grid.put(col, r.row + (r.height - 1) / 2, text, look);
}

CellRect PushWidget::cursor(const DrawContext& ctx) const {
    const CellRect r = placed(ctx);
    // The 4 stands for the brackets and blanks draw puts around the label; the + 2 below steps
    // over "[ " onto the label.
    const int w = cellWidth(label()) + 4;
    return CellRect{std::max(0, r.col + (r.width - w) / 2) + 2, r.row + (r.height - 1) / 2, 1, 1};
}

void PushWidget::activate(ui::Sheet& sheet) {
    sheet.userClick(control().id());
}

} // namespace rw::terminal
