// Mounts and active swap: <proc>/self/mountinfo and <proc>/swaps, by device number and by the
// kernel name of the source device.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vexa::lnx {

struct Usage {
    // Mount points (decoded, as the kernel has them) by "major:minor" of the mounted device...
    std::map<std::string, std::vector<std::string>> mounts;
    // ... and by the kernel name of the source device the mount names ("sdb1" for /dev/sdb1 or
    // a link to it), so that a device whose number sysfs does not tell is matched too.
    std::map<std::string, std::vector<std::string>> mountsByName;
    // Active swap: "major:minor" and "name:KERNELNAME" of each swap partition.
    std::set<std::string> swaps;
    // Why the tables could not be read to their end; empty when they could. What was not read
    // may name any drive, so then every drive counts as in use.
    std::string problem;
};

// Reads the mount table and the swap list, each whole. `devRoot` stands for "/dev" in device
// paths named there.
Usage readUsage(const std::string& procRoot, const std::string& devRoot);

// A mountinfo field with its octal escapes (\040 for a blank, ...) decoded.
std::string unescapeMountField(const std::string& field);

// The "major:minor" of the block device at `path`, or empty.
std::string deviceNumberOf(const std::string& path);

// The kernel name of the device a table names by its path ("/dev/sdb1", "/dev/disk/by-uuid/..."
// resolved below `devRoot`), or empty when the path names no device directly below /dev.
std::string kernelNameOf(const std::string& path, const std::string& devRoot);

} // namespace vexa::lnx
