#include "linux/Probe.h"

#include <blkid/blkid.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace vexa::lnx {

namespace {

std::string value(blkid_probe probe, const char* name) {
    const char* data = nullptr;
    std::size_t length = 0;
    if (blkid_probe_lookup_value(probe, name, &data, &length) != 0 || data == nullptr)
        return {};
    std::string text(data, length);
    // The length libblkid reports can include the closing null, which would make the text unequal
    // to the same word without it.
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// Asks the kernel to read, in one go, the areas of the device that the probes below look at
// piece by piece: a drive's partition tables lie in its first and last 64 KiB; the signatures
// looked for on a partition (or a drive without a table) in its first 268 KiB (the largest, a
// ZFS label, is 256 KiB at its start) and its last 136 KiB (md and other metadata at its end).
// libblkid reads each area with a read of its own and without read-ahead, so each would
// otherwise wait for the device on its own. A hint: nothing depends on it being followed.
void prefetch(blkid_probe probe, bool wholeDrive) {
    const int fd = blkid_probe_get_fd(probe);
    const blkid_loff_t size = blkid_probe_get_size(probe);
    if (fd < 0 || size <= 0)
        return;
    const blkid_loff_t head = wholeDrive ? 64 << 10 : 268 << 10;
    const blkid_loff_t tail = wholeDrive ? 64 << 10 : 136 << 10;
    ::posix_fadvise(fd, 0, static_cast<off_t>(std::min(head, size)), POSIX_FADV_WILLNEED);
    if (size > head)
        ::posix_fadvise(fd, static_cast<off_t>(std::max(head, size - tail)),
                        static_cast<off_t>(size - std::max(head, size - tail)),
                        POSIX_FADV_WILLNEED);
}

} // namespace

Probe blkidProbe(const std::string& path, bool wholeDrive) {
    Probe found;
    errno = 0;
    blkid_probe probe = blkid_new_probe_from_filename(path.c_str());
    if (probe == nullptr) {
        const int error = errno;
        found.problem = error != 0 ? std::strerror(error) : "cannot be opened";
        return found;
    }
    found.read = true;
    prefetch(probe, wholeDrive);
    if (wholeDrive) {
        if (blkid_partlist list = blkid_probe_get_partitions(probe)) {
            if (blkid_parttable table = blkid_partlist_get_table(list))
                if (const char* type = blkid_parttable_get_type(table))
                    found.tableType = type;
            const int count = blkid_partlist_numof_partitions(list);
            for (int i = 0; i < count; ++i) {
                blkid_partition part = blkid_partlist_get_partition(list, i);
                if (part == nullptr)
                    continue;
                ProbeEntry entry;
                const int number = blkid_partition_get_partno(part);
                entry.number = number > 0 ? static_cast<std::uint32_t>(number) : 0;
                if (const char* name = blkid_partition_get_name(part))
                    entry.name = name;
                if (const char* uuid = blkid_partition_get_uuid(part))
                    entry.uuid = uuid;
                found.entries.push_back(entry);
            }
        }
        blkid_probe_enable_partitions(probe, 0);
    }
    blkid_probe_enable_superblocks(probe, 1);
    // A drive with a table is its partitions (they are probed each on its own); of its own
    // signatures only an md superblock matters: a member of an array (metadata 1.0 at the
    // drive's end) carries the array's mirrored table.
    if (!found.tableType.empty()) {
        char mdOnly[] = "linux_raid_member";
        char* types[] = {mdOnly, nullptr};
        blkid_probe_filter_superblocks_type(probe, BLKID_FLTR_ONLYIN, types);
    }
    blkid_probe_set_superblocks_flags(probe,
                                      BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
    const int result = blkid_do_safeprobe(probe);
    if (result == 0) {
        found.type = value(probe, "TYPE");
        found.label = value(probe, "LABEL");
        found.uuid = value(probe, "UUID");
    } else if (result == -2) {
        found.type = "ambivalent";
    } else if (result < 0 && found.tableType.empty()) {
        found.read = false;
        found.problem = "its first sectors cannot be read";
    }
    blkid_free_probe(probe);
    return found;
}

} // namespace vexa::lnx
