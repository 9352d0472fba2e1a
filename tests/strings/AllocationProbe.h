// Watches the array allocations that ask not to throw (new (std::nothrow) T[n]), as the string
// loader makes them: records their sizes and can make one of them fail.
#pragma once

#include <cstddef>
#include <vector>

namespace rw::test {

// Starts watching; the allocation with index `failAt` (from 0) returns null, -1: none.
void startAllocationProbe(int failAt = -1);
// Stops watching and returns the sizes asked for, in order (the failed one included).
std::vector<std::size_t> stopAllocationProbe();

} // namespace rw::test
