/*
 * Tests a look's bits in order and stops at the first match, so a cell with both kDim and kReverse
 * gets Focus; bold and underline alone give None.
 */
#include "frontends/terminal/Colours.h"

#include "frontends/terminal/CellGrid.h"

namespace rw::terminal {

bool coloursWanted(bool terminalHasColours, const char* noColor) {
    return terminalHasColours && (noColor == nullptr || *noColor == '\0');
}

Colour colourOf(std::uint8_t look) {
    if (look & kError)
        return Colour::Error;
    if (look & kReverse)
        return Colour::Focus;
    if (look & kDim)
        return Colour::Disabled;
    if (look & kDefaultButton)
        return Colour::DefaultButton;
    return Colour::None;
}

} // namespace rw::terminal
