// UpdateRecoveryDrive over the simulated machine: the copy of an on-request recovery volume's
// master drive to its recovery drive. The copy takes time in proportion to the volume's size
// (system field `updateMbPerSecond`); while it runs the volume carries
// `"update": {"startedAtMs": T, "durationMs": D}` in the machine file, so its progress is the
// same for every process and after a restart. Start and cancel are saved changes; a query only
// reads.
#pragma once

#include "shared/Request.h"
#include "simulated/MachineStore.h"

#include <cstdint>
#include <string>

namespace vexa::detail {

// Carries out `request` (an UpdateRecoveryDrive) on volume `handle`; its answers are the
// update's state and progress.
_Error updateRecoveryDrive(SnapshotPtr& snapshot, VexaHandle handle, Request& request);

// Why an update of volume `handle` answered as failed (kUpdateFailed) cannot end: a drive of
// the volume that is not in a normal state (failed, missing); empty when nothing stops it.
std::string whyUpdateFailed(const Machine& m, VexaHandle handle);

// Copy speed when the machine file names none: a 1 TB volume takes about ten seconds.
inline constexpr std::uint64_t kDefaultUpdateMbPerSecond = 100000;

} // namespace vexa::detail
