/*
 * Mirrors a page to match its right-to-left parent sheet by overwriting the page's extended style.
 */
#include "wizard/takeSheetLayout.h"

#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"

namespace rw {

std::uint32_t takeSheetLayout(ui::Page* page) {
    if (page == nullptr)
        return 0;
    const ui::Window* sheet = page->parentWindow();
    if (sheet == nullptr || (sheet->exStyle() & ui::WS_EX_LAYOUTRTL) == 0)
        return 0;
    // Must be read before the overwrite; a previous style of 0 looks like "unchanged" to the
    // caller.
    const std::uint32_t previous = page->exStyle();
    page->setExStyle(sheet->exStyle() | ui::WS_EX_LAYOUTRTL | ui::WS_EX_RTLREADING);
    return previous;
}

} // namespace rw
