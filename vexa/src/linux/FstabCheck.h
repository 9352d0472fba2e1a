// The entries of /etc/fstab that name a partition of an md member drive directly: mounting one
// writes to that member alone, past the array, and the mirror silently diverges.
#pragma once

#include "vexa/LinuxMachine.h"

#include <string>
#include <vector>

namespace vexa::lnx {

// For people, one text per such entry of `fstabText` (the file's text), control characters
// escaped; empty when no entry names a member's partition.
std::vector<std::string> fstabWarnings(const Machine& m, const std::string& fstabText);

// The same for <etcRoot>/fstab; empty when it cannot be read.
std::vector<std::string> fstabWarnings(const Machine& m);

} // namespace vexa::lnx
