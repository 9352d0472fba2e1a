/*
 * Asks WMI which logical disks lie on a drive's first partition and joins their names into one
 * text. One connection serves the whole library: connect() opens it on first use, later calls
 * reuse it, and list() fails without it. lookupPartitions returns only the text, while
 * findPartitions also tells a failed query from a drive with nothing to list.
 */
#include "present/partitionLookup.h"

#include "present/formatResource.h"
#include "resources/resourceIds.h"
#include "storage/resourceText.h"

#include <vector>

namespace rw {

namespace {

constexpr int kEntryFormat = ids::text::kPartitionEntryFormat; // "%s (%s) - %s "
// A single fetch of this size is made, so at most 20 logical disks are listed.
constexpr std::uint32_t kLogicalDiskBatch = 20;
// Proxy security: authentication service Windows NT, no authorisation, call level,
// impersonation.
constexpr std::uint32_t kAuthnWinNt = 10;
constexpr std::uint32_t kAuthzNone = 0;
constexpr std::uint32_t kAuthnLevelCall = 3;
constexpr std::uint32_t kImpLevelImpersonate = 3;

// The library's one connection, made on first use and torn down when the library is unloaded.
WmiConnection theConnection;

// A property's value as text; a property without a value, or one that cannot be read, is empty.
std::string property(const mgmt::ClassObject& object, const char16_t* name) {
    std::optional<std::u16string> value;
    if (mgmt::failed(object.get(name, value)) || !value)
        return {};
    return mgmt::fromUtf16(*value);
}

} // namespace

WmiConnection& wmiConnection() {
    return theConnection;
}

bool WmiConnection::connect() {
    if (connected)
        return true;
    locator.reset();
    services.reset();
    connected = false;
    comInitialized = false;

    // COM must be initialized on the thread before any other step. On failure comInitialized stays
    // false, so teardown() does not undo an initialization that never happened.
    if (mgmt::failed(mgmt::initializeThread(mgmt::kApartmentThreaded)))
        return false;
    comInitialized = true;

    const mgmt::Status security = mgmt::initializeSecurity();
    // COM security can be set once per process. RPC_E_TOO_LATE means it is already set, and the
    // connection goes on with those settings.
    bool ok = !mgmt::failed(security) || security == mgmt::RPC_E_TOO_LATE;
    // From here each step runs only if all earlier ones succeeded, so locator and services are not
    // null when they are used.
    ok = ok && !mgmt::failed(mgmt::createLocator(locator)) && locator != nullptr;
    ok = ok && !mgmt::failed(locator->connectServer(u"ROOT\\CIMV2", services)) &&
         services != nullptr;
    // Applies to calls made through this proxy, so it comes before the first query.
    ok = ok && !mgmt::failed(services->setProxyBlanket(kAuthnWinNt, kAuthzNone, kAuthnLevelCall,
                                                       kImpLevelImpersonate));
    if (ok) {
        connected = true;
        return true;
    }
    // Interface pointers must be released before COM is shut down on the thread. The cleared state
    // lets the next call try again from the beginning.
    services.reset();
    locator.reset();
    mgmt::uninitializeThread();
    comInitialized = false;
    return false;
}

bool WmiConnection::listLogicalDisks(const std::string& devicePath, std::string& text) {
    std::size_t disks = 0;
    // Only Listed gives true; a drive without partitions returns false just as a failed query
    // does, and text is empty in both cases.
    return list(devicePath, text, disks) == Listing::Listed;
}

WmiConnection::Listing WmiConnection::list(const std::string& devicePath, std::string& text,
                                           std::size_t& disks) {
    // Cleared up front, so every early return leaves an empty text and a count of 0.
    text.clear();
    disks = 0;
    if (locator == nullptr || services == nullptr)
        return Listing::Failed;

    std::unique_ptr<mgmt::Enumerator> drives;
    const std::u16string driveQuery = u"ASSOCIATORS OF {Win32_DiskDrive.DeviceID='" +
                                      mgmt::toUtf16(devicePath) +
                                      u"'} WHERE AssocClass = Win32_DiskDriveToDiskPartition";
    if (mgmt::failed(services->execQuery(u"WQL", driveQuery, mgmt::kForwardOnly, drives)) ||
        drives == nullptr)
        return Listing::Failed;

    // Only the drive's first partition is looked at.
    std::vector<std::unique_ptr<mgmt::ClassObject>> partitions;
    std::uint32_t returned = 0;
    if (mgmt::failed(drives->next(mgmt::kInfinite, 1, partitions, returned)))
        return Listing::Failed;
    // No partition came back: the drive has none that the service knows.
    if (returned == 0 || partitions.empty())
        return Listing::NoPartition;
    std::optional<std::u16string> partitionId;
    if (mgmt::failed(partitions.front()->get(u"DeviceID", partitionId)) || !partitionId)
        return Listing::Failed;

    std::unique_ptr<mgmt::Enumerator> diskEnumerator;
    const std::u16string diskQuery = u"ASSOCIATORS OF {Win32_DiskPartition.DeviceID='" +
                                     *partitionId +
                                     u"'} WHERE AssocClass = Win32_LogicalDiskToPartition";
    const mgmt::Status queried =
        services->execQuery(u"WQL", diskQuery, mgmt::kForwardOnly, diskEnumerator);
    if (mgmt::failed(queried))
        return Listing::Failed;
    // A success code other than S_OK, or no enumerator, counts as a partition without logical
    // disks: an answer with nothing in it, not a failure.
    if (queried != mgmt::S_OK || diskEnumerator == nullptr)
        return Listing::Listed;

    std::vector<std::unique_ptr<mgmt::ClassObject>> logicalDisks;
    if (mgmt::failed(
            diskEnumerator->next(mgmt::kInfinite, kLogicalDiskBatch, logicalDisks, returned)))
        return Listing::Failed;
    // Counted before formatting, so a disk whose entry is left out below still counts as found.
    disks = logicalDisks.size();

    const std::string format = resourceText(kEntryFormat);
    std::vector<std::string> entries;
    for (const auto& disk : logicalDisks) {
        // An entry whose format does not fit its three texts is left out.
        if (std::optional<std::string> entry =
                formatResource(format.c_str(), property(*disk, u"VolumeName"),
                               property(*disk, u"DeviceID"), property(*disk, u"FileSystem")))
            entries.push_back(std::move(*entry));
    }
    // The separator goes between entries only. With the format "%s (%s) - %s ", two disks give
    // "Data (D:) - NTFS ;Backup (E:) - NTFS ", the space before the semicolon coming from the
    // format.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += entries[i];
        if (i + 1 < entries.size())
            text += ";";
    }
    return Listing::Listed;
}

