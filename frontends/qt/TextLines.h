// Word wrapping of a right-to-left text as the platform does it: each line ends at its last
// word, so that the space a line was broken at does not stand at the line's right edge as an
// indent (Qt's own wrapping of a right-aligned right-to-left text keeps it there).
#pragma once

#include <QFont>
#include <QString>

namespace rw::qt {

// `text` with a line break in place of the spaces it wraps at in `width` pixels of `font`
// (words wider than a line are broken too). With `mnemonics`, "&x" marks stay in the text and
// are not measured ("&&" is one "&"). Tabs are measured as the text layout measures them.
QString wrapRightToLeft(const QString& text, const QFont& font, int width, bool mnemonics);

} // namespace rw::qt
