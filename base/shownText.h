// Text from outside (sysfs names, mount points, udev values, program output) made fit for a
// terminal, a screen or a log line: nothing in it can move the cursor, change colours or start a
// line of its own. Header only, so that it joins no library.
#pragma once

#include "base/text.h"

#include <string>
#include <string_view>

namespace rw::text {

// `text` with every control character escaped: \n, \r, \t, and \xNN for the other C0 bytes,
// DEL, the C1 controls (U+0080 to U+009F, each byte of their UTF-8 form) and every byte that
// starts no valid UTF-8 sequence. Valid UTF-8 other than those is kept as it is, backslashes
// too, so that escaping what is escaped already changes nothing: a text may pass through it at
// every place it is shown.
inline std::string shownText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escapeByte = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            switch (lead) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (lead < 0x20 || lead == 0x7F)
                    escapeByte(lead);
                else
                    out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        const Utf8Sequence sequence = utf8SequenceAt(text, i);
        const std::size_t length = sequence.length;
        if (length == 0) {
            escapeByte(lead);
            ++i;
            continue;
        }
        if (sequence.codePoint <= 0x9F) {
            for (std::size_t k = 0; k < length; ++k)
                escapeByte(static_cast<unsigned char>(text[i + k]));
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

} // namespace rw::text
