// `raidwiz --backend linux show`: this Linux machine's drives, their partitions and its md
// arrays, as the driver library's Linux backend sees them.
#pragma once

#include <iosfwd>

// Prints the drives, partitions and arrays to `out`; returns 0.
int showLinuxMachine(std::ostream& out);
