// What a look at a block device's first and last sectors finds: a partition table with its
// entries, or a file system / signature with its label and uuid. The real prober asks libblkid;
// tests hand in their own answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa::lnx {

struct ProbeEntry {
    std::uint32_t number = 0;
    std::string name; // the table's name of the partition (GPT), may be empty
    // The table's id of the partition: GPT's unique partition GUID, or for a DOS table the
    // disk identifier and the number ("1a2b3c4d-01"); may be empty.
    std::string uuid;
};

struct Probe {
    bool read = false;   // the device could be opened and read
    std::string problem; // why not, when it could not
    std::string type; // signature found: "ext4", "vfat", "swap", "crypto_LUKS", "linux_raid_member"
    std::string label;
    std::string uuid;
    std::string tableType; // whole drives: "gpt", "dos" or empty
    std::vector<ProbeEntry> entries;
};

// Probes the block device at `path`; `wholeDrive` reads its partition table first, and looks
// for a signature only when it has none (type, label and uuid stay empty on a drive with a
// table).
// A read of the machine calls it from several threads at once (ProbeAhead).
using Prober = std::function<Probe(const std::string& path, bool wholeDrive)>;

// The libblkid prober: opens the device read-only, never writes.
Probe blkidProbe(const std::string& path, bool wholeDrive);

} // namespace vexa::lnx
