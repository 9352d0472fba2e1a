// The record of an array (reached from a volume's arrayHandle).
#pragma once

#include "records/ObjectRecordView.h"

#include <optional>

namespace rw {

class ArrayRecord : public ObjectRecordView {
public:
    explicit ArrayRecord(const ObjectBuffer& bytes) : ObjectRecordView(bytes) {}
    explicit ArrayRecord(const ObjectRead& read) : ObjectRecordView(read) {}

    std::string arrayName() const { return text(objectField::arrayName); }
    std::uint32_t arrayState() const { return u32(objectField::arrayState); } // 1 normal
    std::uint32_t volumeCount() const { return u32(objectField::volumeCount); }
};

// The record of array `handle`, or nothing when the read fails.
std::optional<ArrayRecord> readArray(Vexa& vexa, VexaHandle handle);

} // namespace rw
