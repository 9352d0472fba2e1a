// What a console (the Qt window, the terminal's screen) shows of the machine: its drives, arrays
// and volumes as the driver library reports them, read once per refresh through its public calls
// and records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw::frontend {

struct DriveInfo {
    std::uint32_t handle = 0;
    int port = 0;
    int subPort = 0;
    bool subPortShown = false; // the drive's port has sub-ports
    bool external = false;
    std::string model;
    std::string serial;
    std::uint32_t capacityMb = 0;
    std::uint32_t state = 0;
    bool system = false;
    bool encrypted = false;
    bool master = false;
    std::string arrayName; // empty: in no array
};

struct ArrayInfo {
    std::uint32_t handle = 0;
    std::string name;
    std::uint32_t state = 0;
    std::uint32_t volumeCount = 0;
    std::vector<std::uint32_t> members;
};

struct VolumeInfo {
    std::uint32_t handle = 0;
    std::string name;
    std::uint32_t raidLevel = 0;
    std::uint32_t sizeMb = 0;
    std::uint32_t state = 0;
    std::int32_t updatePolicy = 0;
    std::uint32_t arrayHandle = 0;
    std::string arrayName;
};

struct MachineSnapshot {
    std::vector<DriveInfo> drives;
    std::vector<ArrayInfo> arrays;
    std::vector<VolumeInfo> volumes;

    const DriveInfo* drive(std::uint32_t handle) const;
    const VolumeInfo* volume(std::uint32_t handle) const;
    // The first volume of that name, or null.
    const VolumeInfo* volumeNamed(const std::string& name) const;
};

// Reads the machine in force (VEXA_MACHINE). At most 50 objects of each list, as the driver
// hands them out.
MachineSnapshot readMachine();

} // namespace rw::frontend
