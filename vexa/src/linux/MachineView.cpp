/*
 * Presents one snapshot of the drives and md arrays as numbered objects and fixed-size binary
 * records. The constructor gives each drive a port and a disk handle and each array an array and a
 * volume handle, held in vectors parallel to machine_.drives and machine_.arrays. find() turns a
 * handle back into a kind and an index into those vectors, and fill() and the member lists of
 * list() build on it. The handle table behind handleFor() belongs to the process, not to a view,
 * so it has a lock of its own.
 */
#include "linux/MachineView.h"

#include "linux/Plan.h"
#include "vexa/RecordLayout.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace vexa::lnx {

namespace L = vexa::layout;
namespace O = vexa::layout::object;

namespace {

constexpr std::int32_t kErrArgument = 2;
constexpr std::int32_t kErrNoObject = 3;
constexpr std::uint32_t kUsageFree = 8;
constexpr std::uint32_t kUsageMember = 1;
constexpr std::uint32_t kMiB = 1024 * 1024;

// Rounds down to whole MiB and caps at the largest 32-bit value: 1,500,000 bytes give 1, and less
// than 1 MiB gives 0.
std::uint32_t mib(std::uint64_t bytes) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes / kMiB, 0xFFFFFFFFu));
}

std::uint32_t diskState(const Drive& d) {
    return d.memberFaulty ? L::kStateFailed : L::kStateNormal;
}

bool selected(const Drive& d, std::int32_t stateMask, std::int32_t usageMask) {
    // A mask of -1 filters nothing; another value must share a bit with the drive's state or
    // usage. A usage mask of 9 (8 + 1) takes free drives and array members, while a drive that is
    // neither has usage 0 and passes only with -1.
    if (stateMask != -1 && (diskState(d) & static_cast<std::uint32_t>(stateMask)) == 0)
        return false;
    // Only a drive that a plan could take is free: one in an array (running or not), mounted,
    // in use as swap or by a holder, or that no plan may touch, is listed, never offered.
    const std::uint32_t usage = !d.mdArray.empty() || !d.foreignMember.empty() ? kUsageMember
                                : whyInUse(d).empty()                          ? kUsageFree
                                                                               : 0;
    return usageMask == -1 || (usage & static_cast<std::uint32_t>(usageMask)) != 0;
}

// 1 normal; 2 degraded (a member missing or faulty, other than an on-request recovery drive
// detached by design); 3 being synchronised.
std::uint32_t volumeState(const MdArray& a) {
    bool faulty = false;
    for (const MdMember& m : a.members)
        faulty = faulty || m.faulty;
    // Synchronising is tested before the faults, so a degraded array that is being rebuilt reports
    // 3, not 2.
    if (a.syncing())
        return 3;
    if (faulty || (a.degraded && !(a.form == VolumeForm::Recovery && !a.continuous)))
        return 2;
    // These states count as degraded even when no member is faulty and md does not call the array
    // degraded.
    if (a.arrayState == "inactive" || a.arrayState == "clear")
        return 2;
    return 1;
}

} // namespace

std::uint32_t recordLevel(const MdArray& a) {
    // The form is tested before the level: to md a recovery volume is raid1 as well, and would
    // otherwise come out as 1.
    if (a.form == VolumeForm::Recovery)
        return 5;
    if (a.level == "raid1")
        return 1;
    const std::map<std::string, std::uint32_t> others = {{"raid0", 100},  {"raid4", 104},
                                                         {"raid5", 105},  {"raid6", 106},
                                                         {"raid10", 110}, {"linear", 200}};
    const auto it = others.find(a.level);
    return it == others.end() ? 199 : it->second;
}

VexaHandle handleFor(const std::string& key) {
    static std::mutex lock;
    static std::map<std::string, VexaHandle> handles;
    static VexaHandle next = 1001;
    const std::lock_guard<std::mutex> guard(lock);
    // try_emplace inserts only a key it does not have, so the counter moves on only then: the
    // first key gets 1001, the second 1002, and the first asked for again still gets 1001.
    // Counting starts above 0, which find() takes as no handle.
    const auto [it, fresh] = handles.try_emplace(key, next);
    if (fresh)
        ++next;
    return it->second;
}

