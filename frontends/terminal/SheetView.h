// The sheet as the terminal shows it: a framed dialog with the header band (or the watermark
// panel), the active page's widgets placed by the cell rule (mirrored for a right-to-left
// page), a separator and the wizard buttons as the sheet requests them. It draws into a cell
// grid and turns keys into the user's actions; it knows nothing of the terminal itself.
#pragma once

#include "frontends/terminal/CellGrid.h"
#include "frontends/terminal/Keys.h"
#include "frontends/terminal/PlatformTexts.h"
#include "frontends/terminal/Widgets.h"
#include "platform/ui/Sheet.h"

#include <memory>
#include <vector>

namespace rw::terminal {

class SheetView {
public:
    SheetView(ui::Sheet& sheet, const PlatformTexts& texts, bool unicode);

    // The sheet's size in cells: the widest page and the taller of the pages without a header
    // band and of the band plus the tallest page with one, with frame, separator and buttons.
    int width() const { return width_; }
    int height() const { return height_; }

    // Builds the widgets of the active page and puts the focus on its first control.
    void pageChanged();
    // The sheet in a grid of its own size.
    void draw(CellGrid& grid) const;
    // The whole screen of `cols` x `rows`: the sheet centred (or scrolled to the focus when the
    // screen is smaller, with a line that says so) and the key line at the bottom.
    CellGrid screen(int cols, int rows) const;
    // Where the cursor stands on the last screen, or col -1.
    CellRect screenCursor() const { return cursor_; }
    // The page is taller than its room and scrolls (PgUp/PgDn where the focus takes neither).
    bool pageScrolls() const { return contentRows_ > pageRows(); }

    // The bottom line: the keys and what each does with the focus where it is now.
    std::string keyLine() const;

    // A key or click; acts on the sheet.
    void key(const Key& key);

    // The focus: index of a page widget, or one of the wizard buttons.
    enum : int { kBack = -2, kNext = -3, kCancel = -4 };
    int focus() const { return focus_; }
    const std::vector<std::unique_ptr<Widget>>& widgets() const { return widgets_; }

private:
    struct ButtonSlot {
        int id; // kBack, kNext, kCancel
        std::u32string text;
        char32_t mnemonic;
        bool enabled;
        CellRect rect; // in sheet cells
    };
    std::vector<ButtonSlot> buttons() const;
    bool pageHasBand() const;
    void drawSheet(CellGrid& grid, bool withList) const;
    // Lays the page's widgets out again from their layout rows: a text that needs more rows
    // than its layout gives pushes what stands below it down; blank rows are given up where the
    // page then needs more rows than it has; what still does not fit scrolls.
    void relayout();
    int pageRows() const { return bodyRows_ - bandRows_; }
    void keepFocusInView();
    void keyOnPage(const Key& key);
    bool scrollKey(const Key& key); // PgUp/PgDn on a page that scrolls
    void scrollPage(int rows);
    bool pageRightToLeft() const;
    bool sheetRightToLeft() const;
    int pageTop() const;
    DrawContext pageContext() const;
    bool canFocus(int f) const;
    std::vector<int> focusOrder() const;
    void moveFocus(int step);
    void fixFocus();
    void focusFirst();
    void pressButton(int id);
    void pressDefault();
    bool mnemonicKey(char32_t ch);
    void radioStep(int step);
    ComboWidget* openCombo() const;
    CellRect focusRect() const;
    void click(int col, int row);

    ui::Sheet& sheet_;
    const PlatformTexts& texts_;
    bool unicode_;
    int pageCols_ = 0, width_ = 0, height_ = 0, bodyRows_ = 0;
    std::vector<std::unique_ptr<Widget>> widgets_;
    std::vector<CellRect> layoutRects_; // each widget's rect by the cell rule
    std::vector<int> layoutLimits_;     // and the rows its text may run on into
    std::vector<int> groups_;           // radio group of each widget
    int bandRows_ = 0;                  // the header band's rows (0 without one)
    int contentRows_ = 0;               // the page's rows as laid out, at least pageRows()
    int pageScroll_ = 0;                // page rows scrolled off the top
    int focus_ = kNext;
    // Where the sheet stood on the last screen, for clicks and the cursor.
    mutable int originCol_ = 0, originRow_ = 0;
    mutable CellRect cursor_{-1, -1, 0, 0};
    mutable int viewTop_ = 0; // the screen row of the sheet's view (below a too-small line)
};

} // namespace rw::terminal
