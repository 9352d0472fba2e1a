/*
 * Stores a window's extended style and calls the exStyleChanged hook only when the value differs.
 */
#include "platform/ui/Window.h"

namespace rw::ui {

Window::~Window() = default;

void Window::setExStyle(std::uint32_t style) {
    if (style == exStyle_)
        return;
    exStyle_ = style;
    exStyleChanged();
}

} // namespace rw::ui
