// Texts in fixed character fields (the wizard record's volume name, the record buffers): read up
// to the first NUL or the field's end, written cut to the field and NUL-filled. The one place
// that copies a length-limited name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace rw {

// The text of `field`: up to its first NUL, or all of it when it has none.
template <std::size_t N> std::string fieldText(const char (&field)[N]) {
    return std::string(field, ::strnlen(field, N));
}

// A C string read at most `room` bytes far; empty for null.
inline std::string_view boundedText(const char* text, std::size_t room) {
    return text != nullptr ? std::string_view(text, ::strnlen(text, room)) : std::string_view();
}

// Writes `text` into `field`, cut to `limit` bytes (and always to N - 1), the rest NUL.
template <std::size_t N>
void setFieldText(char (&field)[N], std::string_view text, std::size_t limit = N - 1) {
    std::fill(field, field + N, '\0');
    text.copy(field, std::min({text.size(), limit, N - 1}));
}

} // namespace rw
