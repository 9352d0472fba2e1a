// What `raidwiz show` tells of the simulated machine, read once from the driver's records and
// worded as the wizard words it (capacities "1863 GB", ports "Port 4"), for the table and the
// JSON document alike.
#pragma once

#include "vexa/Vexa.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace rw::host {

struct DriveView {
    VexaHandle handle = 0;
    bool readable = false; // the drive's record could be read; nothing else is set otherwise
    std::string port;      // "Port 4", "Port 5-1"
    std::string location;  // "internal", "external", or "" when the port cannot be read
    std::string model, serial;
    std::optional<std::uint32_t> capacityMb; // nothing: the drive reports no size
    std::string capacity;                    // "1863 GB", or "not reported"
    bool systemDrive = false, encrypted = false, master = false;
    std::string state; // "normal", "missing", "failed", "SMART event", "state N"
    std::string array; // the array's name, or "" for none
};

struct ArrayView {
    VexaHandle handle = 0;
    bool readable = false;
    std::string name;  // the record's, or "array N" when it cannot be read
    std::string state; // "normal", "unstable (N)"
    std::uint32_t volumeCount = 0;
    std::vector<std::string> members; // the members' port names, missing ones included
};

struct VolumeView {
    VexaHandle handle = 0;
    bool readable = false;
    std::string name, level, state; // level "RAID 1", "recovery", "level N"
    std::uint32_t sizeMb = 0;
    std::string size;   // "1863 GB"
    std::string policy; // "on request", "continuous", "N"; "" when not a recovery volume
    std::string master; // the master drive's port name; "" for none
};

struct SystemView {
    std::uint32_t maxVolumes = 0;
    bool largeVolumes = false, sameEncryptionRequired = false;
};

struct MachineView {
    std::string path; // the machine file; "" with the linux backend
    std::optional<SystemView> system; // nothing: the record cannot be read
    std::vector<DriveView> drives;
    std::vector<ArrayView> arrays;
    std::vector<VolumeView> volumes;
};

// The machine in use; nothing, with the reason written to `err`, when its file cannot be used.
// With the linux backend, the drives, volumes and arrays the driver lists.
std::optional<MachineView> readMachineView(std::ostream& err);

// A driver text made fit for a terminal line or a JSON string: blanks around it dropped,
// control bytes shown as '?'.
std::string shownText(std::string text);

} // namespace rw::host
