/*
 * Turns the bytes of a settings file into keys with their values. parse converts the bytes to
 * UTF-8, joins continued lines and walks them in order, the latest section header deciding where
 * value lines go; takeQuoted reads the names and parseData the data. Keys and value names are
 * stored as normalName spells them, so a lookup has to fold its argument the same way, as findKey
 * does. Data that cannot be read is stored as an invalid value, while a line without a readable
 * name or '=' is skipped.
 */
#include "platform/settings/RegistryFile.h"
#include "base/text.h"

#include <optional>

namespace rw::settings {

namespace {

// Dropping '\r' matters because lines are split at '\n' alone: with CRLF endings it would
// otherwise hide the '\' that marks a continued line.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// UTF-8 text of the file: UTF-16 (little- or big-endian, by its byte-order mark) is converted;
// a UTF-8 byte-order mark is dropped.
std::string utf8Text(std::string_view raw) {
    if (raw.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(raw.substr(3));
    const bool little = raw.substr(0, 2) == "\xFF\xFE";
    const bool big = raw.substr(0, 2) == "\xFE\xFF";
    if (!little && !big)
        return std::string(raw);
    std::u16string units;
    // Units start after the two mark bytes, and an odd last byte is ignored. The casts to unsigned
    // keep bytes of 0x80 and above from being sign-extended; little-endian 41 00 gives 0x0041.
    for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
        const auto a = static_cast<std::uint8_t>(raw[i]);
        const auto b = static_cast<std::uint8_t>(raw[i + 1]);
        units += static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b));
    }
    return text::utf16ToUtf8(units);
}

// Takes 1 to maxDigits digits and no sign or prefix. Callers pass at most 8, which is what fits in
// 32 bits; "1F" gives 1 << 4 | 15 = 31.
std::optional<std::uint32_t> parseHexNumber(std::string_view s, std::size_t maxDigits) {
    if (s.empty() || s.size() > maxDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : s) {
        const int d = text::hexDigitValue(c);
        if (d < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

// A quoted text at the start of `s` with the escapes \\ and \"; the rest of `s` is left in it.
std::optional<std::string> takeQuoted(std::string_view& s) {
    if (s.empty() || s.front() != '"')
        return std::nullopt;
    std::string out;
    std::size_t i = 1;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            // `s` moves past the closing quote only on success; an unterminated text leaves it as
            // it was.
            s.remove_prefix(i + 1);
            return out;
        }
        // A backslash before any other character is kept as an ordinary one, so \n stays two
        // characters.
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out += s[i + 1];
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return std::nullopt;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           RegistryFile::normalName(s.substr(0, prefix.size())) == RegistryFile::normalName(prefix);
}

// The data after '='; nothing for "-" (a deleted value).
std::optional<RegistryValue> parseData(std::string_view data) {
    data = trim(data);
    RegistryValue value;
    if (data == "-")
        return std::nullopt;
    if (!data.empty() && data.front() == '"') {
        std::string_view rest = data;
        const std::optional<std::string> text = takeQuoted(rest);
        value.type = REG_SZ;
        // Anything but blanks after the closing quote makes the whole value invalid.
        if (!text || !trim(rest).empty()) {
            value.valid = false;
            return value;
        }
        value.data.assign(text->begin(), text->end());
        // The closing zero byte is part of the stored data, so "abc" has a length of 4.
        value.data.push_back(0);
        return value;
    }
    if (startsWithNoCase(data, "dword:")) {
        value.type = REG_DWORD;
        const std::optional<std::uint32_t> n = parseHexNumber(trim(data.substr(6)), 8);
        if (!n) {
            value.valid = false;
            return value;
        }
        // Lowest byte first, whatever the host's byte order: dword:0000001f is stored as 1F 00 00
        // 00.
        for (int shift = 0; shift < 32; shift += 8)
            value.data.push_back(static_cast<std::uint8_t>(*n >> shift & 0xFF));
        return value;
    }
    if (startsWithNoCase(data, "hex")) {
        std::string_view rest = data.substr(3);
        value.type = REG_BINARY;
        // An explicit type in hexadecimal may follow, as in hex(7):, which sets type 7; plain hex:
        // keeps REG_BINARY.
        if (!rest.empty() && rest.front() == '(') {
            const std::size_t close = rest.find(')');
            const std::optional<std::uint32_t> type =
                close == std::string_view::npos ? std::nullopt
                                                : parseHexNumber(rest.substr(1, close - 1), 8);
            if (!type) {
                value.valid = false;
                return value;
            }
            value.type = *type;
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != ':') {
            value.valid = false;
            return value;
        }
        rest.remove_prefix(1);
        // One or two digits are read per comma-separated piece. A trailing comma is accepted,
        // since nothing is left after it, but an empty piece in the middle, as in 01,,02, makes
        // the value invalid. Nothing after the colon gives a valid value of zero bytes.
        while (!trim(rest).empty()) {
            const std::size_t comma = rest.find(',');
            const std::optional<std::uint32_t> byte =
                parseHexNumber(trim(rest.substr(0, comma)), 2);
            if (!byte) {
                value.valid = false;
                value.data.clear();
                return value;
            }
            value.data.push_back(static_cast<std::uint8_t>(*byte));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        return value;
    }
    value.valid = false;
    return value;
}

// Lines of the text, with continued lines (ending in '\') joined.
std::vector<std::string> logicalLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    bool continuing = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line = trim(std::string_view(text).substr(start, end - start));
        if (continuing)
            current += line;
        else
            current = std::string(line);
        continuing = !current.empty() && current.back() == '\\' &&
                     (current.front() == '"' || current.front() == '@');
        if (continuing)
            current.pop_back();
        else
            lines.push_back(std::move(current));
        start = end + 1;
    }
    // The text ended while a line was still being continued; what was gathered is passed on
    // without its last '\'.
    if (continuing)
        lines.push_back(std::move(current));
    return lines;
}

} // namespace

