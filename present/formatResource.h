// printf-style formatting of texts that come from resource modules. A satellite's format is
// outside input: a format that asks for more or other arguments than are passed is refused
// instead of reading garbage (the formatter checks the run-time format against the arguments).
// %d, %u, %s and %g print as printf prints them (%g: six significant digits, no trailing zeros).
#pragma once

#include <fmt/printf.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

namespace rw {

// The formatted text, or nothing when `format` is null or does not fit the arguments.
template <class... Args>
std::optional<std::string> formatResource(const char* format, const Args&... args) {
    if (format == nullptr)
        return std::nullopt;
    try {
        return fmt::sprintf(fmt::string_view(format), args...);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Formats into a caller's buffer of `capacity` bytes: writes the text and its terminator only
// when the text is shorter than `capacity`; otherwise, and on a format error, the buffer is
// left as it was. Returns whether it wrote.
template <class... Args>
bool formatResourceInto(char* out, std::size_t capacity, const char* format, const Args&... args) {
    if (out == nullptr)
        return false;
    const std::optional<std::string> text = formatResource(format, args...);
    if (!text || text->size() >= capacity)
        return false;
    text->copy(out, text->size());
    out[text->size()] = '\0';
    return true;
}

} // namespace rw
