// QueryVolumeSync over the simulated machine: the first synchronisation of a volume's drives
// (the first copy of the master drive to the recovery drive after a create, or after a
// conversion). A machine file asks for it with the system field `syncMbPerSecond`: then a
// create and a conversion write `"sync": {"startedAtMs": T, "durationMs": D}` on the volume
// (D from its size at that rate), and the query reports the copy as running until T + D. A
// machine without the field makes no sync and behaves exactly as before.
#pragma once

#include "shared/Request.h"
#include "simulated/Document.h"
#include "simulated/MachineStore.h"

#include <cstdint>

namespace vexa::detail {

// Records a synchronisation beginning now on `volume` (its object in the document lent to a
// change), when the machine asks for synchronisation times.
void beginSync(Document& doc, Value& volume, std::uint32_t sizeMb);

// Answers `request` (a QueryVolumeSync with an UpdateRequest, operation 0) for volume `handle`:
// state 1 and the per mille done while the volume's first synchronisation runs, else state 0.
_Error queryVolumeSync(SnapshotPtr& snapshot, VexaHandle handle, Request& request);

} // namespace vexa::detail
