// `raidwiz show` and `raidwiz reset`: the simulated machine in use as a table of its drives,
// arrays and volumes, and putting the built-in sample machine back.
#pragma once

#include <iosfwd>

// Prints the machine's drives, arrays and volumes to `out`; 0, or 1 with the reason on `err`
// when the machine file cannot be used.
int showMachine(std::ostream& out, std::ostream& err);

// Replaces the machine file in use with the built-in sample machine; 0, or 1 with the reason on
// `err`.
int resetMachine(std::ostream& out, std::ostream& err);
