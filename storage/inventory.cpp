/*
 * Turns driver queries into yes or no answers, member states, a candidate list and a default list
 * position. Handles come from a driver listing, bounded by visited(), or straight from the caller;
 * each one's record is then read and an unreadable one is passed over. Where the port matters as
 * well, readDriveAndPort supplies both records or a value that tests false. candidateDrives also
 * depends on wizardRecord(), which must give a record before the call.
 */
#include "storage/inventory.h"

#include "entry/WizardData.h"
#include "records/HandleList.h"
#include "records/Records.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rw {

namespace {

// All bits are set in -1, so as a mask it leaves out no state or usage bit.
constexpr std::int32_t kAny = -1;
constexpr std::int32_t kStateNormalMask = 128;
constexpr std::int32_t kUsageAvailable = 8;

// Counters of one encryption group.
struct DriveGroup {
    std::uint32_t systemDrives = 0;
    std::uint32_t otherDrives = 0;
    // System drives alone do not pair: 2 system and 0 other give false, while 1 and 1 or 0 and 2
    // give true.
    bool canPair() const { return otherDrives >= 2 || (otherDrives == 1 && systemDrives >= 1); }
};

// A drive's record and its port's record, each read straight into its place (no copy of either
// record). The port is read only when the drive's record was.
struct DriveAndPort {
    std::optional<DiskRecord> disk;
    std::optional<PortRecord> port;
    // Both records were read.
    explicit operator bool() const { return disk && port; }
};

// The optional is filled before the read's code is tested, so a failed read has to reset it;
// otherwise the pair would test true over a record that was not read.
DriveAndPort readDriveAndPort(Vexa& vexa, VexaHandle drive) {
    DriveAndPort records;
    _Error result = 0;
    records.disk.emplace(ObjectRead{vexa, drive, result});
    if (result != 0) {
        records.disk.reset();
        return records;
    }
    // The port's handle comes out of the drive's record, so this read can only follow a successful
    // one above.
    records.port.emplace(ObjectRead{vexa, records.disk->portHandle(), result});
    if (result != 0)
        records.port.reset();
    return records;
}

} // namespace

bool recoveryVolumePossible() {
    bool result = false;
    {
        Vexa vexa(false);
        // Without the system record the volume limit is unknown: refuse rather than open a
        // wizard whose volume the driver may not be able to make.
        const std::optional<SystemRecord> system = readSystem(vexa);
        const std::uint32_t volumes = vexa.getCount(Volume, 0, kAny, kAny);

        HandleList drives;
        if (listHandles(vexa, Disk, 0, kAny, kAny, drives) == 0) {
            DriveGroup groups[2];
            for (std::uint32_t i = 0; i < drives.visited(); ++i) {
                // Any drive whose records cannot be read is left uncounted, the last one too.
                const DriveAndPort drive = readDriveAndPort(vexa, drives.handles[i]);
                if (!drive)
                    continue;
                // State 0 goes to group 0, any other state to group 1, and drives pair only within
                // a group: two non-system drives, one in each state, leave both groups at one and
                // neither pairs.
                DriveGroup& group = groups[drive.disk->encryptionState() == 0 ? 0 : 1];
                if (drive.disk->systemDisk())
                    ++group.systemDrives;
                else
                    ++group.otherDrives;
            }
            result = groups[0].canPair() || groups[1].canPair();
        }
        // Comes last so that it overrides a pairing found above. Reaching the limit already
        // refuses: with maxVolumes 2, one existing volume passes and two do not.
        if (!system || system->maxVolumes() <= volumes)
            result = false;
    }
    return result;
}

bool otherVolumeExists(const char* name, std::int32_t levelCode) {
    const std::string given = name != nullptr ? name : "";
    Vexa vexa(false);
    HandleList volumes;
    const _Error listed = listHandles(vexa, Volume, 0, kAny, kAny, volumes);
    // Tested before the listing's code, so a count of zero answers false even when the listing
    // failed.
    if (volumes.count == 0)
        return false;
    if (listed != 0)
        return true;
    for (std::uint32_t i = 0; i < volumes.visited(); ++i) {
        const std::optional<VolumeRecord> volume = readVolume(vexa, volumes.handles[i]);
        if (!volume)
            continue;
        if (levelCode == kKindCreate && volume->volumeName() != given)
            return true;
        // Comparing in 64 bits keeps a negative levelCode from matching a large unsigned level: -1
        // stays different from 4294967295.
        if (static_cast<std::int64_t>(volume->raidLevel()) == levelCode)
            return true;
    }
    return false;
}

