// Readable, stable names for the cases of parameterised tests. GoogleTest names a case by its
// index and prints its value with PrintTo; without a PrintTo of its own a struct is printed as
// its raw bytes ("16-byte object <1F-A1 ...>"), pointers included, which then differ from run
// to run in the test names CTest lists. Each case type of a parameterised test has a PrintTo
// that prints a name from its fields, made fit for a test name with `paramName`.
#pragma once

#include <string>
#include <string_view>

namespace rw::test {

// `text` with every run of characters other than letters, digits and '-' made one '_', and
// none at either end: "x.rc:3: expected ','" -> "x_rc_3_expected".
inline std::string paramName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-';
        if (!kept) {
            gap = !name.empty();
            continue;
        }
        if (gap)
            name += '_';
        gap = false;
        name += c;
    }
    return name;
}

} // namespace rw::test
