#pragma once

#include <cstdint>
#include <string>

namespace rw {

// A capacity in MiB as GB (1 GB = 1024 MiB) with one decimal, rounded down to the tenth.
double roundCapacityGb(std::uint32_t capacityMb);

// A capacity as the wizard's pages show it, for lists of drives and volumes beside the wizard:
// roundCapacityGb printed with the English size format (text 190, "%g GB"): "1863 GB",
// "465.7 GB".
std::string capacityText(std::uint32_t capacityMb);

} // namespace rw
