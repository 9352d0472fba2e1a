// Loop devices of rw_process_bench's own for the Linux backend's pairs: sparse 64 MiB images,
// each with a GPT and one partition (every sixth partition ext4), attached with losetup and
// their partitions added with partx (this kernel does not scan loop partition tables).
// Every device attached is detached again: at the end, at any exit of the program, and when
// it is stopped by SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <string>
#include <vector>

namespace rw::bench {

class LoopDevices {
public:
    // Why the pairs cannot run on this machine (not root, a tool missing), or empty.
    static std::string unavailableReason();

    // Attaches `count` devices with their images in `folder`; false (with `problem` set) when
    // one could not be made, after detaching those that were.
    bool attach(int count, const std::string& folder, std::string& problem);
    // Detaches every device attached (also done at exit).
    static void detachAll();

    // "/dev/loopN" of each attached device, in the order attached.
    const std::vector<std::string>& devices() const { return devices_; }

    // A sysfs tree at `root` that holds the first `count` devices only: root/block/loopN
    // links to /sys/block/loopN, root/kernel to /sys/kernel. raidwiz reads it through
    // VEXA_SYSFS_ROOT, so that what it reads is these devices, not those others attached.
    bool sysfsOfFirst(int count, const std::string& root, std::string& problem) const;

private:
    std::vector<std::string> devices_;
};

} // namespace rw::bench
