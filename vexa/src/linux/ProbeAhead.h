// The probes a read of the machine will ask for, made before it asks, several devices at a
// time: a probe spends most of its time waiting for the device's first and last sectors, so
// drives probed side by side cost the machine's read little more than the slowest of them.
#pragma once

#include "linux/Probe.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vexa::lnx {

// A drive to probe with its partition table, and its partitions, probed each on its own when
// the drive could be read (as a read of the machine does it).
struct DriveToProbe {
    std::string path;
    std::vector<std::string> partitions;
};

// What a probe found, by device path and whether the whole drive was asked for.
using ProbeAnswers = std::map<std::pair<std::string, bool>, Probe>;

// Probes `drives` through `prober` on at most `threads` threads (the calling one among them).
ProbeAnswers probeAhead(const std::vector<DriveToProbe>& drives, const Prober& prober,
                        unsigned threads);

// How many threads a read of the machine probes on: up to 4, no more than the machine has CPUs.
unsigned probeThreads();

} // namespace vexa::lnx
