#include "present/capacity.h"

#include <cstdio>
#include <cstdlib>

namespace rw {

double roundCapacityGb(std::uint32_t capacityMb) {
    const std::uint64_t tenths = static_cast<std::uint64_t>(capacityMb) * 10 / 1024;
    // Printed with one decimal and read back, so that the value carries exactly that decimal.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(tenths) / 10.0);
    return std::strtod(text, nullptr);
}

} // namespace rw
