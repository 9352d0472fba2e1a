// The text form of registry settings (the .reg form): key sections in brackets, then one value a
// line ("name"=... or @=... for the default value):
//
//   [SOFTWARE\Zentar\Zentar Corvane Console]
//   "LocaleDebug"=dword:00000001
//   "Text"="a \"quoted\" string"
//   "Bytes"=hex:01,00,00,00
//
// dword: is a 32-bit number (kept as 4 bytes, little-endian), a quoted text is kept with its
// terminator, hex: is binary and hex(N): gives type N. Lines starting with ';' are comments, a
// trailing '\' continues a value line, "=-" deletes a value and [-key] skips a section. Key and
// value names compare without regard to case. The text is UTF-8 (a byte-order mark is skipped)
// or UTF-16 with its byte-order mark.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rw::settings {

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

struct RegistryValue {
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
    bool valid = true; // false: the line's data could not be read
};

class RegistryFile {
public:
    using Values = std::map<std::string, RegistryValue>; // by upper-cased name

    // `rootPrefixes`: section prefixes that name this file's own root (such as
    // "HKEY_CURRENT_USER\"), taken off before keys are compared.
    static RegistryFile parse(std::string_view text, const std::vector<std::string>& rootPrefixes);

    // The values of key `path` (backslash-separated), or null when the file has no such key.
    const Values* findKey(std::string_view path) const;

    // The upper-cased form under which names are kept.
    static std::string normalName(std::string_view name);

private:
    std::map<std::string, Values> keys_;
};

} // namespace rw::settings
