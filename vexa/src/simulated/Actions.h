// Vexa::applyAction over the simulated machine: the volume actions and the queries, the fault
// switches of the actions, and the journal line of every call.
#pragma once

#include "shared/Request.h"
#include "simulated/MachineStore.h"

namespace vexa::detail {

// Carries out one action and writes its journal line; the answers go into `request`.
// `snapshot` is the caller's view of the machine; after a change it is the machine as saved.
_Error runAction(SnapshotPtr& snapshot, VexaHandle handle, Request& request);

// The volume-name rules of the machine: 1 to 16 bytes of ASCII letters, digits, '_', '-' and
// blanks, neither starting nor ending with a blank.
bool nameFollowsRules(std::string_view name);

} // namespace vexa::detail
