// Byte layout of the driver's records and requests: packed, little-endian, fields at fixed
// offsets (many of them odd). The one table of offsets used both by the readers in the wizard
// and by the simulated driver that writes the records. Fields are read and written byte by byte;
// no struct is laid over a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexa::layout {

struct Field {
    std::uint32_t offset;
    std::uint32_t width; // bytes; for a text field, its room
};

inline constexpr std::uint32_t kObjectRecordSize = 1477;
inline constexpr std::uint32_t kSystemRecordSize = 226;
inline constexpr std::uint32_t kVolumeRequestSize = 60;
inline constexpr std::uint32_t kDriveNumberRequestSize = 8;
inline constexpr std::uint32_t kUpdateRequestSize = 16;
inline constexpr std::uint32_t kMemberSlots = 50;

// ObjectRecord: each kind fills its own region of the same 1477 bytes.
namespace object {
inline constexpr Field size{0, 4};
inline constexpr Field handle{4, 4};
// disk
inline constexpr Field serialNumber{16, 42}; // text, room up to model
inline constexpr Field model{58, 75};        // text, room up to diskState
inline constexpr Field diskState{133, 4};
inline constexpr Field capacityMb{653, 4};
inline constexpr Field subPortNumber{658, 1};
inline constexpr Field portNumber{659, 1};
inline constexpr Field diskFlags{661, 1};
inline constexpr Field generation{665, 4};
inline constexpr Field portHandle{673, 4};
inline constexpr Field encryptionState{1197, 4};
// volume
inline constexpr Field volumeName{1209, 41}; // text, room up to volumeState
inline constexpr Field volumeState{1250, 4};
inline constexpr Field raidLevel{1254, 4};
inline constexpr Field volumeSizeMb{1258, 4};
inline constexpr Field arrayHandle{1286, 4};
inline constexpr Field updatePolicy{1318, 4};
// array
inline constexpr Field arrayName{1334, 20}; // text, room up to arrayState
inline constexpr Field arrayState{1354, 4};
inline constexpr Field volumeCount{1374, 4};
// port
inline constexpr Field portFlags{1410, 1};
} // namespace object

namespace system {
inline constexpr Field size{0, 4};
inline constexpr Field maxVolumes{120, 4};
inline constexpr Field capabilities{132, 4};
inline constexpr Field policyFlags{136, 1};
} // namespace system

namespace volumeRequest {
inline constexpr Field size{0, 4};
inline constexpr Field objectHandle{4, 4};
inline constexpr Field memberHandles{8, 4}; // reference from Vexa::shareTable
inline constexpr Field memberCount{12, 4};
inline constexpr Field volumeName{16, 20};
inline constexpr Field stripSize{36, 4};
inline constexpr Field raidLevel{40, 4};
inline constexpr Field volumeSizeMb{44, 4};
inline constexpr Field checkFlags{48, 4};
inline constexpr Field updatePolicy{52, 4};
inline constexpr Field masterHandle{56, 4};
} // namespace volumeRequest

namespace driveNumberRequest {
inline constexpr Field size{0, 4};
inline constexpr Field driveNumber{4, 4};
} // namespace driveNumberRequest

// UpdateRecoveryDrive: the caller sets size and operation; the driver writes state and progress.
namespace updateRequest {
inline constexpr Field size{0, 4};
inline constexpr Field operation{4, 4}; // kUpdateQuery, kUpdateStart, kUpdateCancel
inline constexpr Field state{8, 4};     // kUpdateIdle, kUpdateRunning, kUpdateFinished,
                                        // kUpdateFailed
inline constexpr Field progress{12, 4}; // per mille of the copy done
} // namespace updateRequest
inline constexpr std::uint32_t kUpdateQuery = 0;
inline constexpr std::uint32_t kUpdateStart = 1;
inline constexpr std::uint32_t kUpdateCancel = 2;
inline constexpr std::uint32_t kUpdateIdle = 0;
inline constexpr std::uint32_t kUpdateRunning = 1;
inline constexpr std::uint32_t kUpdateFinished = 2;
// The copy can no longer end (the recovery drive faulty or gone, the array stopped, the copy
// stalled): the recovery drive was not brought up to date; progress says how far it got.
inline constexpr std::uint32_t kUpdateFailed = 3;
// QueryVolumeSync answers in an UpdateRequest (operation kUpdateQuery): the state of the
// volume's first synchronisation (the copy after a create or a conversion) and its progress.
inline constexpr std::uint32_t kSyncIdle = 0;    // the drives hold the same data
inline constexpr std::uint32_t kSyncRunning = 1; // progress: per mille copied

// diskFlags
inline constexpr std::uint8_t kSizeNotReported = 0x02;
inline constexpr std::uint8_t kSystemDisk = 0x04;
inline constexpr std::uint8_t kMasterDisk = 0x10;
// portFlags
inline constexpr std::uint8_t kExternalPort = 0x01;
inline constexpr std::uint8_t kSubPort = 0x04;
inline constexpr std::uint8_t kRecoveryPreferred = 0x08;
// SystemRecord
inline constexpr std::uint32_t kLargeVolumeSupport = 0x20000000;
inline constexpr std::uint8_t kSameEncryptionRequired = 0x08;
// diskState
inline constexpr std::uint32_t kStateMissing = 4;
inline constexpr std::uint32_t kStateFailed = 16;
inline constexpr std::uint32_t kStateSmartEvent = 32;
inline constexpr std::uint32_t kStateNormal = 128;
// VolumeRequest.checkFlags
inline constexpr std::uint32_t kCheckName = 0x04;
inline constexpr std::uint32_t kQuerySize = 0x20;

inline std::uint32_t readU32(const std::uint8_t* buf, Field f) {
    const std::uint8_t* p = buf + f.offset;
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint8_t readU8(const std::uint8_t* buf, Field f) {
    return buf[f.offset];
}
inline void writeU32(std::uint8_t* buf, Field f, std::uint32_t v) {
    std::uint8_t* p = buf + f.offset;
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline void writeU8(std::uint8_t* buf, Field f, std::uint8_t v) {
    buf[f.offset] = v;
}

// The text of a field, cut at its NUL or at the end of its room, whichever comes first.
inline std::string readText(const std::uint8_t* buf, Field f) {
    const char* p = reinterpret_cast<const char*>(buf + f.offset);
    std::size_t n = 0;
    while (n < f.width && p[n] != '\0')
        ++n;
    return std::string(p, n);
}
// Writes `text` into the field's room, cut to the room; a text that fills the room has no NUL.
inline void writeText(std::uint8_t* buf, Field f, std::string_view text) {
    std::uint8_t* p = buf + f.offset;
    for (std::uint32_t i = 0; i < f.width; ++i)
        p[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
}

} // namespace vexa::layout
