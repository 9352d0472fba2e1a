// The record buffers of Vexa::getTable and the two raw reads. Each read writes the record's
// byte size into its first field before the call; a buffer whose read failed holds nothing
// to interpret. The typed readers (readDisk, readVolume, ...) return nothing in that case.
#pragma once

#include "vexa/RecordLayout.h"
#include "vexa/Vexa.h"

#include <array>
#include <cstdint>

namespace rw {

using ObjectBuffer = std::array<std::uint8_t, vexa::layout::kObjectRecordSize>;
using SystemBuffer = std::array<std::uint8_t, vexa::layout::kSystemRecordSize>;

// Zero-fills `record`, writes 1477 into its `size` field and reads the ObjectRecord of `handle`.
_Error readObjectRecord(Vexa& vexa, VexaHandle handle, ObjectBuffer& record);

// Zero-fills `record`, writes 226 into its `size` field and reads the SystemRecord.
_Error readSystemRecord(Vexa& vexa, SystemBuffer& record);

} // namespace rw
