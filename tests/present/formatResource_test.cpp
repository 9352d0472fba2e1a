// The formatter of resource texts: printf output for %d, %u, %s and %g; a format that does not
// fit its arguments is refused, and a buffer is written only when the whole text fits.
#include "present/formatResource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rw {
namespace {

TEST(FormatResource, PrintsAsPrintfDoes) {
    EXPECT_EQ(formatResource("Port %d: %s - Serial# %s - %g GB", 2u, std::string("MODEL-X"),
                             std::string("SER-1"), 232.8),
              std::optional<std::string>("Port 2: MODEL-X - Serial# SER-1 - 232.8 GB"));
    EXPECT_EQ(formatResource("%u-%u", 200u, 3u), std::optional<std::string>("200-3"));
    EXPECT_EQ(formatResource("%g|%g|%g", 1234567.0, 0.0001, 12.50),
              std::optional<std::string>("1.23457e+06|0.0001|12.5"));
    EXPECT_EQ(formatResource("100%% %s", std::string("")), std::optional<std::string>("100% "));
    EXPECT_EQ(formatResource("no placeholders", 1u), std::optional<std::string>("no placeholders"));
}

TEST(FormatResource, RefusesAFormatThatDoesNotFitItsArguments) {
    const std::string s = "x";
    EXPECT_EQ(formatResource("%s %s", s), std::nullopt); // one argument too few
    EXPECT_EQ(formatResource("%d %s %g %s", 1u, s, 2.0), std::nullopt);
    EXPECT_EQ(formatResource("%s", 1u), std::nullopt);  // text asked, number given
    EXPECT_EQ(formatResource("%d", s), std::nullopt);   // number asked, text given
    EXPECT_EQ(formatResource("%n", 1u), std::nullopt);  // never writes through %n
    EXPECT_EQ(formatResource("%*d", 1u), std::nullopt); // width takes an argument
    EXPECT_EQ(formatResource("%", 1u), std::nullopt);
    EXPECT_EQ(formatResource(nullptr, 1u), std::nullopt);
}

// A width or precision beyond the destination's room is a bad format, refused before anything
// is built; so is one taken from an argument, and a format with more conversions than any text
// needs. Within the room, widths and precisions print as printf prints them.
TEST(FormatResource, RefusesWidthsAndPrecisionsBeyondTheRoom) {
    const std::string s = "x";
    const char* const huge[] = {"%2147483647d", "%999999999d",  "%-999999999d",
                                "%.999999999g", "%0999999999u", "%99999999999999999999999d",
                                "%4096d",       "%.4096g",      "%1$999999999d",
                                "%.999999999s", "%1$*d"};
    for (const char* format : huge) {
        SCOPED_TRACE(format);
        EXPECT_EQ(formatResource(format, 7u), std::nullopt);
        EXPECT_EQ(formatResource(format, 2.5), std::nullopt);
        EXPECT_EQ(formatResource(format, s), std::nullopt);
    }
    EXPECT_EQ(formatResource("%4095d", 7u)->size(), 4095u);
    EXPECT_EQ(formatResource("%-5d|%05u|%.3g|%8.2s|", 7, 7u, 2.25, s),
              std::optional<std::string>("7    |00007|2.25|       x|"));
    EXPECT_EQ(formatResource("x%4095d", 7u), std::nullopt) << "no room for the terminator";
    EXPECT_EQ(formatResource(std::string(33 * 2, '%').c_str()),
              std::optional<std::string>(std::string(33, '%')))
        << "%% is no conversion";
    std::string many;
    for (int i = 0; i < 33; ++i)
        many += "%1$d";
    EXPECT_EQ(formatResource(many.c_str(), 1), std::nullopt);
}

TEST(FormatResourceWithin, TheRoomIsTheCallers) {
    EXPECT_EQ(formatResourceWithin(260, "Recovery_%0259d", 1), std::nullopt);
    EXPECT_EQ(formatResourceWithin(260, "%0259d", 1)->size(), 259u);
    EXPECT_EQ(formatResourceWithin(260, "%261d", 1), std::nullopt);
    char buffer[16];
    std::memcpy(buffer, "keep", 5);
    EXPECT_FALSE(formatResourceInto(buffer, sizeof buffer, "%999999999d", 1));
    EXPECT_FALSE(formatResourceInto(buffer, sizeof buffer, "%17d", 1));
    EXPECT_STREQ(buffer, "keep");
    EXPECT_TRUE(formatResourceInto(buffer, sizeof buffer, "%15d", 1));
    EXPECT_EQ(std::strlen(buffer), 15u);
}

TEST(FormatResourceInto, WritesOnlyWhatFitsWithItsTerminator) {
    char buffer[8];
    std::memcpy(buffer, "keep", 5);
    EXPECT_FALSE(formatResourceInto(buffer, sizeof buffer, "%s", std::string("12345678")));
    EXPECT_STREQ(buffer, "keep");
    EXPECT_FALSE(formatResourceInto(buffer, sizeof buffer, "%s %s", std::string("1")));
    EXPECT_STREQ(buffer, "keep");
    EXPECT_TRUE(formatResourceInto(buffer, sizeof buffer, "%s", std::string("1234567")));
    EXPECT_STREQ(buffer, "1234567");
    EXPECT_FALSE(formatResourceInto(buffer, 0, "%s", std::string("")));
    EXPECT_FALSE(formatResourceInto(nullptr, 8, "%s", std::string("")));
}

} // namespace
} // namespace rw
