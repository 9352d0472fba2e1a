/*
 * Keeps a button's check state and unowned icon pointer, reporting each change.
 */
#include "platform/ui/Control.h"

namespace rw::ui {

void Button::setCheck(int state) {
    checked_ = state;
    changed();
}

void Button::setIcon(int id, const res::Icon* icon) {
    iconId_ = id;
    icon_ = icon;
    changed();
}

} // namespace rw::ui
