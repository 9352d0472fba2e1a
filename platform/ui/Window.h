// Windows of the seam: the console's window, the sheet and its pages. A Window* stands for the
// window handle that the entry points take and that message boxes are owned by.
#pragma once

#include "platform/ui/Api.h"

#include <cstdint>

namespace rw::ui {

enum class WindowRole { Console, Sheet, Page };

class RW_UI_API Window {
public:
    explicit Window(WindowRole role) : role_(role) {}
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowRole role() const { return role_; }
    std::uint32_t exStyle() const { return exStyle_; }
    void setExStyle(std::uint32_t style);
    // The window this one is a child of: a page's sheet; null for a sheet and the console.
    Window* parentWindow() const { return parent_; }

protected:
    void setParentWindow(Window* parent) { parent_ = parent; }
    // Front ends learn of style changes (a right-to-left sheet) through the sheet's observer.
    virtual void exStyleChanged() {}

private:
    WindowRole role_;
    std::uint32_t exStyle_ = 0;
    Window* parent_ = nullptr;
};

// The console's own window, as the console passes it to an entry point.
class RW_UI_API ConsoleWindow : public Window {
public:
    explicit ConsoleWindow(std::uint32_t exStyle = 0) : Window(WindowRole::Console) {
        setExStyle(exStyle);
    }
};

} // namespace rw::ui
