// The record of a port (reached from a drive's portHandle).
#pragma once

#include "records/ObjectRecordView.h"

#include <optional>

namespace rw {

class PortRecord : public ObjectRecordView {
public:
    explicit PortRecord(const ObjectBuffer& bytes) : ObjectRecordView(bytes) {}
    explicit PortRecord(const ObjectRead& read) : ObjectRecordView(read) {}

    std::uint8_t portFlags() const { return u8(objectField::portFlags); }
    bool external() const { return (portFlags() & vexa::layout::kExternalPort) != 0; }
    bool subPort() const { return (portFlags() & vexa::layout::kSubPort) != 0; }
    bool recoveryPreferred() const { return (portFlags() & vexa::layout::kRecoveryPreferred) != 0; }
};

// The record of port `handle`, or nothing when the read fails.
std::optional<PortRecord> readPort(Vexa& vexa, VexaHandle handle);

} // namespace rw
