/*
 * Hands a message box to the current front end, adding right-to-left style flags when the owner
 * window is mirrored.
 */
#include "entry/showMessage.h"

#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

namespace rw {

int showMessage(ui::Window* owner, const char* text, const char* caption, std::uint32_t style,
                const std::string& detail) {
    if (owner != nullptr && (owner->exStyle() & ui::WS_EX_LAYOUTRTL) != 0)
        style |= ui::MB_RTLREADING | ui::MB_RIGHT;
    // Null becomes empty because a std::string cannot be built from null.
    return ui::frontEnd().messageBox(owner, text ? text : "", caption ? caption : "", style,
                                     detail);
}

} // namespace rw