MachineView::MachineView(Machine machine) : machine_(std::move(machine)) {
    for (const Drive& d : machine_.drives) {
        // The device number is part of the key, so a drive that turns up under a known kernel name
        // with another number gets new handles.
        ports_.push_back(handleFor("port:" + d.name + "@" + d.devNumber));
        disks_.push_back(handleFor("disk:" + d.name + "@" + d.devNumber));
    }
    for (const MdArray& a : machine_.arrays) {
        // An array's key is its md device alone, so an array that is renamed but keeps its md
        // device keeps both its handles.
        arrays_.push_back(handleFor("array:" + a.device));
        volumes_.push_back(handleFor("volume:" + a.device));
    }
}

std::optional<Ref> MachineView::find(VexaHandle handle) const {
    if (handle == 0)
        return std::nullopt;
    // disks_ and ports_ have one entry for each drive in the same order, so one index serves both;
    // arrays_ and volumes_ pair up likewise below.
    for (std::size_t i = 0; i < disks_.size(); ++i) {
        if (disks_[i] == handle)
            return Ref{Kind::Disk, i};
        if (ports_[i] == handle)
            return Ref{Kind::Port, i};
    }
    for (std::size_t i = 0; i < arrays_.size(); ++i) {
        if (arrays_[i] == handle)
            return Ref{Kind::Array, i};
        if (volumes_[i] == handle)
            return Ref{Kind::Volume, i};
    }
    return std::nullopt;
}

const Drive* MachineView::drive(VexaHandle handle) const {
    const auto ref = find(handle);
    // The pointer leads into machine_ and must not be used after this view is gone. A port handle
    // gives null here, although it belongs to a drive.
    return ref && ref->kind == Kind::Disk ? &machine_.drives[ref->index] : nullptr;
}

const MdArray* MachineView::volume(VexaHandle handle) const {
    const auto ref = find(handle);
    return ref && ref->kind == Kind::Volume ? &machine_.arrays[ref->index] : nullptr;
}

VexaHandle MachineView::getHandle(const char* name) const {
    if (name == nullptr)
        return 0;
    for (std::size_t i = 0; i < machine_.arrays.size(); ++i) {
        // Names are compared as cut to the width of the record's name field, so the shortened form
        // of a long name finds its volume and the full form does not. Of several arrays with the
        // same shortened name the first is returned.
        const std::string recorded = machine_.arrays[i].name.substr(0, O::volumeName.width);
        if (recorded == name)
            return volumes_[i];
    }
    return 0;
}

bool MachineView::list(std::int32_t kind, VexaHandle parent, std::int32_t stateMask,
                       std::int32_t usageMask, std::vector<VexaHandle>& out) const {
    // The list is emptied before anything is checked, so a refused request leaves it empty and not
    // with the caller's old handles.
    out.clear();
    switch (kind) {
    case Disk:
        if (parent != 0)
            return false;
        for (std::size_t i = 0; i < machine_.drives.size(); ++i)
            if (selected(machine_.drives[i], stateMask, usageMask))
                out.push_back(disks_[i]);
        return true;
    case MemberDisk:
    case ArrayMember: {
        const auto ref = find(parent);
        if (!ref || ref->kind != Kind::Array)
            return false;
        // The result follows the order of the members, not of the drives. A member whose drive is
        // not in the snapshot is left out.
        for (const MdMember& m : machine_.arrays[ref->index].members)
            for (std::size_t i = 0; i < machine_.drives.size(); ++i)
                if (machine_.drives[i].name == m.drive &&
                    selected(machine_.drives[i], stateMask, usageMask))
                    out.push_back(disks_[i]);
        return true;
    }
    case Volume:
        if (parent != 0)
            return false;
        // The state and usage masks have no effect on the list of volumes.
        out = volumes_;
        return true;
    default:
        return false;
    }
}

