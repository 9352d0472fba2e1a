// `raidwiz show` and `raidwiz reset`: the simulated machine in use as a table of its drives,
// arrays and volumes (or a JSON document), and putting the built-in sample machine back.
#pragma once

#include <iosfwd>

// Prints the machine's drives, arrays and volumes to `out`; 0, or 1 with the reason on `err`
// when the machine file cannot be used.
int showMachine(std::ostream& out, std::ostream& err);

// The same as one JSON document (`raidwiz show --json`): {"machine", "system", "drives",
// "arrays", "volumes"}, with the sizes and port names the table shows; 0, or 1 as above.
int showMachineJson(std::ostream& out, std::ostream& err);

// Replaces the machine file in use with the built-in sample machine; 0, or 1 with the reason on
// `err`.
int resetMachine(std::ostream& out, std::ostream& err);
