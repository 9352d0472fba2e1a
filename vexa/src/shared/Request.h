// One applyAction call's request as the backends and the journal take it: decoded once from the
// caller's record by the façade (RequestRecords.cpp), its fields by name and its member table
// resolved. A backend answers by setting the answer fields; the façade writes those back into
// the caller's record.
#pragma once

#include "shared/ActionTable.h"
#include "shared/TableRegistry.h"
#include "vexa/Vexa.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vexa::detail {

// A VolumeRequest (CreateVolume, ModifyVolume), read when its size is that of the record.
struct VolumeFields {
    VexaHandle objectHandle = 0;
    std::uint32_t tableRef = 0; // the memberHandles reference
    MemberTable table{};        // all 50 slots as they are at the time of the call
    std::uint32_t memberCount = 0;
    std::string volumeName;
    std::uint32_t stripSize = 0;
    std::uint32_t raidLevel = 0;
    std::uint32_t volumeSizeMb = 0;
    std::uint32_t checkFlags = 0;
    std::uint32_t updatePolicy = 0;
    VexaHandle masterHandle = 0;

    // The non-null handles among the slots that memberCount covers: a count of handles or the
    // table's byte size (200), at most 50 slots either way.
    std::vector<VexaHandle> members() const {
        constexpr std::uint32_t all = std::tuple_size_v<MemberTable>;
        const std::uint32_t slots = memberCount == all * sizeof(VexaHandle)
                                        ? all
                                        : std::min<std::uint32_t>(memberCount, all);
        std::vector<VexaHandle> out;
        for (std::uint32_t i = 0; i < slots; ++i)
            if (table[i] != 0)
                out.push_back(table[i]);
        return out;
    }
};

// A DriveNumberRequest (QueryDriveNumber): the drive number field, read when the record is
// large enough to hold it.
struct DriveNumberFields {
    std::optional<std::uint32_t> driveNumber;
};

// An UpdateRequest (UpdateRecoveryDrive), read when its size is that of the record.
struct UpdateFields {
    std::uint32_t operation = 0;
    std::uint32_t state = 0;
    std::uint32_t progress = 0;
};

// What a backend writes back into the caller's record; the façade writes what is set.
struct Answers {
    struct UpdateProgress {
        std::uint32_t state = 0;
        std::uint32_t progress = 0;
    };
    std::optional<std::uint32_t> driveNumber;  // QueryDriveNumber
    std::optional<std::uint32_t> volumeSizeMb; // a size query
    std::optional<UpdateProgress> update;      // UpdateRecoveryDrive
};

struct Request {
    // The record each action code takes; None for a code without one or a null request.
    enum class Record { None, Volume, DriveNumber, Update };

    std::uint32_t code = 0;
    Action action = Action::Unknown; // what the call is for (a rename, a size query, ...)
    Record record = Record::None;
    std::uint32_t size = 0; // the record's `size` field
    bool wellSized = false; // `size` is the record's own size; the fields are read
    VolumeFields volume;
    DriveNumberFields drive;
    UpdateFields update;
    Answers answers;

    bool isVolume() const { return record == Record::Volume && wellSized; }
    bool isDriveNumber() const { return record == Record::DriveNumber && wellSized; }
    bool isUpdate() const { return record == Record::Update && wellSized; }
};

} // namespace vexa::detail
