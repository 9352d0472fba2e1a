/*
 * Answers questions about 16-bit language ids by scanning kLanguageRows from the start on each
 * call, keeping no state of its own. The scans stop at the first row that fits, so the order of
 * the rows decides if two would match. systemDefaultLangId takes its answer from the environment
 * by way of langIdFromPosixName, while the two text lookups share rowById and copy the row's text
 * into a new string.
 */
#include "platform/locale/Locale.h"

#include "base/text.h"
#include "platform/locale/LanguageTable.h"

#include <cstdlib>
#include <string_view>

namespace rw::locale {

namespace {

const LanguageRow* rowById(std::uint16_t langId) {
    for (std::size_t i = 0; i < kLanguageRowCount; ++i)
        if (kLanguageRows[i].langId == langId)
            return &kLanguageRows[i];
    return nullptr;
}

// Old names of three languages that some systems still use.
std::string_view currentLanguageName(std::string_view language) {
    if (text::equalsIgnoringAsciiCase(language, "no"))
        return "nb";
    if (text::equalsIgnoringAsciiCase(language, "iw"))
        return "he";
    if (text::equalsIgnoringAsciiCase(language, "in"))
        return "id";
    return language;
}

} // namespace

std::optional<std::uint16_t> langIdFromPosixName(const std::string& name) {
    std::string_view locale(name);
    // With neither character present find_first_of gives npos and the whole name is kept;
    // "de_AT.UTF-8" becomes "de_AT".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return std::nullopt;
    const std::size_t underscore = locale.find('_');
    const std::string_view language = currentLanguageName(locale.substr(0, underscore));
    if (underscore == std::string_view::npos) {
        // A language without a country: its default locale.
        for (std::size_t i = 0; i < kLanguageRowCount; ++i) {
            // A row whose posixName is empty yields an empty language here and cannot match,
            // because the name was found non-empty above.
            const std::string_view posix(kLanguageRows[i].posixName);
            if (kLanguageRows[i].isDefaultSublanguage &&
                text::equalsIgnoringAsciiCase(posix.substr(0, posix.find('_')), language))
                return kLanguageRows[i].langId;
        }
        return std::nullopt;
    }
    const std::string_view country = locale.substr(underscore + 1);
    for (std::size_t i = 0; i < kLanguageRowCount; ++i) {
        const std::string_view posix(kLanguageRows[i].posixName);
        const std::size_t split = posix.find('_');
        // Rows without an underscore must be skipped before split is used: split + 1 would wrap
        // from npos to 0 and compare the whole name as a country.
        if (split != std::string_view::npos &&
            text::equalsIgnoringAsciiCase(posix.substr(0, split), language) &&
            text::equalsIgnoringAsciiCase(posix.substr(split + 1), country))
            return kLanguageRows[i].langId;
    }
    return std::nullopt;
}

std::uint16_t systemDefaultLangId() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        // The first variable that is set decides, even when it names no known language.
        return langIdFromPosixName(value).value_or(kEnglishUS);
    }
    return kEnglishUS;
}

std::uint16_t convertDefaultLocale(std::uint16_t langId) {
    // Only neutral ids go on to the table: 0x0007 has sublanguage 0, whereas 0x0C07 has 3 and
    // comes back as it is.
    if (sublanguage(langId) != 0)
        return langId;
    const std::uint16_t primary = primaryLanguage(langId);
    for (std::size_t i = 0; i < kLanguageRowCount; ++i)
        if (kLanguageRows[i].isDefaultSublanguage &&
            primaryLanguage(kLanguageRows[i].langId) == primary)
            return kLanguageRows[i].langId;
    // The shift binds tighter than the or, so primary language 0x07 would give 0x0407.
    return static_cast<std::uint16_t>(1u << 10 | primary);
}

std::optional<std::string> ansiCodePage(std::uint16_t langId) {
    const LanguageRow* row = rowById(langId);
    if (!row)
        return std::nullopt;
    return std::string(row->ansiCodePage);
}

std::optional<std::string> abbreviatedLanguageName(std::uint16_t langId) {
    const LanguageRow* row = rowById(langId);
    if (!row)
        return std::nullopt;
    return std::string(row->abbreviation);
}

} // namespace rw::locale
