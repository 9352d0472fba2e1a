// What keeps the create wizard from opening that its own refusal does not name: the wizard opens
// only while the machine has no volume, and on the Linux backend every md array the kernel holds
// (assembled, or kept inactive) is a volume, so a server whose system is on md RAID 1 never
// opens it, however many drives are free. An array that is not assembled (its superblock on
// drives only) is no volume: its drives are not offered, but it does not keep the wizard closed.
// The command line says so on standard error before it calls the wizard; both consoles show it
// in their status line. On the simulated backend the console's own list of volumes tells it.
#pragma once

#include "frontends/session/ConsoleTexts.h"

#include <string>
#include <vector>

namespace vexa::lnx {
struct Machine;
}

namespace rw::frontend {

struct BlockingArray {
    std::string device; // kernel name, e.g. "md0"
    std::string name;   // the array's name, which is its volume's name
    std::string level;  // "raid1", "raid5", ...; "inactive" when the kernel gives none
};

// The md arrays of `machine` that keep the create wizard from opening, in its order.
std::vector<BlockingArray> arraysBlockingCreate(const vexa::lnx::Machine& machine);
// Those of the machine in force: read from it on the Linux backend, none on any other.
std::vector<BlockingArray> arraysBlockingCreate();

// The note that names them ("... md arrays exist here: md0 (root, raid1). ..."), every kernel
// text shown escaped; empty when `arrays` is.
std::string createBlockedNote(const std::vector<BlockingArray>& arrays, const ConsoleTexts& texts);

} // namespace rw::frontend
