// The project's table of language facts: one row per language id that the locale layer knows,
// generated from languages.tsv by generateLanguageTable.py (see languageTable.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace rw::locale {

struct LanguageRow {
    std::uint16_t langId;      // sublanguage << 10 | primary language
    const char* abbreviation;  // three letters, e.g. "DEA"
    const char* ansiCodePage;  // as text, e.g. "1252"; "0" for a Unicode-only locale
    const char* posixName;     // ll_CC, or "" when no POSIX name maps to the id
    bool isDefaultSublanguage; // the primary language's default locale
};

extern const LanguageRow kLanguageRows[];
extern const std::size_t kLanguageRowCount;

} // namespace rw::locale
