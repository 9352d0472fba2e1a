// `raidwiz --backend linux show`: this Linux machine's drives, their partitions and its md
// arrays, as the driver library's Linux backend sees them.
#pragma once

#include <iosfwd>

// Prints the drives, partitions and arrays to `out`; returns 0.
int showLinuxMachine(std::ostream& out);

// Before the create wizard on the Linux backend: names on `err` the md arrays that keep it from
// opening (frontends/session/CreateBlockers.h: the consoles' note, in English), for the wizard
// opens only while the machine has no volume and refuses with its own text then.
void tellArraysBeforeCreate(std::ostream& err);
