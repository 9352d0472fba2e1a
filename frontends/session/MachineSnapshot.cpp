/*
 * Builds a snapshot of volumes, arrays and drives by listing object handles from the driver
 * library and reading one fixed-size record for each. readMachine() works in a set order: volumes
 * first, then the arrays they point to, then the drives, and last the array name of each drive,
 * because each step uses the lists made before it. An object whose record can't be read is left
 * out and the rest is still read. The lookups search the finished lists by handle or name.
 */
#include "frontends/session/MachineSnapshot.h"

#include "vexa/RecordLayout.h"
#include "vexa/Vexa.h"

#include <array>

namespace rw::frontend {

namespace {

namespace L = vexa::layout;

constexpr std::uint32_t kSlots = L::kMemberSlots;

// The driver fills a fixed buffer and the number of valid entries comes from a separate count
// call. The count is cut to the buffer's size, so the copy can't run past its end. A failed call
// gives an empty list, the same as having no such objects.
std::vector<VexaHandle> handles(Vexa& vexa, ObjectKind kind, VexaHandle parent) {
    std::array<VexaHandle, kSlots> buffer{};
    std::uint32_t bytes = kSlots * sizeof(VexaHandle);
    if (vexa.getHandles(buffer.data(), &bytes, kind, parent, -1, -1) != 0)
        return {};
    std::uint32_t count = vexa.getCount(kind, parent, -1, -1);
    if (count > kSlots)
        count = kSlots;
    return std::vector<VexaHandle>(buffer.begin(), buffer.begin() + count);
}

bool readObject(Vexa& vexa, VexaHandle handle,
                std::array<std::uint8_t, L::kObjectRecordSize>& record) {
    // Clearing first keeps values of the previous object out of a reused buffer. The record's size
    // field is then filled in before the call.
    record.fill(0);
    L::writeU32(record.data(), L::object::size, L::kObjectRecordSize);
    return vexa.getTable(ObjectTable, record.data(), handle) == 0;
}

DriveInfo driveOf(Vexa& vexa, VexaHandle handle, const std::uint8_t* r) {
    DriveInfo d;
    d.handle = handle;
    d.model = L::readText(r, L::object::model);
    d.serial = L::readText(r, L::object::serialNumber);
    d.state = L::readU32(r, L::object::diskState);
    d.capacityMb = L::readU32(r, L::object::capacityMb);
    d.port = L::readU8(r, L::object::portNumber);
    d.subPort = L::readU8(r, L::object::subPortNumber);
    const std::uint8_t flags = L::readU8(r, L::object::diskFlags);
    d.system = (flags & L::kSystemDisk) != 0;
    d.master = (flags & L::kMasterDisk) != 0;
    d.encrypted = L::readU32(r, L::object::encryptionState) != 0;
    // The port's record goes into its own buffer, which leaves the caller's drive record
    // untouched. When it can't be read, the drive is kept and counts as internal, without a
    // sub-port.
    std::array<std::uint8_t, L::kObjectRecordSize> port{};
    if (readObject(vexa, L::readU32(r, L::object::portHandle), port)) {
        const std::uint8_t portFlags = L::readU8(port.data(), L::object::portFlags);
        d.subPortShown = (portFlags & L::kSubPort) != 0;
        d.external = (portFlags & L::kExternalPort) != 0;
    }
    return d;
}

} // namespace

// The pointer leads into the snapshot's own list, so it lasts only while the snapshot lives and
// that list isn't changed. The same holds for the two volume lookups.
const DriveInfo* MachineSnapshot::drive(std::uint32_t handle) const {
    for (const DriveInfo& d : drives)
        if (d.handle == handle)
            return &d;
    return nullptr;
}

const VolumeInfo* MachineSnapshot::volume(std::uint32_t handle) const {
    for (const VolumeInfo& v : volumes)
        if (v.handle == handle)
            return &v;
    return nullptr;
}

const VolumeInfo* MachineSnapshot::volumeNamed(const std::string& name) const {
    for (const VolumeInfo& v : volumes)
        if (v.name == name)
            return &v;
    return nullptr;
}

MachineSnapshot readMachine() {
    MachineSnapshot m;
    Vexa vexa(false);
    std::array<std::uint8_t, L::kObjectRecordSize> record{};

    for (VexaHandle h : handles(vexa, Volume, 0)) {
        if (!readObject(vexa, h, record))
            continue;
        VolumeInfo v;
        v.handle = h;
        v.name = L::readText(record.data(), L::object::volumeName);
        v.raidLevel = L::readU32(record.data(), L::object::raidLevel);
        v.sizeMb = L::readU32(record.data(), L::object::volumeSizeMb);
        v.state = L::readU32(record.data(), L::object::volumeState);
        v.updatePolicy =
            static_cast<std::int32_t>(L::readU32(record.data(), L::object::updatePolicy));
        v.arrayHandle = L::readU32(record.data(), L::object::arrayHandle);
        m.volumes.push_back(v);
    }
    // Arrays are found through the volumes that name them. Two volumes with the same array handle
    // give one array entry: the first reads it, the second finds it in the list. A handle of 0
    // means no array, and the volume's array name stays empty.
    for (VolumeInfo& v : m.volumes) {
        ArrayInfo* known = nullptr;
        for (ArrayInfo& a : m.arrays)
            if (a.handle == v.arrayHandle)
                known = &a;
        if (known == nullptr && v.arrayHandle != 0 && readObject(vexa, v.arrayHandle, record)) {
            ArrayInfo a;
            a.handle = v.arrayHandle;
            a.name = L::readText(record.data(), L::object::arrayName);
            a.state = L::readU32(record.data(), L::object::arrayState);
            a.volumeCount = L::readU32(record.data(), L::object::volumeCount);
            a.members = handles(vexa, ArrayMember, v.arrayHandle);
            m.arrays.push_back(a);
            // This pointer is used only within this pass, as a later push_back may move the array
            // entries.
            known = &m.arrays.back();
        }
        if (known != nullptr)
            v.arrayName = known->name;
    }

    for (VexaHandle h : handles(vexa, Disk, 0))
        if (readObject(vexa, h, record))
            m.drives.push_back(driveOf(vexa, h, record.data()));
    // Members that are not attached are listed only by their arrays.
    for (const ArrayInfo& a : m.arrays)
        for (VexaHandle h : a.members)
            if (m.drive(h) == nullptr && readObject(vexa, h, record))
                m.drives.push_back(driveOf(vexa, h, record.data()));
    // Runs after the last drive is added, so members listed only by their arrays get a name too.
    // If several arrays list a drive, the last one gives the name.
    for (DriveInfo& d : m.drives)
        for (const ArrayInfo& a : m.arrays)
            for (VexaHandle h : a.members)
                if (h == d.handle)
                    d.arrayName = a.name;
    return m;
}

} // namespace rw::frontend
