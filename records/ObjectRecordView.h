// The common part of the typed views over an ObjectRecord: a copy of the record's bytes, read
// field by field through the layout's offsets.
#pragma once

#include "records/RecordBuffers.h"

#include <string>

namespace rw {

namespace objectField = vexa::layout::object;

// The typed readers' way to read a record straight into a view's own bytes, without a buffer
// of their own to copy from: the read's result goes to `result`.
struct ObjectRead {
    Vexa& vexa;
    VexaHandle handle;
    _Error& result;
};

class ObjectRecordView {
public:
    // The object's own handle (offset 4).
    VexaHandle handle() const { return u32(objectField::handle); }
    const ObjectBuffer& bytes() const { return bytes_; }

protected:
    explicit ObjectRecordView(const ObjectBuffer& bytes) : bytes_(bytes) {}
    explicit ObjectRecordView(const ObjectRead& read) {
        read.result = readObjectRecord(read.vexa, read.handle, bytes_);
    }
    std::uint32_t u32(vexa::layout::Field f) const {
        return vexa::layout::readU32(bytes_.data(), f);
    }
    std::uint8_t u8(vexa::layout::Field f) const { return vexa::layout::readU8(bytes_.data(), f); }
    // Cut at its NUL or at the end of its room.
    std::string text(vexa::layout::Field f) const {
        return vexa::layout::readText(bytes_.data(), f);
    }

private:
    ObjectBuffer bytes_;
};

} // namespace rw
