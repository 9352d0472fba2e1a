// The .reg reader: any bytes parse to some set of keys; names are kept upper-cased, so a key
// is found under any spelling of its name, and no value holds more bytes than the file could spell.
#include "fuzz/FuzzCheck.h"
#include "platform/settings/RegistryFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> roots = {"HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\"};
    const rw::settings::RegistryFile file = rw::settings::RegistryFile::parse(text, roots);

    // Look up the key the first section names, as written and in other cases.
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']', open == std::string_view::npos ? 0 : open);
    if (open == std::string_view::npos || close == std::string_view::npos)
        return 0;
    const std::string_view path = text.substr(open + 1, close - open - 1);
    const auto* values = file.findKey(path);
    std::string lower(path), upper = rw::settings::RegistryFile::normalName(path);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    RW_FUZZ_CHECK(rw::settings::RegistryFile::normalName(upper) == upper);
    RW_FUZZ_CHECK(file.findKey(lower) == values);
    RW_FUZZ_CHECK(file.findKey(upper) == values);
    if (values != nullptr) {
        for (const auto& [name, value] : *values) {
            RW_FUZZ_CHECK(rw::settings::RegistryFile::normalName(name) == name);
            // Every byte of a value takes at least one character of the file (a UTF-16 file
            // two for three), a text its terminator besides; hex(4): may give a DWORD of any
            // length, as in any .reg file.
            RW_FUZZ_CHECK(value.data.size() <= 2 * size + 1);
        }
    }
    return 0;
}
