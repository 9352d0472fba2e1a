// printf-style formatting of texts that come from resource modules. A satellite's format is
// outside input: a format that asks for more or other arguments than are passed is refused
// instead of reading garbage (the formatter checks the run-time format against the arguments).
// %d, %u, %s and %g print as printf prints them (%g: six significant digits, no trailing zeros).
//
// Every result has a destination of known room, and a format may not ask for more than that
// room: a width or precision larger than the room, a width or precision taken from an argument
// ('*'), or more than kMaxConversions conversions make the format a bad one, refused before
// anything is built (a text like "%2147483647d" would otherwise build gigabytes first).
#pragma once

#include <fmt/printf.h>

#include <cstddef>
#include <exception>
#include <optional>
#include <string>

namespace rw {

// The room of a text that a page shows (a static text, an edit field, a list cell): what
// formatResource builds at most, terminator included.
inline constexpr std::size_t kTextRoom = 4096;
// The most conversions a resource format may hold (the system's own texts hold at most six).
inline constexpr std::size_t kMaxConversions = 32;

namespace detail {

// Whether every conversion of `format` keeps within `room`: no width or precision of `room` or
// more,
// none given by an argument, at most kMaxConversions conversions. Says nothing about whether
// the format fits its arguments; the formatter checks that.
inline bool fieldsFit(const char* format, std::size_t room) {
    std::size_t conversions = 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Reads a run of digits; false when its value leaves no room for the terminator (it stops
    // at the first digit that goes too far, so it cannot overflow).
    const auto number = [&](const char*& p) {
        std::size_t value = 0;
        for (; digit(*p); ++p) {
            value = value * 10 + static_cast<std::size_t>(*p - '0');
            if (value >= room)
                return false;
        }
        return true;
    };
    for (const char* p = format; *p != '\0';) {
        if (*p++ != '%')
            continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        if (++conversions > kMaxConversions)
            return false;
        // An argument index ("%2$s") reads like a width; its value is bounded the same way.
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            ++p;
        if (*p == '*' || !number(p))
            return false;
        if (*p == '$') {
            ++p;
            while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
                ++p;
            if (*p == '*' || !number(p))
                return false;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*' || !number(p))
                return false;
        }
        while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' ||
               *p == 't')
            ++p;
        if (*p != '\0')
            ++p; // the conversion itself
    }
    return true;
}

} // namespace detail

// The formatted text when it fits `room` bytes with its terminator; nothing when `format` is
// null, asks for more than the room or does not fit the arguments.
template <class... Args>
std::optional<std::string> formatResourceWithin(std::size_t room, const char* format,
                                                const Args&... args) {
    if (format == nullptr || !detail::fieldsFit(format, room))
        return std::nullopt;
    try {
        std::string text = fmt::sprintf(fmt::string_view(format), args...);
        if (text.size() >= room)
            return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The formatted text for a page's control (room kTextRoom), or nothing when `format` is null or
// bad.
template <class... Args>
std::optional<std::string> formatResource(const char* format, const Args&... args) {
    return formatResourceWithin(kTextRoom, format, args...);
}

// Formats into a caller's buffer of `capacity` bytes: writes the text and its terminator only
// when the text is shorter than `capacity`; otherwise, and on a bad format, the buffer is left
// as it was. Returns whether it wrote.
template <class... Args>
bool formatResourceInto(char* out, std::size_t capacity, const char* format, const Args&... args) {
    if (out == nullptr)
        return false;
    const std::optional<std::string> text = formatResourceWithin(capacity, format, args...);
    if (!text)
        return false;
    text->copy(out, text->size());
    out[text->size()] = '\0';
    return true;
}

} // namespace rw
