/*
 * Reads md arrays from sysfs and decides which kind of volume each one is. readArrays() builds an
 * MdArray with its members in slot order, while readSync() reads just the copy progress of one
 * array. MdArray::inSync() and classify() then work on the stored values and do not touch sysfs.
 * classify() reports drives by each member's drive name, which readArrays() leaves unset, so the
 * names have to be filled in between the two.
 */
#include "base/shownText.h"
#include "linux/Files.h"
#include "linux/MachineReader.h"

#include <algorithm>
#include <charconv>

namespace vexa::lnx {

namespace {

// An attribute that cannot be had reads as empty, so callers treat an absent file and an empty one
// alike.
std::string attribute(const std::string& folder, const char* name) {
    return readAttribute(folder + "/" + name).value_or("");
}

std::uint64_t number(const std::string& text) {
    std::uint64_t value = 0;
    // from_chars stops at the first character that is no digit and leaves value alone when it
    // finds no number or one too large: "none" gives 0, "12 x" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string blanksDropped(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "1234 / 5678" -> (1234, 5678); "none" or anything else -> (0, 0).
std::pair<std::uint64_t, std::uint64_t> progress(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return {0, 0};
    // from_chars skips no leading blanks: without this the total in "1234 / 5678" would read as 0.
    const std::string done = blanksDropped(text.substr(0, slash));
    const std::string total = blanksDropped(text.substr(slash + 1));
    return {number(done), number(total)};
}

} // namespace

SyncProgress readSync(const std::string& sysRoot, const std::string& device) {
    const std::string md = sysRoot + "/block/" + device + "/md";
    const std::string action = attribute(md, "sync_action");
    SyncProgress p;
    // Other actions, such as a check, bring no member up to date and count as not running.
    p.running = action == "resync" || action == "recover";
    if (!p.running)
        return p;
    // "delayed" or "pending" (waiting for another array on the same drives): nothing done yet.
    const auto [done, total] = progress(attribute(md, "sync_completed"));
    // The test keeps the division from a total of 0, and capping done at the total keeps the
    // result within 0 to 1000: 1234 of 5678 gives 217.
    if (total > 0)
        p.perMille =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(done, total) * 1000 / total);
    return p;
}

std::vector<MdArray> readArrays(const std::string& sysRoot) {
    std::vector<MdArray> arrays;
    const std::string block = sysRoot + "/block";
    for (const std::string& name : entries(block)) {
        const std::string md = block + "/" + name + "/md";
        // The name alone is not enough: a device without an md folder has no array attributes to
        // read.
        if (name.rfind("md", 0) != 0 || !isFolder(md))
            continue;
        MdArray a;
        a.device = name;
        a.level = rw::text::shownText(attribute(md, "level"));
        a.raidDisks = static_cast<std::uint32_t>(number(attribute(md, "raid_disks")));
        a.arrayState = rw::text::shownText(attribute(md, "array_state"));
        a.bitmap = attribute(md, "bitmap/location");
        a.syncAction = rw::text::shownText(attribute(md, "sync_action"));
        std::tie(a.syncDone, a.syncTotal) = progress(attribute(md, "sync_completed"));
        a.resyncStart = attribute(md, "resync_start");
        a.degraded = number(attribute(md, "degraded")) != 0;
        // sysfs gives the size in sectors of 512 bytes, whatever the drive's own block size: 2048
        // is 1 MiB.
        a.sizeBytes = number(attribute(block + "/" + name, "size")) * 512;
        a.uuid = attribute(md, "uuid");
        a.metadata = attribute(md, "metadata_version");
        for (const std::string& entry : entries(md)) {
            if (entry.rfind("dev-", 0) != 0)
                continue;
            const std::string dev = md + "/" + entry;
            MdMember m;
            m.device = entry.substr(4);
            const std::string slot = attribute(dev, "slot");
            // -1 marks a member without a slot. The word "none" has to be caught first, as
            // number() would turn it into slot 0.
            m.slot = slot.empty() || slot == "none" ? -1 : static_cast<int>(number(slot));
            const std::string recoveryStart = attribute(dev, "recovery_start");
            // A number here says how far the member's recovery has come; "none" or no such file
            // means that nothing is left to recover.
            m.recovered = recoveryStart.empty() || recoveryStart == "none";
            // The state is a list such as "in_sync,write_mostly", so each word can only switch its
            // flag on.
            for (const std::string& flag : split(attribute(dev, "state"), ',')) {
                m.inSync = m.inSync || flag == "in_sync";
                m.writeMostly = m.writeMostly || flag == "write_mostly";
                m.faulty = m.faulty || flag == "faulty";
                m.spare = m.spare || flag == "spare";
            }
            a.members.push_back(m);
        }
        std::stable_sort(a.members.begin(), a.members.end(),
                         [](const MdMember& x, const MdMember& y) {
                             // Members without a slot get a key above any real slot and so come
                             // last; the stable sort keeps their order among themselves.
                             const int sx = x.slot < 0 ? 1 << 30 : x.slot;
                             const int sy = y.slot < 0 ? 1 << 30 : y.slot;
                             return sx < sy;
                         });
        arrays.push_back(std::move(a));
    }
    return arrays;
}

bool MdArray::inSync() const {
    // A resync_start other than "none" tells of a resync still to be finished, even while none is
    // running.
    if (syncing() || (!resyncStart.empty() && resyncStart != "none"))
        return false;
    // A member in a slot that is not in sync is being recovered (md shows it as "spare" until
    // then); a spare without a slot is a spare.
    std::uint32_t inSlots = 0;
    for (const MdMember& m : members)
        if (!m.detached && !m.faulty && m.slot >= 0) {
            if (!m.inSync || !m.recovered)
                return false;
            // The count tells a drive that is really absent from one just added back. With
            // raidDisks 2 and one member in a slot, a degraded array still counts as in sync,
            // because that member holds all the data; with both in slots and degraded still set it
            // does not.
            ++inSlots;
        }
    // Right after a re-add md may show the drive in sync in its slot while the copy of what the
    // bitmap names has not begun (sync_action still "idle"): md counts the array degraded until
    // that copy has ended.
    return !(degraded && inSlots >= raidDisks);
}

void classify(MdArray& a, const std::string& detachedRecovery) {
    a.form = a.level == "raid1" ? VolumeForm::Raid1 : VolumeForm::Other;
    // All results are set anew first, so classifying an array again leaves nothing from the time
    // before.
    a.continuous = true;
    a.master.clear();
    a.recovery.clear();
    if (a.form != VolumeForm::Raid1 || a.raidDisks != 2)
        return;
    // An internal bitmap: its location is an offset from the superblock ("+8", "-64").
    const bool internalBitmap = !a.bitmap.empty() && (a.bitmap[0] == '+' || a.bitmap[0] == '-');
    if (!internalBitmap)
        return;
    std::vector<const MdMember*> attached;
    for (const MdMember& m : a.members)
        // A member in a slot that md is still recovering shows as "spare": it is attached.
        if (!m.detached && (!m.spare || m.slot >= 0))
            attached.push_back(&m);
    // Exactly one of the two must be write-mostly. If both or neither are, nothing tells the
    // master from the recovery drive, and the array stays a plain RAID 1.
    if (attached.size() == 2 && attached[0]->writeMostly != attached[1]->writeMostly) {
        const MdMember* master = attached[0]->writeMostly ? attached[1] : attached[0];
        const MdMember* recovery = attached[0]->writeMostly ? attached[0] : attached[1];
        a.form = VolumeForm::Recovery;
        a.master = master->drive;
        a.recovery = recovery->drive;
        return;
    }
    // With one drive left, only the caller's knowledge of a detached recovery drive separates an
    // on-request volume from a RAID 1 that has lost a drive.
    if (attached.size() == 1 && !attached[0]->writeMostly && !attached[0]->faulty &&
        !detachedRecovery.empty()) {
        a.form = VolumeForm::Recovery;
        a.continuous = false;
        a.master = attached[0]->drive;
        a.recovery = detachedRecovery;
    }
}

} // namespace vexa::lnx
