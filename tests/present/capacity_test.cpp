// The capacity in GB: rounded down to the tenth, printed with %g.
#include "present/capacity.h"

#include "present/formatResource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace rw {
namespace {

struct CapacityCase {
    std::uint32_t mb;
    double value;
    const char* printed;
};

void PrintTo(const CapacityCase& c, std::ostream* out) {
    *out << c.mb << "MiB";
}

class Capacity : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(Capacity, RoundsDownToTheTenthAndPrintsWithoutTrailingZeros) {
    const CapacityCase& c = GetParam();
    EXPECT_EQ(roundCapacityGb(c.mb), c.value);
    EXPECT_EQ(formatResource("%g", roundCapacityGb(c.mb)), std::optional<std::string>(c.printed));
    EXPECT_EQ(capacityText(c.mb), std::string(c.printed) + " GB");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Capacity,
    ::testing::Values(CapacityCase{76319, 74.5, "74.5"}, CapacityCase{476940, 465.7, "465.7"},
                      CapacityCase{953869, 931.5, "931.5"}, CapacityCase{102400, 100.0, "100"},
                      CapacityCase{1023, 0.9, "0.9"}, CapacityCase{0, 0.0, "0"},
                      CapacityCase{238475, 232.8, "232.8"},
                      // 4294967295 MiB: six significant digits.
                      CapacityCase{4294967295u, 4194303.9, "4.1943e+06"}));

// The value is the decimal with one place that the tenths make: the same double as printing the
// tenths with one decimal and reading the text back gives, over the whole range of capacities.
TEST(Capacity, IsTheDoubleOfItsOneDecimalText) {
    const auto printedAndRead = [](std::uint32_t mb) {
        const std::uint64_t tenths = static_cast<std::uint64_t>(mb) * 10 / 1024;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(tenths) / 10.0);
        return std::strtod(text, nullptr);
    };
    std::uint64_t checked = 0;
    for (std::uint64_t mb = 0; mb <= 0xFFFFFFFFu; mb += 40009) {
        for (std::uint32_t near : {0u, 1u, 102u, 103u, 1023u}) {
            const std::uint64_t value = mb + near;
            if (value > 0xFFFFFFFFu)
                continue;
            const auto m = static_cast<std::uint32_t>(value);
            ASSERT_EQ(roundCapacityGb(m), printedAndRead(m)) << m;
            ++checked;
        }
    }
    ASSERT_EQ(roundCapacityGb(0xFFFFFFFFu), printedAndRead(0xFFFFFFFFu));
    EXPECT_GT(checked, 500000u);
}

} // namespace
} // namespace rw
