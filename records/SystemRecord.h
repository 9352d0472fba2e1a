// The record of the storage system as a whole.
#pragma once

#include "records/RecordBuffers.h"

#include <optional>

namespace rw {

class SystemRecord {
public:
    explicit SystemRecord(const SystemBuffer& bytes) : bytes_(bytes) {}

    std::uint32_t maxVolumes() const { return u32(vexa::layout::system::maxVolumes); }
    std::uint32_t capabilities() const { return u32(vexa::layout::system::capabilities); }
    std::uint8_t policyFlags() const {
        return vexa::layout::readU8(bytes_.data(), vexa::layout::system::policyFlags);
    }
    bool largeVolumeSupport() const {
        return (capabilities() & vexa::layout::kLargeVolumeSupport) != 0;
    }
    bool sameEncryptionRequired() const {
        return (policyFlags() & vexa::layout::kSameEncryptionRequired) != 0;
    }
    const SystemBuffer& bytes() const { return bytes_; }

private:
    std::uint32_t u32(vexa::layout::Field f) const {
        return vexa::layout::readU32(bytes_.data(), f);
    }
    SystemBuffer bytes_;
};

// The system's record, or nothing when the read fails.
std::optional<SystemRecord> readSystem(Vexa& vexa);

} // namespace rw
