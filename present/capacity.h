#pragma once

#include <cstdint>

namespace rw {

// A capacity in MiB as GB (1 GB = 1024 MiB) with one decimal, rounded down to the tenth.
double roundCapacityGb(std::uint32_t capacityMb);

} // namespace rw
