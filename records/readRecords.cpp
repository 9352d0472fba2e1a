/*
 * Reads records through Vexa::getTable and hands them out typed. The object readers share readAs,
 * where the view's constructor calls readObjectRecord on its own bytes; the system record goes
 * through a local buffer instead. In both paths a non-zero code becomes an empty optional.
 */
#include "records/Records.h"

namespace rw {

_Error readObjectRecord(Vexa& vexa, VexaHandle handle, ObjectBuffer& record) {
    // Clearing must come first: done later, it would wipe the size that getTable is to find in the
    // record.
    record.fill(0);
    vexa::layout::writeU32(record.data(), vexa::layout::object::size,
                           vexa::layout::kObjectRecordSize);
    return vexa.getTable(ObjectTable, record.data(), handle);
}

_Error readSystemRecord(Vexa& vexa, SystemBuffer& record) {
    record.fill(0);
    vexa::layout::writeU32(record.data(), vexa::layout::system::size,
                           vexa::layout::kSystemRecordSize);
    return vexa.getTable(SystemTable, record.data(), 0);
}

namespace {

// The record is read into the bytes of the one it returns: no copy of its 1477 bytes.
template <class Record> std::optional<Record> readAs(Vexa& vexa, VexaHandle handle) {
    _Error result = 0;
    // ObjectRead refers to `result`, so the code is set once construction ends. The optional holds
    // a view even after a failed read, hence the reset below.
    std::optional<Record> record(std::in_place, ObjectRead{vexa, handle, result});
    if (result != 0)
        record.reset();
    return record;
}

} // namespace

std::optional<DiskRecord> readDisk(Vexa& vexa, VexaHandle handle) {
    return readAs<DiskRecord>(vexa, handle);
}
std::optional<PortRecord> readPort(Vexa& vexa, VexaHandle handle) {
    return readAs<PortRecord>(vexa, handle);
}
std::optional<VolumeRecord> readVolume(Vexa& vexa, VexaHandle handle) {
    return readAs<VolumeRecord>(vexa, handle);
}
std::optional<ArrayRecord> readArray(Vexa& vexa, VexaHandle handle) {
    return readAs<ArrayRecord>(vexa, handle);
}

std::optional<SystemRecord> readSystem(Vexa& vexa) {
    SystemBuffer bytes;
    if (readSystemRecord(vexa, bytes) != 0)
        return std::nullopt;
    return SystemRecord(bytes);
}

} // namespace rw
