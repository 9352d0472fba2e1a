// The storage driver library: the one way in which the wizards learn about drives, ports,
// arrays and volumes and change them. Every caller constructs a Vexa on its stack, makes its
// calls and destroys it before returning.
#pragma once

#include <cstdint>

#define VEXA_API __attribute__((visibility("default")))

using _Error = std::int32_t;      // 0 success, any other value failure
using VexaHandle = std::uint32_t; // 0 stands for no object

enum ObjectKind : std::int32_t {
    MemberDisk = 2,  // parent: an array; members that are attached
    Disk = 4,        // parent: null; every attached drive
    ArrayMember = 6, // parent: an array; every member, missing ones included
    Volume = 16,     // parent: null
};

enum _TableType : std::int32_t {
    ObjectTable = 1, // 1477-byte ObjectRecord of a drive, port, volume or array
    SystemTable = 2, // 226-byte SystemRecord, null handle
};

enum ActionCode : std::uint32_t {
    QueryDriveNumber = 4105,      // handle: the disk; request: DriveNumberRequest
    CreateVolume = 8195,          // handle: null; request: VolumeRequest
    ModifyVolume = 8196,          // handle: null or the volume; request: VolumeRequest
    SwapMasterAndRecovery = 8205, // handle: the volume; no request
    SwitchUpdatePolicy = 8206,    // handle: the volume; no request
    UpdateRecoveryDrive = 8207,   // handle: the volume; request: UpdateRequest
    QueryVolumeSync = 8208,       // handle: the volume; request: UpdateRequest, operation 0
};

class VEXA_API Vexa {
public:
    explicit Vexa(bool verbose);
    ~Vexa();
    Vexa(const Vexa&) = delete;
    Vexa& operator=(const Vexa&) = delete;

    // The volume named `name`, or 0.
    VexaHandle getHandle(const char* name);
    // The number of objects of `kind` under `parent` selected by the masks (-1 selects all).
    std::uint32_t getCount(ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                           std::int32_t usageMask);
    // Writes at most *byteCount / 4 handles of the same selection into `handles`.
    _Error getHandles(VexaHandle* handles, std::uint32_t* byteCount, ObjectKind kind,
                      VexaHandle parent, std::int32_t stateMask, std::int32_t usageMask);
    // Fills `record`; its first 32-bit field must hold the record's byte size.
    _Error getTable(_TableType type, void* record, VexaHandle handle);
    // Submits an action; `request` is the action's request record or null.
    _Error applyAction(VexaHandle handle, ActionCode code, void* request);

    // Why this Vexa's last call failed, as a short sentence for people: UTF-8 without control
    // characters, in the driver's own words (those it also writes to standard error). Empty
    // when that call succeeded (except an UpdateRecoveryDrive answered kUpdateFailed: why the
    // update failed), when its failure has no reason to tell, and before any call.
    // Every call forgets the reason of the one before; the text stays valid until the next
    // call.
    const char* failureReason() const;

    // A 32-bit reference to a caller's member table of `slots` handles, for the
    // `memberHandles` field of a VolumeRequest: an address does not fit 32 bits on a 64-bit
    // system. The table must stay where it is while requests that carry the reference are
    // submitted; the same table always gets the same reference.
    static std::uint32_t shareTable(const VexaHandle* table, std::uint32_t slots);

private:
    struct Impl;
    Impl* impl_;
};
