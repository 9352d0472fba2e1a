// The record of a volume.
#pragma once

#include "records/ObjectRecordView.h"

#include <optional>

namespace rw {

class VolumeRecord : public ObjectRecordView {
public:
    explicit VolumeRecord(const ObjectBuffer& bytes) : ObjectRecordView(bytes) {}
    explicit VolumeRecord(const ObjectRead& read) : ObjectRecordView(read) {}

    std::string volumeName() const { return text(objectField::volumeName); }
    std::uint32_t volumeState() const { return u32(objectField::volumeState); } // 1 normal
    std::uint32_t raidLevel() const { return u32(objectField::raidLevel); } // 1 RAID 1, 5 recovery
    std::uint32_t volumeSizeMb() const { return u32(objectField::volumeSizeMb); }
    VexaHandle arrayHandle() const { return u32(objectField::arrayHandle); }
    std::uint32_t updatePolicy() const { return u32(objectField::updatePolicy); } // 1 or 2
};

// The record of volume `handle`, or nothing when the read fails.
std::optional<VolumeRecord> readVolume(Vexa& vexa, VexaHandle handle);

} // namespace rw
