// Reading the driver's records and handle lists as the storage rules do it: the record's byte
// size written into its first field before each read, handle lists into 50 slots with the
// number of objects taken from a separate count and at most 50 visited.
#pragma once

#include "vexa/RecordLayout.h"
#include "vexa/Vexa.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace rw::reads {

namespace L = vexa::layout;

struct ObjectBuffer {
    std::array<std::uint8_t, L::kObjectRecordSize> bytes{};
    std::uint32_t u32(L::Field f) const { return L::readU32(bytes.data(), f); }
    std::uint8_t u8(L::Field f) const { return L::readU8(bytes.data(), f); }
    std::string text(L::Field f) const { return L::readText(bytes.data(), f); }
};

struct SystemBuffer {
    std::array<std::uint8_t, L::kSystemRecordSize> bytes{};
    std::uint32_t u32(L::Field f) const { return L::readU32(bytes.data(), f); }
    std::uint8_t u8(L::Field f) const { return L::readU8(bytes.data(), f); }
};

// Reads the ObjectRecord of `handle`; the buffer's contents are meaningful only on success.
inline _Error readObject(Vexa& vexa, VexaHandle handle, ObjectBuffer& record) {
    record.bytes.fill(0);
    L::writeU32(record.bytes.data(), L::object::size, L::kObjectRecordSize);
    return vexa.getTable(ObjectTable, record.bytes.data(), handle);
}

inline _Error readSystem(Vexa& vexa, SystemBuffer& record) {
    record.bytes.fill(0);
    L::writeU32(record.bytes.data(), L::system::size, L::kSystemRecordSize);
    return vexa.getTable(SystemTable, record.bytes.data(), 0);
}

struct HandleList {
    std::array<VexaHandle, L::kMemberSlots> handles{};
    std::uint32_t count = 0; // as the count query reported it
    // The handles to visit: the first min(count, 50).
    std::uint32_t visited() const {
        return std::min<std::uint32_t>(count, static_cast<std::uint32_t>(handles.size()));
    }
};

// Counts the selection, then lists it into 50 slots (byte count 200).
inline _Error listHandles(Vexa& vexa, ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                          std::int32_t usageMask, HandleList& list) {
    list.handles.fill(0);
    list.count = vexa.getCount(kind, parent, stateMask, usageMask);
    std::uint32_t byteCount = static_cast<std::uint32_t>(sizeof list.handles);
    return vexa.getHandles(list.handles.data(), &byteCount, kind, parent, stateMask, usageMask);
}

} // namespace rw::reads
