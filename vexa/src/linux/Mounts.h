// Mounts and active swap, by device number: <proc>/self/mountinfo and <proc>/swaps.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexa::lnx {

struct Usage {
    std::map<std::string, std::vector<std::string>> mounts; // "major:minor" -> mount points
    std::set<std::string> swaps;                            // "major:minor" in use as swap
};

// Reads the mount table and the swap list. `devRoot` stands for "/dev" in device paths named
// there (a mount whose number is 0:N, e.g. btrfs, is matched through its source device).
Usage readUsage(const std::string& procRoot, const std::string& devRoot);

// A mountinfo field with its octal escapes (\040 for a blank, ...) decoded.
std::string unescapeMountField(const std::string& field);

// The "major:minor" of the block device at `path`, or empty.
std::string deviceNumberOf(const std::string& path);

} // namespace vexa::lnx
