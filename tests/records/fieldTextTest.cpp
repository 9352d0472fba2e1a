// Texts in fixed character fields: read to the NUL or the field's end, written cut and NUL-filled.
#include "records/FieldText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(FieldText, ReadsToTheFirstNulOrTheWholeFieldWhenItHasNone) {
    char named[8] = "Data";
    EXPECT_EQ(rw::fieldText(named), "Data");
    // Four characters fill the field and leave no NUL, so reading has to stop at the array's size.
    char full[4] = {'A', 'B', 'C', 'D'};
    EXPECT_EQ(rw::fieldText(full), "ABCD");
    char empty[4] = {};
    EXPECT_EQ(rw::fieldText(empty), "");
}

TEST(FieldText, WritingCutsToTheLimitAndTheFieldAndClearsTheRest) {
    const struct {
        const char* label;
        std::string text;
        std::size_t limit;
        std::string stored;
    } cases[] = {
        {"fits", "abc", 7, "abc"},
        {"cut to the field's room less its terminator", "abcdefghij", 100, "abcdefg"},
        {"cut to the limit", "abcdefghij", 3, "abc"},
        {"empty", "", 7, ""},
    };
    for (const auto& c : cases) {
        char field[8];
        // The filler makes untouched bytes visible: without it, a byte that was never cleared
        // might happen to be zero already.
        std::fill(field, field + 8, 'x');
        // The shorter of the limit and the room less one byte decides: ten letters with limit 100
        // are cut to 8 - 1 = 7, and with limit 3 to 3.
        rw::setFieldText(field, c.text, c.limit);
        EXPECT_EQ(rw::fieldText(field), c.stored) << c.label;
        for (std::size_t i = c.stored.size(); i < 8; ++i)
            EXPECT_EQ(field[i], '\0') << c.label << " at " << i;
    }
}

TEST(FieldText, ABoundedCStringStopsAtItsRoomAndNullIsEmpty) {
    const char unterminated[3] = {'a', 'b', 'c'};
    // There is no NUL to find here, so the given room of 3 is all that ends the read.
    EXPECT_EQ(rw::boundedText(unterminated, 3), "abc");
    EXPECT_EQ(rw::boundedText("abcdef", 4), "abcd");
    EXPECT_EQ(rw::boundedText(nullptr, 4), "");
}

} // namespace
