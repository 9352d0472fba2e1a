/*
 * Turns UTF-8 text into lines that fit a terminal: decoding, measuring in cells, wrapping or
 * shortening, and reordering for right-to-left scripts. fromUtf8 comes first, because the other
 * steps work on code points; toUtf8 is the way back. Wrapping, fitting and eliding all rest on
 * cellWidth, so a change to its ranges moves line breaks and cuts alike. These steps expect
 * logical order, so visualOrder belongs last, on a line already cut to its width. The functions
 * share no state.
 */
#include "frontends/terminal/Text.h"

#include <fribidi.h>

#include <algorithm>
#include <cctype>

namespace rw::terminal {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decides for visualOrder whether a line needs the bidirectional algorithm at all; the direction
// of the single characters is left to FriBidi. The ranges take in Hebrew, Arabic and their
// presentation forms, and U+200F is the right-to-left mark.
bool isRightToLeftChar(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200F;
}

} // namespace

// The high bits of the first byte tell how many continuation bytes follow, and each of those adds
// six bits. The bytes C3 A9 give c = 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is 'é'.
std::u32string fromUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a start, or a byte from 0xF8 up, costs one replacement
            // character and decoding goes on with the next byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The sequence would run past the end of the text. This check keeps the reads of text[i +
        // k] below inside the string; for ASCII, with extra 0, it cannot be true.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        // Step on by one byte, not by the whole sequence, so that the byte which broke it is read
        // again as a start: C3 41 followed by more text gives U+FFFD and then 'A'.
        if (!ok) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string toUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Surrogates and values past U+10FFFF have no UTF-8 form, so they are swapped before the
        // number of bytes is chosen. U+FFFD itself then takes the three-byte branch.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = kReplacement;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

int cellWidth(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return 1;
    // Combining marks (Hebrew points among them) take no cell of their own.
    if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x0591 && c <= 0x05BD) || c == 0x05BF ||
        c == 0x05C1 || c == 0x05C2 || c == 0x05C4 || c == 0x05C5 || c == 0x05C7 ||
        (c >= 0x200B && c <= 0x200F))
        return 0;
    // East Asian scripts, full-width forms and pictographs fill two cells. What none of the ranges
    // names counts as one.
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
        (c >= 0x20000 && c <= 0x3FFFD))
        return 2;
    return 1;
}

int cellWidth(const std::u32string& text) {
    int width = 0;
    for (char32_t c : text)
        width += cellWidth(c);
    return width;
}

// An '&' with a character after it is dropped and that character copied, whatever it is; an '&' at
// the very end stays. The first marked character wins: "Save && &Exit" gives "Save & Exit" and the
// mnemonic 'e'.
std::u32string withoutMnemonic(const std::u32string& text, char32_t* mnemonic) {
    std::u32string out;
    if (mnemonic != nullptr)
        *mnemonic = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            // std::tolower is defined for values that fit an unsigned char (and EOF), so code
            // points beyond ASCII are handed back unchanged instead of going through it.
            if (text[i] != U'&' && mnemonic != nullptr && *mnemonic == 0)
                *mnemonic = text[i] < 0x80
                                ? static_cast<char32_t>(std::tolower(static_cast<int>(text[i])))
                                : text[i];
        }
        out.push_back(text[i]);
    }
    return out;
}