void WmiConnection::teardown() {
    // Both pointers go before COM is shut down. Clearing comInitialized afterwards makes a second
    // call harmless to COM's count, which is kept per thread, so this belongs on the thread that
    // connected.
    services.reset();
    locator.reset();
    if (comInitialized)
        mgmt::uninitializeThread();
    comInitialized = false;
    connected = false;
}

std::string lookupPartitions(const std::string& devicePath) {
    std::string text;
    WmiConnection& connection = wmiConnection();
    // The result can be ignored because text stays empty whenever the listing fails.
    if (connection.connect())
        connection.listLogicalDisks(devicePath, text);
    return text;
}

PartitionFindings findPartitions(const std::string& devicePath) {
    PartitionFindings findings;
    WmiConnection& connection = wmiConnection();
    if (!connection.connect())
        return findings;
    std::size_t disks = 0;
    const WmiConnection::Listing listing = connection.list(devicePath, findings.text, disks);
    // NoPartition counts as answered: the service replied, it just knows no partition. Only Failed
    // leaves the question open.
    findings.answered = listing != WmiConnection::Listing::Failed;
    // The count matters when no entry could be formatted: two disks with an empty text are still
    // found.
    findings.found = disks > 0 || !findings.text.empty();
    return findings;
}

} // namespace rw
