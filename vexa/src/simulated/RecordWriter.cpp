/*
 * Turns the parsed machine's ports, disks, arrays, volumes and system settings into the
 * fixed-layout byte records that callers receive. Both entry points work in the same order: save
 * the caller's size field, zero the record, put the size back, write the fields, then apply the
 * object's patches. References between objects are held as indexes in the machine and leave here
 * as handles. Nothing is kept between calls, and the machine is only read.
 */
#include "simulated/RecordWriter.h"

#include "vexa/RecordLayout.h"

#include <cstring>

namespace vexa::detail {
namespace {

namespace obj = vexa::layout::object;
using vexa::layout::writeText;
using vexa::layout::writeU32;
using vexa::layout::writeU8;

// Copies raw bytes over the record in list order, so where two patches overlap the later one wins.
// Each patch must lie wholly inside the record being filled.
void applyPatches(const std::vector<Patch>& patches, std::uint8_t* record) {
    for (const Patch& p : patches)
        std::memcpy(record + p.offset, p.bytes.data(), p.bytes.size());
}

void fillPort(const Port& p, std::uint8_t* r) {
    std::uint8_t flags = 0;
    if (p.external)
        flags |= vexa::layout::kExternalPort;
    if (p.subPort)
        flags |= vexa::layout::kSubPort;
    if (p.recoveryPreferred)
        flags |= vexa::layout::kRecoveryPreferred;
    writeU8(r, obj::portFlags, flags);
    // Patches go last so that they can override fields already written, here even the whole flags
    // byte.
    applyPatches(p.patches, r);
}

void fillDisk(const Machine& m, const Disk& d, std::uint8_t* r) {
    writeText(r, obj::serialNumber, d.serial);
    writeText(r, obj::model, d.model);
    writeU32(r, obj::diskState, d.state);
    writeU32(r, obj::capacityMb, d.capacityMb);
    writeU8(r, obj::subPortNumber, d.subPortNumber);
    writeU8(r, obj::portNumber, d.portNumber);
    std::uint8_t flags = 0;
    if (d.sizeNotReported)
        flags |= vexa::layout::kSizeNotReported;
    if (d.system)
        flags |= vexa::layout::kSystemDisk;
    if (d.masterDisk)
        flags |= vexa::layout::kMasterDisk;
    writeU8(r, obj::diskFlags, flags);
    writeU32(r, obj::generation, d.generation);
    // A disk without a port gets handle 0; kNone must be tested first because it is no valid index
    // into ports.
    writeU32(r, obj::portHandle, d.port == kNone ? 0 : m.ports[d.port].handle);
    writeU32(r, obj::encryptionState, d.encrypted ? 1 : 0);
    applyPatches(d.patches, r);
}

void fillVolume(const Machine& m, const Volume& v, std::uint8_t* r) {
    writeText(r, obj::volumeName, v.name);
    writeU32(r, obj::volumeState, v.state);
    writeU32(r, obj::raidLevel, v.raidLevel);
    writeU32(r, obj::volumeSizeMb, v.sizeMb);
    writeU32(r, obj::arrayHandle, m.arrays[v.array].handle);
    writeU32(r, obj::updatePolicy, v.updatePolicy);
    applyPatches(v.patches, r);
}

void fillArray(const Array& a, std::uint8_t* r) {
    writeText(r, obj::arrayName, a.name);
    writeU32(r, obj::arrayState, a.state);
    writeU32(r, obj::volumeCount, a.volumeCount);
    applyPatches(a.patches, r);
}

} // namespace

void fillObjectRecord(const Machine& m, const ObjectRef& ref, std::uint8_t* record) {
    // The size has to be read before the memset below, which would wipe it.
    const std::uint32_t size = vexa::layout::readU32(record, obj::size);
    std::memset(record, 0, vexa::layout::kObjectRecordSize);
    writeU32(record, obj::size, size);
    // The index must be a position in this same machine's list for that type. The handle is
    // written before the fill call, so a patch can replace it too.
    switch (ref.type) {
    case Type::Port:
        writeU32(record, obj::handle, m.ports[ref.index].handle);
        fillPort(m.ports[ref.index], record);
        break;
    case Type::Disk:
        writeU32(record, obj::handle, m.disks[ref.index].handle);
        fillDisk(m, m.disks[ref.index], record);
        break;
    case Type::Array:
        writeU32(record, obj::handle, m.arrays[ref.index].handle);
        fillArray(m.arrays[ref.index], record);
        break;
    case Type::Volume:
        writeU32(record, obj::handle, m.volumes[ref.index].handle);
        fillVolume(m, m.volumes[ref.index], record);
        break;
    }
}

void fillSystemRecord(const Machine& m, std::uint8_t* record) {
    namespace sys = vexa::layout::system;
    const std::uint32_t size = vexa::layout::readU32(record, sys::size);
    // Zeroing first means that bytes no field or patch covers read as 0 instead of the caller's
    // old contents.
    std::memset(record, 0, vexa::layout::kSystemRecordSize);
    writeU32(record, sys::size, size);
    writeU32(record, sys::maxVolumes, m.system.maxVolumes);
    writeU32(record, sys::capabilities,
             m.system.largeVolumeSupport ? vexa::layout::kLargeVolumeSupport : 0);
    writeU8(record, sys::policyFlags,
            m.system.sameEncryptionRequired ? vexa::layout::kSameEncryptionRequired : 0);
    applyPatches(m.system.patches, record);
}

} // namespace vexa::detail
