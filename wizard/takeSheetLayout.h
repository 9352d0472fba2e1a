// Right-to-left layout for the pages after the welcome page: they follow the sheet.
#pragma once

#include <cstdint>

namespace rw::ui {
class Page;
}

namespace rw {

// When the page has a parent sheet window laid out right-to-left (WS_EX_LAYOUTRTL), gives the
// page the sheet's extended style plus right-to-left layout and reading. Returns the page's
// previous extended style, or 0 when nothing was changed.
std::uint32_t takeSheetLayout(ui::Page* page);

} // namespace rw
