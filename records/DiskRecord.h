// The record of a drive.
#pragma once

#include "records/ObjectRecordView.h"

#include <optional>

namespace rw {

// Each accessor decodes its field anew from the view's own copy of the bytes, so a record is a
// snapshot: it stays readable after the Vexa is gone and does not follow later changes of the
// drive.
class DiskRecord : public ObjectRecordView {
public:
    explicit DiskRecord(const ObjectBuffer& bytes) : ObjectRecordView(bytes) {}
    // The read runs during construction and leaves its code in read.result; unless that is 0, the
    // accessors have nothing to interpret.
    explicit DiskRecord(const ObjectRead& read) : ObjectRecordView(read) {}

    std::string serialNumber() const { return text(objectField::serialNumber); } // blanks kept
    std::string model() const { return text(objectField::model); }
    std::uint32_t diskState() const { return u32(objectField::diskState); }
    std::uint32_t capacityMb() const { return u32(objectField::capacityMb); }
    std::uint8_t subPortNumber() const { return u8(objectField::subPortNumber); }
    std::uint8_t portNumber() const { return u8(objectField::portNumber); }
    std::uint8_t diskFlags() const { return u8(objectField::diskFlags); }
    std::uint32_t generation() const { return u32(objectField::generation); }
    VexaHandle portHandle() const { return u32(objectField::portHandle); }
    std::uint32_t encryptionState() const { return u32(objectField::encryptionState); }

    // When this is set, fillDriveProperties leaves out the generation row as well as the size row.
    bool sizeNotReported() const { return (diskFlags() & vexa::layout::kSizeNotReported) != 0; }
    bool systemDisk() const { return (diskFlags() & vexa::layout::kSystemDisk) != 0; }
    bool masterDisk() const { return (diskFlags() & vexa::layout::kMasterDisk) != 0; }
    // Only the value 1 counts; 0 and 2 alike give false.
    bool encrypted() const { return encryptionState() == 1; }
};

// The record of drive `handle`, or nothing when the read fails.
std::optional<DiskRecord> readDisk(Vexa& vexa, VexaHandle handle);

} // namespace rw
