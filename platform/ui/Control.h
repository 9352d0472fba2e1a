// Controls of a page, created from the page's dialog layout. They hold their state themselves;
// front ends show that state and report the user's actions back through the sheet (Sheet.h).
// Every change is reported to the page's observer so that a front end can redraw.
#pragma once

#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Api.h"
#include "platform/ui/Font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rw::ui {

class Page;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class RW_UI_API Control {
public:
    // `page` may be null for a control made on its own (tests of code that fills controls).
    Control(const res::ControlTemplate& layout, Page* page);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int id() const { return layout_.id; }
    res::ControlKind kind() const { return layout_.kind; }
    const res::ControlTemplate& layout() const { return layout_; }
    Page* page() const { return page_; }
    // The control's place on its page in pixels, from the layout's dialog units.
    PixelRect pixelRect() const;

    const std::string& text() const { return text_; }
    virtual void setText(const std::string& text);
    bool enabled() const { return enabled_; }
    void enable(bool on);
    bool visible() const { return visible_; }
    void show(bool on);
    // A font of its own (null: the page's font). The font must outlive the control.
    const Font* font() const { return font_; }
    void setFont(const Font* font, bool redraw = true);

protected:
    void changed();

private:
    res::ControlTemplate layout_;
    Page* page_;
    std::string text_;
    bool enabled_;
    bool visible_;
    const Font* font_ = nullptr;
};

class RW_UI_API Edit : public Control {
public:
    using Control::Control;
    // What an edit without a limit of its own lets the user type.
    static constexpr int kDefaultLimit = 30000;
    // 0: the platform's default limit.
    int limitText() const { return limit_; }
    // The limit in force: limitText(), or kDefaultLimit when none was set.
    int effectiveLimit() const { return limit_ > 0 ? limit_ : kDefaultLimit; }
    void setLimitText(int limit);
    bool readOnly() const;
    // What typing does: replaces the text, cut to the input limit (a program's setText is not cut).
    void typeText(const std::string& typed);

private:
    int limit_ = 0;
};

// Push buttons, radio buttons, check boxes and group boxes.
class RW_UI_API Button : public Control {
public:
    using Control::Control;
    int checked() const { return checked_; }
    void setCheck(int state);
    // The icon shown on an icon button: its resource id, or nothing.
    std::optional<int> iconId() const { return iconId_; }
    const res::Icon* icon() const { return icon_; }
    void setIcon(int id, const res::Icon* icon);

private:
    int checked_ = 0;
    std::optional<int> iconId_;
    const res::Icon* icon_ = nullptr;
};

// A drop-down list. With the sorted style (CBS_SORT) items are kept in order of their text
// (compared without regard to ASCII case, a new item going after equal ones); each item carries
// a 32-bit data value.
class RW_UI_API ComboBox : public Control {
public:
    using Control::Control;
    // Adds an item (at its sorted place, or at the end); returns its index.
    int addString(const std::string& text);
    void resetContent();
    int count() const { return static_cast<int>(items_.size()); }
    std::string itemText(int index) const; // empty for a bad index
    // CB_ERR (all bits set) for a bad index, as the platform answers.
    std::uint32_t itemData(int index) const;
    bool setItemData(int index, std::uint32_t data);
    int curSel() const { return curSel_; } // CB_ERR when nothing is selected
    // Selects `index` (CB_ERR clears the selection); returns the index or CB_ERR.
    int setCurSel(int index);
    bool sorted() const;
    // The first item whose text begins with `prefix`, or CB_ERR.
    int findStringPrefix(const std::string& prefix) const;

    struct Item {
        std::string text;
        std::uint32_t data = 0;
    };
    const std::vector<Item>& items() const { return items_; }

private:
    std::vector<Item> items_;
    int curSel_ = -1;
};

// A report-style list view with columns and rows of texts.
class RW_UI_API ListView : public Control {
public:
    using Control::Control;
    struct Column {
        std::string header;
        int format = 0;
        int width = 0;
    };
    // Inserts a column; a negative width takes the default width. Returns its index or -1.
    int insertColumn(int index, const std::string& header, int format = 0, int width = -1);
    // The column `index`, or null when there is none (how the columns are counted).
    const Column* column(int index) const;
    int columnCount() const { return static_cast<int>(columns_.size()); }
    bool setColumnWidth(int index, int width);
    int columnWidth(int index) const;

    bool deleteAllItems();
    // Inserts a row at `row` (clamped to the end) with `text` in column 0; returns its index, or
    // -1 when the row cannot be inserted.
    int insertItem(int row, const std::string& text);
    bool setItemText(int row, int column, const std::string& text);
    int itemCount() const { return static_cast<int>(rows_.size()); }
    std::string itemText(int row, int column) const;
    const std::vector<std::vector<std::string>>& rows() const { return rows_; }

    // Width in pixels of `text` in the list's font, as the front end measures it.
    int stringWidth(const std::string& text) const;
    // Rows that fit on one page of the list, and its width in pixels.
    int countPerPage() const;
    int windowWidth() const;
    // False for a stand-in made for a control the layout lacks.
    bool hasWindow() const;

private:
    std::vector<Column> columns_;
    std::vector<std::vector<std::string>> rows_;
};

} // namespace rw::ui
