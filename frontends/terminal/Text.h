// Texts as cells: UTF-8 to code points, the cells a character takes, words wrapped to a width,
// '&' mnemonics, and right-to-left lines put into the order the terminal draws them.
#pragma once

#include <string>
#include <vector>

namespace rw::terminal {

std::u32string fromUtf8(const std::string& text); // a broken sequence becomes U+FFFD
std::string toUtf8(const std::u32string& text);

// Cells `c` takes on the terminal: 0 for a combining mark, 2 for a wide one, 1 otherwise;
// control characters count 1 (they are drawn as '?').
int cellWidth(char32_t c);
int cellWidth(const std::u32string& text);

// The text without its '&' mnemonic marks ("&&" is a plain '&'); `mnemonic` gets the lower-case
// marked character, or 0.
std::u32string withoutMnemonic(const std::u32string& text, char32_t* mnemonic = nullptr);

// Lines of at most `width` cells, broken at blanks where a line has one, at '\n' always; tabs
// become blanks up to the next multiple of eight.
std::vector<std::u32string> wrap(const std::u32string& text, int width);

// One line in the order its characters are drawn left to right: the Unicode bidirectional
// algorithm (GNU FriBidi) with a right-to-left or left-to-right paragraph direction, mirrored
// brackets included. A line without right-to-left characters in a left-to-right paragraph is
// returned as it is.
std::u32string visualOrder(const std::u32string& line, bool rightToLeft);

// The text cut to `width` cells.
std::u32string fitted(const std::u32string& text, int width);

// The text in `width` cells with its middle left out where it is longer (`mark` in its place),
// so that its start and its end stay: a drive line keeps its capacity and " - Encrypted".
std::u32string elidedMiddle(const std::u32string& text, int width, char32_t mark = U'…');

} // namespace rw::terminal
