#pragma once

#include <cstdint>
#include <string>

namespace rw::ui {
class Window;
}

namespace rw {

// The one message box of the library. When `owner` is laid out right-to-left, the box reads
// right-to-left and is right-aligned. `detail`, when not empty, is what the box adds below its
// text (see ui::FrontEnd::messageBox). Returns the answer (IDOK, IDYES, IDNO).
int showMessage(ui::Window* owner, const char* text, const char* caption, std::uint32_t style,
                const std::string& detail = {});

} // namespace rw
