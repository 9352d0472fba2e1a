// The drives and volumes of the machine as the non-interactive commands speak of them, read
// through the driver's public calls on every backend: what a DRIVE argument names, and the
// volume before and after a command.
#pragma once

#include "vexa/Vexa.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rw::host {

struct DriveFacts {
    VexaHandle handle = 0;
    std::string port;   // "Port 4", "Port 5-1": the first words of the wizard's drive line
    std::string serial; // blanks around it dropped
    std::string model;
    std::uint32_t capacityMb = 0;
    bool system = false, encrypted = false;
    std::string device; // "/dev/sdb" with the linux backend; "" otherwise
};

struct VolumeFacts {
    VexaHandle handle = 0;
    std::string name;
    std::string kind;   // "recovery", "raid1", or "level N"
    std::string policy; // recovery volumes: "continuous", "on-request"; "" otherwise
    std::uint32_t sizeMb = 0;
    std::string state;                          // "normal", "degraded", "synchronising", "state N"
    std::optional<DriveFacts> master, recovery; // recovery volumes
    std::vector<DriveFacts> members;            // every member, in the array's order
};

// Every drive the driver lists (attached ones).
std::vector<DriveFacts> readDrives();
// Every volume the driver lists.
std::vector<VolumeFacts> readVolumes();
std::optional<VolumeFacts> findVolume(const std::vector<VolumeFacts>& volumes,
                                      const std::string& name);

// The drive that `text` names: a serial number, a device path (/dev/sdb, or a link to it such
// as /dev/disk/by-id/...; the linux backend's drives), or the port text ("Port 4", any letter
// case). Nothing, with `error` saying why, when it names none.
std::optional<DriveFacts> resolveDrive(const std::vector<DriveFacts>& drives,
                                       const std::string& text, std::string& error);

nlohmann::ordered_json driveJson(const DriveFacts& drive);
// {"name", "kind", "policy", "sizeMb", "state", "master", "recovery", "members"}; null for none.
nlohmann::ordered_json volumeJson(const std::optional<VolumeFacts>& volume);

} // namespace rw::host