bool anySystemDisk(const VexaHandle* handles, std::uint32_t byteCount) {
    if (handles == nullptr)
        return false;
    Vexa vexa(false);
    // The length is in bytes and a handle takes four: 200 bytes give 50 entries. A zero slot is
    // skipped and does not end the scan.
    for (std::uint32_t i = 0; i < byteCount / 4; ++i) {
        if (handles[i] == 0)
            continue;
        const std::optional<DiskRecord> disk = readDisk(vexa, handles[i]);
        if (disk && disk->systemDisk())
            return true;
    }
    return false;
}

std::pair<std::uint32_t, std::uint32_t> memberStates(VexaHandle volumeHandle) {
    constexpr std::uint32_t kNotFound = 1;
    std::uint32_t master = kNotFound, recovery = kNotFound;
    Vexa vexa(false);
    const std::optional<VolumeRecord> volume = readVolume(vexa, volumeHandle);
    if (!volume)
        return {master, recovery};
    HandleList members;
    // Members are listed under the volume's array, not the volume itself, hence the record read
    // first.
    if (listHandles(vexa, ArrayMember, volume->arrayHandle(), kAny, kAny, members) != 0)
        return {master, recovery};
    for (std::uint32_t i = 0; i < members.visited(); ++i) {
        const std::optional<DiskRecord> disk = readDisk(vexa, members.handles[i]);
        if (!disk)
            continue;
        const std::uint32_t state = disk->diskState();
        // A slot is open while it holds 1. Members in the order non-master with state 4, master
        // with state 2 give {2, 4}; later drives then change nothing.
        if (disk->masterDisk() && master == kNotFound)
            master = state;
        else if (recovery == kNotFound)
            recovery = state;
    }
    return {master, recovery};
}

std::vector<CandidateDrive> candidateDrives(bool includeAll) {
    // Dereferenced without a test, so the wizard record must exist by now.
    const WizardData& data = *wizardRecord();
    std::vector<CandidateDrive> candidates;
    Vexa vexa(false);
    HandleList drives;
    // The driver filters by state and usage here. A failed listing returns the same empty list as
    // no drives at all.
    if (listHandles(vexa, Disk, 0, kStateNormalMask, kUsageAvailable, drives) != 0)
        return candidates;
    for (std::uint32_t i = 0; i < drives.visited(); ++i) {
        const VexaHandle drive = drives.handles[i];
        const DriveAndPort records = readDriveAndPort(vexa, drive);
        if (!records)
            continue;
        if (!includeAll && (records.disk->systemDisk() || drive == data.masterHandle))
            continue;
        // Only state 1 is marked encrypted here, whereas recoveryVolumePossible groups by zero and
        // nonzero.
        candidates.push_back(
            {drive, records.port->subPort(), records.disk->encryptionState() == 1});
    }
    return candidates;
}

int defaultDriveIndex(std::span<const VexaHandle> drives, bool forMaster) {
    constexpr int kEmpty = -1;
    int systemItem = kEmpty, internalItem = kEmpty, plainItem = kEmpty;
    int externalItem = kEmpty, preferredItem = kEmpty;
    {
        Vexa vexa(false);
        for (std::size_t at = 0; at < drives.size(); ++at) {
            // Positions count unreadable drives too, so the answer indexes the caller's own list.
            const int i = static_cast<int>(at);
            const DriveAndPort records = readDriveAndPort(vexa, drives[at]);
            if (!records)
                continue;
            const bool system = records.disk->systemDisk();
            const bool external = records.port->external();
            const bool preferred = records.port->recoveryPreferred();
            // Each drive fills at most one slot, by the first branch that holds. The first three
            // slots keep their first drive, the last two their latest. For a system drive, an
            // internal one and an external one on a preferred port, the slots become system 0,
            // internal 1, external 2: the master default is 0, the recovery default 2.
            if (system && systemItem == kEmpty)
                systemItem = i;
            else if (!external && internalItem == kEmpty)
                internalItem = i;
            else if (!preferred && plainItem == kEmpty)
                plainItem = i;
            else if (external)
                externalItem = i;
            else if (preferred)
                preferredItem = i;
        }
    }
    // Only an empty list gives -1; a list whose drives were all unreadable falls through to 0.
    if (drives.empty())
        return kEmpty;
    if (forMaster)
        return systemItem != kEmpty     ? systemItem
               : internalItem != kEmpty ? internalItem
               : plainItem != kEmpty    ? plainItem
                                        : 0;
    return externalItem != kEmpty ? externalItem : preferredItem != kEmpty ? preferredItem : 0;
}

} // namespace rw
