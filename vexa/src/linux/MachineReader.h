// Reads the Linux machine: drives from <sys>/block, their partitions and signatures through a
// prober, mounts and swap from <proc>, md arrays from <sys>/block/md*/md and how they map to
// recovery and RAID 1 volumes.
#pragma once

#include "linux/Probe.h"
#include "vexa/LinuxMachine.h"

namespace vexa::lnx {

Machine readMachine(const Settings& settings, const Prober& prober);

// The md arrays of <sys>/block (members not yet tied to drives, forms not yet decided).
std::vector<MdArray> readArrays(const std::string& sysRoot);

// Decides a read array's form (recovery, RAID 1, other), its policy and its master and recovery
// drives. `detachedRecovery` is the drive that holds the array's detached member, if any.
void classify(MdArray& array, const std::string& detachedRecovery);

// How far the first synchronisation of md array `device` has come, read from sysfs at the
// moment of the call (sync_action, sync_completed): running while md resyncs or recovers a
// member (a scrub, `check` or `repair`, is no synchronisation), with the per mille done.
struct SyncProgress {
    bool running = false;
    std::uint32_t perMille = 0;
};
SyncProgress readSync(const std::string& sysRoot, const std::string& device);

// Two uuids in any of their spellings (blkid "a1b2c3d4-...", md "a1b2c3d4:...").
bool sameUuid(const std::string& a, const std::string& b);

} // namespace vexa::lnx
