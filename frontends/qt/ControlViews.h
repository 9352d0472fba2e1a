// The widget that shows one control of a page, one kind of view per kind of control. A view
// shows the control's state (sync) and reports what the user does to it; it never changes the
// control itself: the sheet does, and the change comes back through the page's observer.
#pragma once

#include "platform/ui/Control.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <memory>

namespace rw::qt {

class UserActionSink;

class ControlView {
public:
    ControlView(ui::Control& control, QWidget* widget);
    virtual ~ControlView();
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    ui::Control& control() const { return control_; }
    QWidget* widget() const { return widget_; }
    int id() const { return control_.id(); }
    bool isRadio() const { return control_.kind() == res::ControlKind::Radio; }

    // Shows the control's state: text, items, checks, enabled, visible, font.
    void sync(const QFont& pageFont);
    // The height the widget takes in a rectangle of `width` x `layoutHeight` pixels (a drop-down
    // list keeps its own height; the layout's height includes the list that drops down). Also fits
    // what depends on the size (the drop-down's rows, an icon).
    virtual int fitHeight(int width, int layoutHeight) {
        (void)width;
        return layoutHeight;
    }
    // Whether Tab stops at the control (the layout's WS_TABSTOP).
    bool tabStop() const { return (control_.layout().style & res::WS_TABSTOP) != 0; }
    // The key that moves the focus to this control or the one after it, if any.
    virtual QString mnemonicText() const { return QString(); }

protected:
    virtual void syncContent() = 0;
    QString text() const;

private:
    ui::Control& control_;
    QWidget* widget_;
};

struct ViewHooks {
    UserActionSink* sink = nullptr;
    // For the arrow keys on a radio button: the page moves within the group.
    std::function<void(int controlId, int step)> arrow;
};

// The view for `control`, its widget a child of `parent`.
std::unique_ptr<ControlView> makeControlView(ui::Control& control, QWidget* parent,
                                             const ViewHooks& hooks);

// Texts of the platform's static controls and buttons: "&&" stands for '&', a single '&' marks
// the next character as the mnemonic. The text without the marks.
QString withoutMnemonics(const QString& text);
// The mnemonic character of a text, or an empty string.
QString mnemonicOf(const QString& text);

} // namespace rw::qt
