// The Linux machine as the driver's records and handle lists: a port and a disk for every drive,
// an array and a volume for every md array. Handles are kept for the life of the process, so
// the same drive keeps its handle in every Vexa.
#pragma once

#include "vexa/LinuxMachine.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vexa::lnx {

// Volume levels in the records: 5 a recovery volume, 1 RAID 1, other md levels far from both so
// that no wizard takes them for either (raid0 100, raid5 105, raid6 106, raid10 110, linear 200,
// anything else 199).
std::uint32_t recordLevel(const MdArray& array);

// The largest number of volumes the records report (md itself has no such limit).
inline constexpr std::uint32_t kMaxVolumes = 32;

enum class Kind { Port, Disk, Array, Volume };
struct Ref {
    Kind kind;
    std::size_t index; // into machine.drives (ports, disks) or machine.arrays (arrays, volumes)
};

class MachineView {
public:
    explicit MachineView(Machine machine);

    const Machine& machine() const { return machine_; }
    std::optional<Ref> find(VexaHandle handle) const;
    VexaHandle diskHandle(std::size_t drive) const { return disks_[drive]; }
    VexaHandle portHandle(std::size_t drive) const { return ports_[drive]; }
    VexaHandle arrayHandle(std::size_t array) const { return arrays_[array]; }
    VexaHandle volumeHandle(std::size_t array) const { return volumes_[array]; }
    // The drive with that handle, or null.
    const Drive* drive(VexaHandle handle) const;
    const MdArray* volume(VexaHandle handle) const;

    VexaHandle getHandle(const char* name) const;
    // The handles of a list, false for a kind or parent that names no list.
    bool list(std::int32_t kind, VexaHandle parent, std::int32_t stateMask, std::int32_t usageMask,
              std::vector<VexaHandle>& out) const;
    // Fills an ObjectRecord (1477 bytes) or the SystemRecord (226 bytes); 0 or a library code.
    std::int32_t fill(std::int32_t table, std::uint8_t* record, VexaHandle handle) const;

private:
    Machine machine_;
    std::vector<VexaHandle> ports_, disks_, arrays_, volumes_;
};

// The process's handle for a key ("disk:sdb@8:16"); the same key always gets the same handle.
VexaHandle handleFor(const std::string& key);

} // namespace vexa::lnx
