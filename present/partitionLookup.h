// Which logical disks lie on a physical drive's first partition, asked of the management
// service over one connection kept for the life of the library.
#pragma once

#include "platform/partitions/ManagementService.h"

#include <cstddef>
#include <memory>
#include <string>

namespace rw {

class WmiConnection {
public:
    WmiConnection() = default;
    ~WmiConnection() { teardown(); }
    WmiConnection(const WmiConnection&) = delete;
    WmiConnection& operator=(const WmiConnection&) = delete;

    // True when the connection stands: it already did, or it has just been made. A failure
    // leaves nothing held; the next call tries again.
    bool connect();
    // Replaces `text` with the line of format kPartitionEntryFormat for each logical disk on the
    // first partition of `devicePath` ("\\.\PHYSICALDRIVE<n>"), joined by ";". Returns true when no
    // step of the service failed.
    bool listLogicalDisks(const std::string& devicePath, std::string& text);
    // Releases the connection and undoes the thread initialisation (done at unload).
    void teardown();

    bool isConnected() const { return connected; }

    // How a listing ended: the service answered with the logical disks of the first partition
    // (possibly none), answered that the drive has no partition, or failed on the way.
    enum class Listing { Listed, NoPartition, Failed };
    // As listLogicalDisks, telling the three endings apart; `disks` is the number of logical
    // disks the service returned (also those whose entry could not be made).
    Listing list(const std::string& devicePath, std::string& text, std::size_t& disks);

private:
    std::unique_ptr<mgmt::Locator> locator;
    std::unique_ptr<mgmt::Services> services;
    bool connected = false;
    bool comInitialized = false;
};

// The library's one connection.
WmiConnection& wmiConnection();

// The line for `devicePath`, or an empty text when nothing was found or anything failed.
std::string lookupPartitions(const std::string& devicePath);

// What a lookup found out about a drive. An empty line alone does not say that the drive holds
// no data: the service may have been unreachable or failed half-way (then nothing is known), or
// it returned logical disks whose entries could not be made.
struct PartitionFindings {
    std::string text;      // the line, as lookupPartitions gives it
    bool answered = false; // the service answered the whole question
    bool found = false;    // it named at least one logical disk on the first partition
};
PartitionFindings findPartitions(const std::string& devicePath);

} // namespace rw
