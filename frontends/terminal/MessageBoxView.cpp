/*
 * Lays out a framed box of text and buttons as a grid of cells, and turns keys and clicks into the
 * answer of one of its buttons. The constructor builds the list of choices from the style;
 * drawing, cursor and keys then work from that list and the index of the focused choice. The grid
 * counts from the box's own corner, while cursor and clicks are in screen cells. Button positions
 * are worked out separately for drawing, cursor and clicks, so a change of layout must be made in
 * all three. A click is resolved against the screen size of the last draw().
 */
#include "frontends/terminal/MessageBoxView.h"

#include "frontends/terminal/Text.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <utility>

namespace rw::terminal {

namespace {

// Limits the wrapped text, in cells, not the box: the frame and its margins add 4, and a long
// caption or button row can make the box wider still.
constexpr int kMaxWidth = 64;

// Folds ASCII only, as std::tolower is undefined for values outside unsigned char. Other letters,
// such as Ü or the Hebrew ones, are compared exactly.
char32_t lowerOf(char32_t c) {
    return c < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c;
}

} // namespace

MessageBoxView::MessageBoxView(std::string text, std::string caption, std::uint32_t style,
                               const PlatformTexts& texts, bool unicode, std::string detail)
    : text_(fromUtf8(text)), caption_(fromUtf8(caption)), detail_(fromUtf8(detail)), style_(style),
      unicode_(unicode), rightToLeft_((style & ui::MB_RTLREADING) != 0) {
    // A label without a marked letter answers to its first one, in lower case: "Cancel" gets c.
    auto add = [this](int answer, const std::string& label) {
        char32_t m = 0;
        const std::u32string t = fromUtf8(label);
        withoutMnemonic(t, &m);
        if (m == 0 && !t.empty())
            m = lowerOf(t[0]);
        choices_.push_back(Choice{answer, t, m});
    };
    // Any type not listed gets a lone OK button, so choices_ is never empty. closedAnswer() and
    // the modulo in key() depend on that.
    switch (style & ui::MB_TYPEMASK) {
    case ui::MB_YESNO:
        add(ui::IDYES, texts.yes);
        add(ui::IDNO, texts.no);
        break;
    case ui::MB_YESNOCANCEL:
        add(ui::IDYES, texts.yes);
        add(ui::IDNO, texts.no);
        add(ui::IDCANCEL, texts.cancel);
        break;
    case ui::MB_OKCANCEL:
        add(ui::IDOK, texts.ok);
        add(ui::IDCANCEL, texts.cancel);
        break;
    default:
        add(ui::IDOK, texts.ok);
        break;
    }
}

int MessageBoxView::closedAnswer() const {
    for (const auto& c : choices_)
        if (c.answer == ui::IDCANCEL)
            return ui::IDCANCEL;
    return choices_.back().answer;
}

// For a Yes/No box with Yes focused, keyEnter is filled with "Yes" and keyEscape with "No". A lone
// button leaves keyMove out, as there is nowhere to move.
std::string MessageBoxView::keyLine(const PlatformTexts& texts) const {
    std::string closed;
    for (const auto& c : choices_)
        if (c.answer == closedAnswer())
            closed = toUtf8(withoutMnemonic(c.text));
    std::string line = withText(
        texts.keyEnter, toUtf8(withoutMnemonic(choices_[static_cast<std::size_t>(focus_)].text)));
    if (choices_.size() > 1)
        line = texts.keyMove + "  " + line;
    return line + "  " + withText(texts.keyEscape, closed);
}

std::vector<std::u32string> MessageBoxView::bodyLines(int cols) const {
    // Six columns are the frame, a blank column inside it and one outside, on both sides: 40
    // columns leave 34 for text. The minimum of 10 can exceed a very narrow screen; draw() then
    // fits each line to the box.
    const int inner = std::max(10, std::min(kMaxWidth, cols - 6));
    std::vector<std::u32string> lines = wrap(text_, inner);
    if (!detail_.empty()) {
        lines.emplace_back();
        for (std::u32string& line : wrap(detail_, inner))
            lines.push_back(std::move(line));
    }
    return lines;
}

// Height is the body plus 5: 3 lines give a box of 8 rows, with text on rows 2 to 4 and buttons on
// row 6. Centred on 80 by 24, a box 34 wide stands at column 23, row 8. Both sizes stay at 4 or
// more, so that draw() can subtract its margins without going negative.
CellRect MessageBoxView::place(int cols, int rows) const {
    const auto lines = bodyLines(cols);
    int textWidth = cellWidth(caption_) + 4;
    for (const auto& l : lines)
        textWidth = std::max(textWidth, cellWidth(l));
    int buttons = 0;
    for (const auto& c : choices_)
        buttons += cellWidth(withoutMnemonic(c.text)) + 5;
    const int width = std::min(std::max(cols, 4), std::max(textWidth, buttons) + 4);
    const int height = std::min(std::max(rows, 4), static_cast<int>(lines.size()) + 5);
    return CellRect{std::max(0, (cols - width) / 2), std::max(0, (rows - height) / 2), width,
                    height};
}

CellGrid MessageBoxView::draw(int cols, int rows) const {
    lastCols_ = cols;
    lastRows_ = rows;
    const CellRect at = place(cols, rows);
    CellGrid grid(at.width, at.height);
    const BoxGlyphs& g = unicode_ ? BoxGlyphs::unicode() : BoxGlyphs::ascii();
    // The icon is a value within a bit field, not a flag. In the Windows numbering the warning
    // icon (0x30) contains the error icon's bit (0x10), so a test of that bit alone would show
    // warnings as errors.
    const std::uint8_t error =
        (style_ & (ui::MB_ICONERROR | ui::MB_ICONQUESTION | ui::MB_ICONINFORMATION)) ==
                ui::MB_ICONERROR
            ? kError
            : kPlain;
    grid.box(CellRect{0, 0, at.width, at.height}, g, error);
    const std::u32string caption =
        U" " + visualOrder(fitted(caption_, at.width - 4), rightToLeft_) + U" ";
    grid.put((at.width - cellWidth(caption)) / 2, 0, caption, kBold | error);
    const int inner = at.width - 4;
    const auto lines = bodyLines(cols);
    const bool right = rightToLeft_ || (style_ & ui::MB_RIGHT) != 0;
    // On a short screen the text is cut, never the buttons: a box 10 rows high has text on rows 2
    // to 7 at most and its buttons on row 8.
    for (int i = 0; i < static_cast<int>(lines.size()) && i + 2 < at.height - 2; ++i) {
        const std::u32string shown =
            visualOrder(fitted(lines[static_cast<std::size_t>(i)], inner), rightToLeft_);
        grid.put(right ? 2 + inner - cellWidth(shown) : 2, 2 + i, shown);
    }
    // The buttons centred on the last inner row, in mirrored order for right-to-left reading.
    std::vector<std::u32string> labels;
    int total = 0;
    for (const auto& c : choices_) {
        labels.push_back(U"[ " + visualOrder(withoutMnemonic(c.text), rightToLeft_) + U" ]");
        total += cellWidth(labels.back()) + 1;
    }
    // `total` counts a gap after the last button too, which the + 1 takes out again. "[ Yes ]" and
    // "[ No ]" total 15; in a box 34 wide they start at column 10 and leave 10 columns on either
    // side.
    int col = std::max(1, (at.width - total + 1) / 2);
    const int row = at.height - 2;
    for (std::size_t k = 0; k < choices_.size(); ++k) {
        // k counts places from the left and i is the choice standing there. Only the positions are
        // mirrored; focus_ stays an index into choices_.
        const std::size_t i = rightToLeft_ ? choices_.size() - 1 - k : k;
        const std::uint8_t look = static_cast<int>(i) == focus_ ? kReverse : kPlain;
        col += grid.put(col, row, labels[i], look) + 1;
    }
    return grid;
}

CellRect MessageBoxView::cursor(int cols, int rows) const {
    const CellRect at = place(cols, rows);
    int total = 0;
    std::vector<int> widths;
    for (const auto& c : choices_) {
        widths.push_back(cellWidth(withoutMnemonic(c.text)) + 4);
        total += widths.back() + 1;
    }
    int col = at.col + std::max(1, (at.width - total + 1) / 2);
    for (std::size_t k = 0; k < choices_.size(); ++k) {
        const std::size_t i = rightToLeft_ ? choices_.size() - 1 - k : k;
        // The 2 steps over "[ " to the first cell of the label.
        if (static_cast<int>(i) == focus_)
            return CellRect{col + 2, at.row + at.height - 2, 1, 1};
        col += widths[i] + 1;
    }
    return CellRect{-1, -1, 0, 0};
}

std::optional<int> MessageBoxView::key(const Key& key) {
    const int n = static_cast<int>(choices_.size());
    switch (key.code) {
    case KeyCode::Enter:
        return choices_[static_cast<std::size_t>(focus_)].answer;
    case KeyCode::Escape:
    case KeyCode::Interrupt:
        return closedAnswer();
    case KeyCode::Tab:
    case KeyCode::Right:
    case KeyCode::Down:
        // Adding n - 1 steps back by one without a negative operand to the modulo. On a
        // right-to-left page the Right arrow steps back, because the previous choice stands to the
        // right; Tab and Down go forward on either page.
        focus_ = (focus_ + ((key.code == KeyCode::Right && rightToLeft_) ? n - 1 : 1)) % n;
        return std::nullopt;
    case KeyCode::BackTab:
    case KeyCode::Left:
    case KeyCode::Up:
        focus_ = (focus_ + ((key.code == KeyCode::Left && rightToLeft_) ? 1 : n - 1)) % n;
        return std::nullopt;
    case KeyCode::Char:
        if (key.ch == U' ')
            return choices_[static_cast<std::size_t>(focus_)].answer;
        [[fallthrough]];
    case KeyCode::Alt:
        // A letter answers at once, with or without Alt and without moving the focus first. If two
        // labels share a letter, the earlier choice wins.
        for (const auto& c : choices_)
            if (c.mnemonic == lowerOf(key.ch))
                return c.answer;
        return std::nullopt;
    case KeyCode::Click: {
        // Clicks on the button row: the button under the pointer.
        const CellRect at = place(lastCols_, lastRows_);
        if (key.row != at.row + at.height - 2)
            return std::nullopt;
        int total = 0;
        std::vector<int> widths;
        for (const auto& c : choices_) {
            widths.push_back(cellWidth(withoutMnemonic(c.text)) + 4);
            total += widths.back() + 1;
        }
        int col = at.col + std::max(1, (at.width - total + 1) / 2);
        for (std::size_t k = 0; k < choices_.size(); ++k) {
            const std::size_t i = rightToLeft_ ? choices_.size() - 1 - k : k;
            // The gap between buttons answers nothing. With the box 34 wide at column 23, Yes
            // takes columns 33 to 39 and No 41 to 46.
            if (key.col >= col && key.col < col + widths[i])
                return choices_[i].answer;
            col += widths[i] + 1;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace rw::terminal
