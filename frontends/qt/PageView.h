// The window of one wizard page: a widget per control of the page's layout, placed from the
// layout's dialog units and kept in step with the page through its observer. A page laid out
// right to left (extended style 0x400000) has its controls mirrored: x becomes
// width - x - w, and the widgets read and align right to left.
#pragma once

#include "frontends/qt/ControlViews.h"
#include "platform/ui/Page.h"

#include <QFont>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QShortcut;

namespace rw::qt {

class UserActionSink;

class PageView final : public QWidget, private ui::PageObserver {
public:
    PageView(ui::Page& page, UserActionSink& sink, QWidget* parent);
    ~PageView() override;

    ui::Page& page() const { return page_; }
    bool rightToLeft() const;
    const QFont& pageFont() const { return font_; }

    // The widget of control `id`, or null (before the page's window exists, or no such id).
    QWidget* controlWidget(int id) const;
    ControlView* view(int id) const;
    const std::vector<std::unique_ptr<ControlView>>& views() const { return views_; }

    // The widgets that take the focus, in the order of the layout (the tab order).
    std::vector<QWidget*> tabChain() const;
    // Puts the focus where the platform puts it on a page that comes to the front: on the
    // first control that Tab stops at. False when the page has none.
    bool focusFirst();
    // Places every control from the layout (again), in this widget's current size.
    void place();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void controlsCreated(ui::Page& page) override;
    void controlChanged(ui::Control& control) override;
    void pageExStyleChanged(ui::Page& page) override;

    void applyDirection();
    void updateRadioFocus();
    void updateMnemonics();
    // Every control's accessible name: its own text, or the label that stands before it (the
    // group box around an icon button), so that a screen reader reads the page.
    void updateAccessibleNames();
    QString accessibleNameOf(std::size_t index) const;
    // The view of the static text or group box that labels control `index`, if any.
    std::optional<std::size_t> labelOf(std::size_t index) const;
    // Arrow keys on radio button `id`: the next (or previous) radio button of its group
    // takes the focus and is clicked.
    void moveInGroup(int id, int step);
    // The focus for a mnemonic of static text `index`: the next control that takes it.
    void focusAfter(std::size_t index);
    std::size_t groupStart(std::size_t index) const;
    std::size_t groupEnd(std::size_t index) const;
    bool takesTabFocus(const ControlView& view) const;

    ui::Page& page_;
    UserActionSink& sink_;
    ui::PageObserver* previous_;
    QFont font_;
    std::vector<std::unique_ptr<ControlView>> views_;
    std::vector<QShortcut*> shortcuts_;
};

} // namespace rw::qt
