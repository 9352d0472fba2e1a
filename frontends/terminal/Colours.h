// The colours of the terminal front end: which cells are coloured, and whether colours are used
// at all. Colours only add to the attributes a cell's look has (CellGrid.h), so a terminal
// without colours, or a user who set NO_COLOR, sees the screen exactly as drawn in attributes.
#pragma once

#include <cstdint>

namespace rw::terminal {

// The colour of a cell, over the terminal's own default colours; the screen gives each its
// colour pair (None keeps the terminal's own foreground and background).
enum class Colour : std::uint8_t { None = 0, Focus, DefaultButton, Disabled, Error };

// Colours are used when the terminal has them and NO_COLOR (`noColor`, the variable's value or
// null) is not set to a non-empty value.
bool coloursWanted(bool terminalHasColours, const char* noColor);

// The colour of a cell of this look: an error first, then the focus, a disabled control, the
// default button.
Colour colourOf(std::uint8_t look);

} // namespace rw::terminal
