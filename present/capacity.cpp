#include "present/capacity.h"

#include "present/formatResource.h"

namespace rw {

double roundCapacityGb(std::uint32_t capacityMb) {
    const std::uint64_t tenths = static_cast<std::uint64_t>(capacityMb) * 10 / 1024;
    // The value carries exactly that one decimal: `tenths` and 10 are exact doubles, and their
    // quotient is rounded once, to the double nearest the decimal (what printing the value
    // with one decimal and reading it back gives).
    return static_cast<double>(tenths) / 10.0;
}

std::string capacityText(std::uint32_t capacityMb) {
    return formatResource("%g GB", roundCapacityGb(capacityMb)).value_or(std::string());
}

} // namespace rw
