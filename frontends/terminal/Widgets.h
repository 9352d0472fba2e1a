// The terminal's widgets: one for each kind of control of the seam. A widget draws its control's
// state into a cell grid and turns the keys it takes into the user's actions on the sheet
// (userType, userSelect, userClick); the control keeps the state.
#pragma once

#include "frontends/terminal/CellGrid.h"
#include "frontends/terminal/Keys.h"
#include "platform/ui/Control.h"
#include "platform/ui/Sheet.h"

#include <optional>
#include <string>
#include <vector>

namespace rw::terminal {

struct DrawContext {
    const BoxGlyphs* glyphs = &BoxGlyphs::ascii();
    bool unicode = false;
    bool rightToLeft = false; // the page is laid out right to left
    int originCol = 0;        // the page's top left cell in the grid
    int originRow = 0;
};

class Widget {
public:
    Widget(ui::Control& control, CellRect rect);
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    ui::Control& control() const { return control_; }
    const CellRect& rect() const { return rect_; }
    void setRect(const CellRect& rect) { rect_ = rect; }
    // The last row (exclusive) a text may run on into when it needs more rows than its rect.
    void setGrowLimit(int row) { growLimit_ = row; }
    int growLimit() const { return growLimit_; }
    // The rows its text needs to be read whole at its width (0: it has no text that wraps).
    virtual int rowsWanted() const { return 0; }
    bool shown() const { return control_.visible(); }
    // Tab stops here.
    virtual bool focusable() const;
    virtual void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const = 0;
    // A key while the widget has the focus; true when it took it.
    virtual bool key(const Key&, ui::Sheet&) { return false; }
    // Space, a mnemonic or a click.
    virtual void activate(ui::Sheet&) {}
    // A push button takes Enter itself.
    virtual bool takesEnter() const { return false; }
    // The lower-case mnemonic letter of its text, or 0.
    char32_t mnemonic() const;
    // Where the terminal's cursor stands while it has the focus (grid cells), or col -1: at
    // its first cell, unless the widget says otherwise (screen readers follow the cursor).
    virtual CellRect cursor(const DrawContext& ctx) const;

protected:
    int textRows(int lines) const; // rows a text of `lines` lines may use
    // Draws `lines` (logical order) into columns [col, col+width) from `row`, each line in
    // drawing order, aligned as `align` says (0 left, 1 centre, 2 right), at most `rows` rows.
    static void drawLines(CellGrid& grid, const DrawContext& ctx,
                          const std::vector<std::u32string>& lines, int col, int row, int width,
                          int rows, int align, std::uint8_t look);
    // The rect in grid cells, mirrored for a right-to-left page by the caller already.
    CellRect placed(const DrawContext& ctx) const;

private:
    ui::Control& control_;
    CellRect rect_;
    int growLimit_ = 0;
};

class StaticWidget final : public Widget {
public:
    using Widget::Widget;
    bool focusable() const override { return false; }
    void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const override;
    // All its lines when they fit the rows it may use, else its lines without the blank ones
    // (which it gives up first).
    int rowsWanted() const override;
};

class GroupWidget final : public Widget {
public:
    using Widget::Widget;
    bool focusable() const override { return false; }
    void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const override;
};

class EditWidget final : public Widget {
public:
    using Widget::Widget;
    void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const override;
    bool key(const Key& key, ui::Sheet& sheet) override;
    CellRect cursor(const DrawContext& ctx) const override;
    // Puts the cursor at the end of the text (when the widget gets the focus).
    void cursorToEnd();

private:
    int visibleStart(int width) const;
    std::size_t cursor_ = 0; // in characters
};

class ComboWidget final : public Widget {
public:
    using Widget::Widget;
    void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const override;
    bool key(const Key& key, ui::Sheet& sheet) override;
    void activate(ui::Sheet& sheet) override; // opens the list
    bool isOpen() const { return open_; }
    // The open list, over everything else; `bottomLimit`: rows of the grid it may use.
    void drawList(CellGrid& grid, const DrawContext& ctx) const;
    // A key while the list is open: it always takes it.
    void listKey(const Key& key, ui::Sheet& sheet);
    // The item of the open list at (col,row) of the grid it was last drawn on, if any.
    std::optional<int> itemAt(int col, int row) const;
    // Chooses `item` as a click on it does, and closes the list.
    void choose(int item, ui::Sheet& sheet);

private:
    bool open_ = false;
    int highlight_ = 0;
    mutable CellRect lastBox_{};
    mutable int lastFirst_ = 0;
};

class ListWidget final : public Widget {
public:
    using Widget::Widget;
    // The row of the scroll bar's thumb within its `track` rows (0 .. track-1) for a list whose
    // first shown row is `top` of 0 .. `lastTop`: at the ends only at the list's ends, so that
    // the thumb leaves the top at the first step down (PgDn, Down) and reaches the bottom only
    // at the last row.
    static int thumbRow(int top, int lastTop, int track);
    void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const override;
    bool key(const Key& key, ui::Sheet& sheet) override;
    CellRect cursor(const DrawContext& ctx) const override; // on the current row

private:
    int visibleRows() const { return rect().height - 1; }
    int current_ = 0, top_ = 0;
};

// Radio buttons and check boxes.
class ChoiceWidget final : public Widget {
public:
    using Widget::Widget;
    void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const override;
    void activate(ui::Sheet& sheet) override;
    bool isRadio() const { return control().kind() == res::ControlKind::Radio; }
    bool checked() const;
    CellRect cursor(const DrawContext& ctx) const override; // in its mark
    int rowsWanted() const override;
};

class PushWidget final : public Widget {
public:
    // `label`: what an icon button without a text of its own shows.
    PushWidget(ui::Control& control, CellRect rect, std::string label);
    void draw(CellGrid& grid, const DrawContext& ctx, bool focused) const override;
    void activate(ui::Sheet& sheet) override;
    bool takesEnter() const override { return true; }
    std::u32string label() const;
    CellRect cursor(const DrawContext& ctx) const override; // on its text

private:
    std::string label_;
};

} // namespace rw::terminal
