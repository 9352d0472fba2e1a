#include "present/capacity.h"

#include "present/formatResource.h"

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

std::string capacityText(std::uint32_t capacityMb) {
    return formatResource("%g GB", roundCapacityGb(capacityMb)).value_or(std::string());
}

} // namespace rw