// Folds ASCII letters only, independent of the locale. The bytes of other UTF-8 characters stay as
// they are, so names that differ in the case of such letters remain distinct. The length never
// changes, which startsWithNoCase relies on.
std::string RegistryFile::normalName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

RegistryFile RegistryFile::parse(std::string_view raw,
                                 const std::vector<std::string>& rootPrefixes) {
    RegistryFile file;
    Values* section = nullptr;
    for (const std::string& line : logicalLines(utf8Text(raw))) {
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // Cleared before the header is checked, so values below an unusable header are dropped
            // instead of landing in the previous key.
            section = nullptr;
            // The last ']' closes the header, so a key name may itself contain one.
            const std::size_t close = line.rfind(']');
            if (close == std::string::npos || close == 1)
                continue;
            std::string_view path = trim(std::string_view(line).substr(1, close - 1));
            if (!path.empty() && path.front() == '-')
                continue; // a deleted key: its values are skipped
            for (const std::string& prefix : rootPrefixes) {
                if (startsWithNoCase(path, prefix)) {
                    path.remove_prefix(prefix.size());
                    break;
                }
            }
            while (!path.empty() && path.back() == '\\')
                path.remove_suffix(1);
            // A header that repeats an earlier key reuses its entry, so the values of both
            // sections are merged.
            section = &file.keys_[normalName(path)];
            continue;
        }
        if (!section)
            continue;
        std::string_view rest = line;
        std::string name;
        // For '@' the name stays empty, so this value is found by querying the empty name.
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else if (rest.front() == '"') {
            const std::optional<std::string> quoted = takeQuoted(rest);
            if (!quoted)
                continue;
            name = *quoted;
        } else {
            continue;
        }
        rest = trim(rest);
        if (rest.empty() || rest.front() != '=')
            continue;
        rest.remove_prefix(1);
        std::optional<RegistryValue> value = parseData(rest);
        // Lines apply in order: a later one replaces an earlier value of the same name, and "-"
        // removes it.
        if (value)
            (*section)[normalName(name)] = std::move(*value);
        else
            section->erase(normalName(name));
    }
    return file;
}

// Trailing backslashes are dropped as parse does for headers, so both spellings reach the same
// key. The path must come without a root prefix. The result points into this object and must not
// outlive it.
const RegistryFile::Values* RegistryFile::findKey(std::string_view path) const {
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    const auto it = keys_.find(normalName(path));
    return it == keys_.end() ? nullptr : &it->second;
}

} // namespace rw::settings
