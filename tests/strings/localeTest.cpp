// Locale data: the system's default language from the POSIX variables and the table's answers.
#include "TestEnvironment.h"

#include "platform/locale/Locale.h"

#include <gtest/gtest.h>

namespace {

using namespace rw::locale;

// LC_ALL is looked at first, then LC_MESSAGES, then LANG, and the first one with a non-empty value
// settles the result alone. In the "zz_ZZ" row LC_ALL names no known locale, yet the answer is
// 0x0409 and the German in LANG is not consulted.
TEST(SystemLanguage, FromTheLocaleVariables) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        // A language id keeps the primary language in its low ten bits and the sublanguage above
        // them: 0x0C07 is 3 * 0x400 + 0x07, German with sublanguage 3.
        std::uint16_t expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 0x0409},
        {nullptr, nullptr, "de_AT.UTF-8", 0x0C07},
        {nullptr, nullptr, "C", 0x0409},
        {nullptr, nullptr, "POSIX", 0x0409},
        {nullptr, nullptr, "C.UTF-8", 0x0409},
        {nullptr, nullptr, "xx_YY.UTF-8", 0x0409},
        {nullptr, nullptr, "he_IL.UTF-8", 0x040D},
        {nullptr, nullptr, "de_AT@euro", 0x0C07},
        {nullptr, nullptr, "es_ES", 0x0C0A},
        {nullptr, nullptr, "zh_CN.GB18030", 0x0804},
        {nullptr, nullptr, "de", 0x0407},    // a language alone: its default locale
        {nullptr, nullptr, "iw_IL", 0x040D}, // an old name of Hebrew
        {nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", 0x0C0C},
        {"it_CH", "fr_CA.UTF-8", "de_DE.UTF-8", 0x0810},
        {"", "", "de_DE.UTF-8", 0x0407}, // empty variables do not count
        {"C", nullptr, "de_DE.UTF-8", 0x0409},
        {"zz_ZZ", nullptr, "de_DE.UTF-8", 0x0409}, // the first variable set decides
    };
    for (const Case& c : cases) {
        // A null entry is shown as "-", because building a std::string from a null pointer is
        // undefined.
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + "/" +
                     (c.lcMessages ? c.lcMessages : "-") + "/" + (c.lang ? c.lang : "-"));
        // All three variables are set for each row, so neither the caller's environment nor the
        // row before can decide the result.
        rw::test::ScopedEnv env;
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(systemDefaultLangId(), c.expected);
    }
}

TEST(LocaleTable, DefaultLocaleOfAPrimaryLanguage) {
    EXPECT_EQ(convertDefaultLocale(0x0007), 0x0407);
    EXPECT_EQ(convertDefaultLocale(0x000A), 0x0C0A); // Spanish: international sort
    EXPECT_EQ(convertDefaultLocale(0x0004), 0x0804); // Chinese: Simplified
    EXPECT_EQ(convertDefaultLocale(0x0009), 0x0409);
    EXPECT_EQ(convertDefaultLocale(0x0C07), 0x0C07); // a specific id stays
    // With no table entry the sublanguage bits are filled in by arithmetic: 0x0050 + 1 * 0x400 =
    // 0x0450.
    EXPECT_EQ(convertDefaultLocale(0x0050), 0x0450); // unknown: sublanguage 1
}

TEST(LocaleTable, CodePagesAndAbbreviations) {
    EXPECT_EQ(ansiCodePage(0x0407), "1252");
    EXPECT_EQ(ansiCodePage(0x0404), "950");
    EXPECT_EQ(ansiCodePage(0x040D), "1255");
    EXPECT_EQ(ansiCodePage(0x0439), "0"); // Unicode only
    // The lookup wants a specific id: 0x0007 finds nothing although its default locale 0x0407 has
    // a code page.
    EXPECT_EQ(ansiCodePage(0x0007), std::nullopt);
    EXPECT_EQ(abbreviatedLanguageName(0x0C07), "DEA");
    EXPECT_EQ(abbreviatedLanguageName(0x040A), "ESP");
    EXPECT_EQ(abbreviatedLanguageName(0x0409), "ENU");
    EXPECT_EQ(abbreviatedLanguageName(0x1234), std::nullopt);
}

} // namespace
