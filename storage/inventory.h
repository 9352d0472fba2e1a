// Which drives may form a recovery volume and whether a wizard may open at all. Every operation
// opens its own Vexa and reads records afresh; nothing is kept between calls. What the user
// sees of these answers (drive lines, message boxes) is in present/driveLists.h.
#pragma once

#include "vexa/Vexa.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace rw {

// The create wizard's availability rule: enough available drives in one encryption group and
// fewer volumes than the system allows. An unreadable system record refuses.
bool recoveryVolumePossible();

// The scan of all volumes: true when a volume's name differs from `name` (with `levelCode` 6),
// or a volume's RAID level equals `levelCode`; an unreadable volume list counts as a hit.
bool otherVolumeExists(const char* name, std::int32_t levelCode);

// True when a non-null handle among the first byteCount / 4 entries is a system drive.
bool anySystemDisk(const VexaHandle* handles, std::uint32_t byteCount);

// The diskState of the volume's master and recovery drives; 1 stands for a drive not found.
std::pair<std::uint32_t, std::uint32_t> memberStates(VexaHandle volume);

// A drive that may take part in a new volume.
struct CandidateDrive {
    VexaHandle handle;
    bool twoPartPort; // its port is a sub-port ("Port n-m")
    bool encrypted;
};

// The available drives in normal state whose records can be read, in the driver's order.
// Without `includeAll`, system drives and the wizard record's master drive are left out (the
// recovery list).
std::vector<CandidateDrive> candidateDrives(bool includeAll);

// The default among `drives` (in list order): for the master list the system drive, else an
// internal one, else one not on a recovery-preferred port; for the recovery list the last drive
// on an external port, else the last on a recovery-preferred port; else 0. -1 for no drives.
int defaultDriveIndex(std::span<const VexaHandle> drives, bool forMaster);

} // namespace rw
