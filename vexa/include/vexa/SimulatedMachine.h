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

// The path of the machine file in use (VEXA_MACHINE, else the default in the user's state
// folder).
VEXA_API std::string machinePath();

// Why the machine file cannot be used ("machine file PATH: FIELD: REASON"), or nullopt when it
// can. Asking does not report anything on standard error.
VEXA_API std::optional<std::string> machineProblem();

// The handles of every object of the machine, in file order; missing disks and arrays without a
// volume included. nullopt when the machine file cannot be used.
struct Objects {
    std::vector<VexaHandle> ports, disks, arrays, volumes;
};
VEXA_API std::optional<Objects> machineObjects();

// Replaces the machine file in use, whatever it holds, with the built-in sample machine
// (folders created). False with `error` set when it cannot be written.
VEXA_API bool resetToSample(std::string& error);

// The built-in sample machine, as JSON text.
VEXA_API std::string sampleMachine();

// How many times this process has read and parsed a machine file (the parsed copy is kept
// while the file is unchanged).
VEXA_API std::uint64_t machineFileReads();
// How many times this process has read a machine file's text, parsed or only compared with the
// parsed copy.
VEXA_API std::uint64_t machineFileTextReads();
// How many times this process has stat'ed a machine file (none while a watch on the file has
// seen no change).
VEXA_API std::uint64_t machineFileStats();

} // namespace vexa::sim
