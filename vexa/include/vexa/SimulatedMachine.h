// What the simulated machine knows beyond the driver's records: the partitions and logical
// disks the management service would report for a physical drive. The partition service
// stand-in answers from here.
#pragma once

#include "vexa/Vexa.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexa::sim {

struct LogicalDisk {
    std::string label;      // volume label, e.g. "System"; may be empty
    std::string deviceId;   // e.g. "C:"; may be empty
    std::string fileSystem; // e.g. "NTFS"; may be empty
};

struct Partition {
    std::vector<LogicalDisk> logicalDisks;
};

// True when the machine's `faults.partitionServiceDown` is set, or when the machine file
// cannot be used (the service cannot be reached either way).
VEXA_API bool partitionServiceDown();

// The partitions, in order, of the disk whose driveNumber is `driveNumber`; an empty list for a
// drive without partitions; nullopt when no disk has that number or the machine file cannot
// be used.
VEXA_API std::optional<std::vector<Partition>> partitionsOfDrive(std::uint32_t driveNumber);

} // namespace vexa::sim