// Works in three passes: find the common column for first tabs, replace tabs by blanks, then cut
// each paragraph to the width. There is at least one line in the result: an empty text gives one
// empty line, and a '\n' at the end adds an empty last line.
std::vector<std::u32string> wrap(const std::u32string& text, int width) {
    std::vector<std::u32string> lines;
    if (width < 1)
        width = 1;
    // The first tab of every line goes to one column for the whole text, past the widest text
    // before such a tab (so that "Name:\tvalue" lines line up as in a window); other tabs to
    // the next multiple of eight.
    // Where that column would push a line past the width, each tab keeps its own stop.
    int firstStop = 0;
    {
        int column = 0, after = 0, widestAfter = 0;
        bool tabbed = false;
        for (char32_t c : text) {
            if (c == U'\n') {
                column = after = 0;
                tabbed = false;
            } else if (c == U'\t' && !tabbed) {
                // The next multiple of eight past the text, the widest text deciding: "Name:" (5
                // cells) asks for 8, "Description:" (12 cells) for 16, so both values start at
                // column 16.
                firstStop = std::max(firstStop, (column / 8 + 1) * 8);
                tabbed = true;
            } else if (!tabbed) {
                column += cellWidth(c);
            } else {
                after += cellWidth(c);
                widestAfter = std::max(widestAfter, after);
            }
        }
        // With a stop at 16 and 70 cells after it, a width of 80 is too small (86). Zero then
        // stands for "no common column" in the pass below.
        if (firstStop + widestAfter > width)
            firstStop = 0;
    }
    std::u32string expanded;
    int column = 0;
    bool tabbed = false;
    for (char32_t c : text) {
        if (c == U'\t') {
            // In the example with the stop at 16, the tab after "Name:" becomes 11 blanks. Later
            // tabs of the same line go by their own column.
            const int stop =
                tabbed || firstStop == 0 ? (column / 8 + 1) * 8 : std::max(firstStop, column + 1);
            tabbed = true;
            while (column < stop) {
                expanded.push_back(U' ');
                ++column;
            }
        } else {
            expanded.push_back(c);
            if (c == U'\n') {
                column = 0;
                tabbed = false;
            } else {
                column += cellWidth(c);
            }
        }
    }
    std::size_t start = 0;
    while (start <= expanded.size()) {
        std::size_t end = expanded.find(U'\n', start);
        if (end == std::u32string::npos)
            end = expanded.size();
        std::u32string paragraph = expanded.substr(start, end - start);
        // Text with "\r\n" line ends leaves a '\r' here, which cellWidth would count as a cell.
        if (!paragraph.empty() && paragraph.back() == U'\r')
            paragraph.pop_back();
        // Break the paragraph at the last blank that leaves a line of at most `width` cells.
        while (cellWidth(paragraph) > width) {
            int used = 0;
            std::size_t cut = 0, lastBlank = std::u32string::npos;
            while (cut < paragraph.size() && used + cellWidth(paragraph[cut]) <= width) {
                if (paragraph[cut] == U' ')
                    lastBlank = cut;
                used += cellWidth(paragraph[cut]);
                ++cut;
            }
            // A blank just past the width is as good a place to break, as it is not drawn: "hello
            // world" at width 5 stops with cut = 5 on the blank and gives "hello" and "world".
            if (cut < paragraph.size() && paragraph[cut] == U' ')
                lastBlank = cut;
            std::size_t next = cut;
            // Without a usable blank the word itself is cut at the width and nothing is skipped. A
            // blank at position 0 does not count, since breaking there would give an empty line.
            if (lastBlank != std::u32string::npos && lastBlank > 0) {
                cut = lastBlank;
                next = lastBlank + 1;
            }
            // Not even one character fits, as with a two-cell character at width 1. Taking it
            // anyway makes the line too wide, but without this the paragraph would not shrink and
            // the loop would not end.
            if (cut == 0)
                cut = next = 1;
            std::u32string line = paragraph.substr(0, cut);
            while (!line.empty() && line.back() == U' ')
                line.pop_back();
            lines.push_back(line);
            paragraph.erase(0, next);
            // Blanks around a break vanish, so a continued line starts with a word; a paragraph's
            // own indentation stays on its first line.
            while (!paragraph.empty() && paragraph.front() == U' ')
                paragraph.erase(0, 1);
        }
        while (!paragraph.empty() && paragraph.back() == U' ')
            paragraph.pop_back();
        lines.push_back(paragraph);
        if (end == expanded.size())
            break;
        start = end + 1;
    }
    return lines;
}

std::u32string visualOrder(const std::u32string& line, bool rightToLeft) {
    bool any = false;
    for (char32_t c : line)
        any = any || isRightToLeftChar(c);
    if (line.empty() || (!any && !rightToLeft))
        return line;
    std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(line.size() + 1, 0);
    FriBidiParType direction = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    const auto length = static_cast<FriBidiStrIndex>(logical.size());
    // FriBidi returns 0 when it fails; the line is then shown in logical order rather than lost.
    if (fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, nullptr,
                        nullptr) == 0)
        return line;
    return std::u32string(visual.begin(), visual.begin() + length);
}

// Stops at the first character that does not fit, so a wide character at the edge leaves a cell
// unused. Combining marks after the last fitting character have width 0 and stay with it.
std::u32string fitted(const std::u32string& text, int width) {
    std::u32string out;
    int used = 0;
    for (char32_t c : text) {
        const int w = cellWidth(c);
        if (used + w > width)
            break;
        used += w;
        out.push_back(c);
    }
    return out;
}

std::u32string elidedMiddle(const std::u32string& text, int width, char32_t mark) {
    if (cellWidth(text) <= width)
        return text;
    // One cell has no room for both text and mark, so the start of the text is all that is kept.
    if (width <= 1)
        return fitted(text, width);
    // The mark is counted as one cell and the head gets the odd one: width 10 gives 4 cells of
    // tail and 5 of head, so "abcdefghijkl" becomes "abcde…ijkl".
    const int tailCells = (width - 1) / 2;
    const std::u32string head = fitted(text, width - 1 - tailCells);
    std::u32string tail;
    int used = 0;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const int w = cellWidth(*it);
        if (used + w > tailCells)
            break;
        used += w;
        tail.insert(tail.begin(), *it);
    }
    return head + std::u32string(1, mark) + tail;
}

} // namespace rw::terminal
