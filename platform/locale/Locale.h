// Locale data of the platform, from the project's own language table: the system's default
// language, the default locale of a primary language, the ANSI code page and the three-letter
// language name of a language id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rw::locale {

inline constexpr std::uint16_t kEnglishUS = 0x0409;

// The primary language (low 10 bits) and the sublanguage (upper 6 bits) of a language id.
inline constexpr std::uint16_t primaryLanguage(std::uint16_t langId) {
    return langId & 0x3FF;
}
inline constexpr std::uint16_t sublanguage(std::uint16_t langId) {
    return langId >> 10;
}

// The language id of a POSIX locale name such as "de_AT.UTF-8" or "he_IL@euro" (codeset and
// modifier are ignored; a bare language such as "de" is its default locale). Nothing for an
// empty, unknown, "C" or "POSIX" name.
std::optional<std::uint16_t> langIdFromPosixName(const std::string& name);

// The system's default language: from LC_ALL, else LC_MESSAGES, else LANG (variables that are
// unset or empty are skipped). "C", "POSIX", an unknown name or no variable at all: 0x0409.
std::uint16_t systemDefaultLangId();

// The default locale of `langId`'s primary language when its sublanguage is neutral (0);
// other ids are returned unchanged. A primary language the table does not know gives its
// sublanguage 1.
std::uint16_t convertDefaultLocale(std::uint16_t langId);

// The ANSI code page of `langId` as text ("1252", "0" for a Unicode-only locale); nothing for
// an id the table does not know.
std::optional<std::string> ansiCodePage(std::uint16_t langId);

// The three-letter abbreviated language name of `langId` ("DEU", "DEA"); nothing for an id the
// table does not know.
std::optional<std::string> abbreviatedLanguageName(std::uint16_t langId);

} // namespace rw::locale
