// Fonts of the seam as Qt fonts. Faces are looked up by name; a face the system does not have
// is left to fontconfig's substitution (the usual sans-serif face), and the platform's alias
// for the dialog font ("MS Shell Dlg") means the system's interface font.
#pragma once

#include "platform/ui/Font.h"

#include <QFont>

#include <string>

namespace rw::qt {

// The family to ask for in place of face name `face`.
QString familyFor(const std::string& face);

// A font of the seam: height < 0 is the character height in pixels, > 0 the cell height,
// 0 the default size; weight 700 and above is bold.
QFont qtFont(const ui::Font& font);

// A dialog layout's font: `points` at `dpi` dots per inch (0 or less: 8 points).
QFont layoutFont(const std::string& face, int points, int dpi);

// Average character width and height in pixels, as dialog units are counted.
void averageCharSize(const QFont& font, int& cx, int& cy);

} // namespace rw::qt
