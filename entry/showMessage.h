#pragma once

#include <cstdint>

namespace rw::ui {
class Window;
}

namespace rw {

// The one message box of the library. When `owner` is laid out right-to-left, the box reads
// right-to-left and is right-aligned. Returns the answer (IDOK, IDYES, IDNO).
int showMessage(ui::Window* owner, const char* text, const char* caption, std::uint32_t style);

} // namespace rw
