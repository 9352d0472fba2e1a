// The small text helpers every layer shares.
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rw::text;

TEST(HexDigit, EitherCaseAndNothingElse) {
    EXPECT_EQ(hexDigitValue('0'), 0);
    EXPECT_EQ(hexDigitValue('9'), 9);
    EXPECT_EQ(hexDigitValue('a'), 10);
    EXPECT_EQ(hexDigitValue('F'), 15);
    // Six of these sit right beside an accepted range, '/' and ':' around the digits, '@' and 'G'
    // around 'A' to 'F', '`' and 'g' around 'a' to 'f', so a bound that is off by one shows up.
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'})
        EXPECT_EQ(hexDigitValue(c), -1) << c;
}

TEST(IgnoringAsciiCase, LettersOnlyAndWholeTexts) {
    EXPECT_TRUE(equalsIgnoringAsciiCase("ROOT\\cimv2", "root\\CIMV2"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("no", "nb"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("he", "hex"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("[", "{")); // '[' is not 'Z' + 1 made lower
    EXPECT_TRUE(equalsIgnoringAsciiCase(std::u16string_view(u"wql"), std::u16string_view(u"WQL")));
    // These two also differ by 0x20, as 'A' and 'a' do, but they lie outside ASCII and must stay
    // different.
    EXPECT_FALSE(
        equalsIgnoringAsciiCase(std::u16string_view(u"\u00C4"), std::u16string_view(u"\u00E4")));
}

// The characters take 1, 2, 2, 3 and 4 bytes in UTF-8, 12 in all. The last needs a surrogate pair
// in UTF-16, so `units` holds 6 units for 5 characters.
TEST(Utf, RoundTripsEveryLengthOfSequence) {
    const std::string text = "A\u00E9\u05D0\u20AC\U0001F600";
    const std::u16string units = utf8ToUtf16(text);
    EXPECT_EQ(units, u"A\u00E9\u05D0\u20AC\U0001F600");
    EXPECT_EQ(utf16ToUtf8(units), text);
}

// Each undecodable byte gives its own U+FFFD, not one per sequence: the three bytes ED A0 80
// become three replacement characters.
TEST(Utf, MalformedInputBecomesReplacementCharacters) {
    const struct {
        const char* label;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"cut sequence at the end", "x\xE2\x82", u"x\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.label;

    const char16_t loneHigh[] = {u'a', 0xD800, u'b', 0};
    const char16_t loneLow[] = {0xDC00, 0};
    EXPECT_EQ(utf16ToUtf8(loneHigh), "a\uFFFD"
                                     "b");
    EXPECT_EQ(utf16ToUtf8(loneLow), "\uFFFD");
}

} // namespace
