// Which logical disks lie on a physical drive's first partition, asked of the management
// service over one connection kept for the life of the library.
#pragma once

#include "platform/partitions/ManagementService.h"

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

} // namespace rw
