// The capacity in GB: rounded down to the tenth, printed with %g.
#include "present/capacity.h"

#include "present/formatResource.h"

#include <gtest/gtest.h>

namespace rw {
namespace {

struct CapacityCase {
    std::uint32_t mb;
    double value;
    const char* printed;
};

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

} // namespace
} // namespace rw