std::int32_t MachineView::fill(std::int32_t table, std::uint8_t* record, VexaHandle handle) const {
    if (record == nullptr)
        return kErrArgument;
    if (table == SystemTable) {
        // The caller must have written the record's size into it beforehand. It is compared before
        // the first write, so a record that states another size is refused unchanged.
        if (handle != 0 || L::readU32(record, L::system::size) != L::kSystemRecordSize)
            return kErrArgument;
        // Clearing starts at byte 4, which leaves the first four bytes as the caller set them; a
        // field not written below reads as 0.
        std::fill(record + 4, record + L::kSystemRecordSize, std::uint8_t{0});
        L::writeU32(record, L::system::maxVolumes, kMaxVolumes);
        L::writeU32(record, L::system::capabilities, L::kLargeVolumeSupport);
        return 0;
    }
    if (table != ObjectTable || L::readU32(record, O::size) != L::kObjectRecordSize)
        return kErrArgument;
    const auto ref = find(handle);
    // The handle is looked up before the record is cleared, so an unknown handle leaves the record
    // as it was.
    if (!ref)
        return kErrNoObject;
    std::fill(record + 4, record + L::kObjectRecordSize, std::uint8_t{0});
    L::writeU32(record, O::handle, handle);
    switch (ref->kind) {
    case Kind::Port: {
        const Drive& d = machine_.drives[ref->index];
        L::writeU8(record, O::portFlags, d.external ? L::kExternalPort : 0);
        break;
    }
    case Kind::Disk: {
        const Drive& d = machine_.drives[ref->index];
        L::writeText(record, O::serialNumber, d.serial);
        L::writeText(record, O::model, d.model);
        L::writeU32(record, O::diskState, diskState(d));
        L::writeU32(record, O::capacityMb, mib(d.sizeBytes));
        // The record has one byte for the port number, so only its low 8 bits are kept.
        L::writeU8(record, O::portNumber, static_cast<std::uint8_t>(d.portNumber));
        std::uint8_t flags = 0;
        if (d.sizeBytes == 0)
            flags |= L::kSizeNotReported;
        if (d.system)
            flags |= L::kSystemDisk;
        // The master flag comes from the arrays, not from the drive: it is set when a recovery
        // volume names this drive as its master.
        for (const MdArray& a : machine_.arrays)
            if (a.form == VolumeForm::Recovery && a.master == d.name)
                flags |= L::kMasterDisk;
        L::writeU8(record, O::diskFlags, flags);
        L::writeU32(record, O::portHandle, ports_[ref->index]);
        L::writeU32(record, O::encryptionState, d.encrypted ? 1 : 0);
        break;
    }
    case Kind::Array: {
        const MdArray& a = machine_.arrays[ref->index];
        L::writeText(record, O::arrayName, a.name);
        // The array's own state has no value for synchronising: 3 becomes 1 here, and only
        // degraded stays 2.
        L::writeU32(record, O::arrayState, volumeState(a) == 2 ? 2 : 1);
        L::writeU32(record, O::volumeCount, 1);
        break;
    }
    case Kind::Volume: {
        const MdArray& a = machine_.arrays[ref->index];
        L::writeText(record, O::volumeName, a.name);
        L::writeU32(record, O::volumeState, volumeState(a));
        L::writeU32(record, O::raidLevel, recordLevel(a));
        L::writeU32(record, O::volumeSizeMb, mib(a.sizeBytes));
        L::writeU32(record, O::arrayHandle, arrays_[ref->index]);
        // 0 stands for a volume that is no recovery volume, 1 for updates on request, 2 for
        // continuous updates.
        L::writeU32(record, O::updatePolicy,
                    a.form == VolumeForm::Recovery ? (a.continuous ? 2u : 1u) : 0u);
        break;
    }
    }
    return 0;
}

} // namespace vexa::lnx
