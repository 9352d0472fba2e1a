// Small simulated machines for the page tests: one internal port per drive, drives with fixed
// handles, and the few system, array and volume settings the page rules look at.
#pragma once

#include "support/MachineBuilder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace rw::test::pg1 {

using nlohmann::json;

struct Drive {
    std::string id;
    std::uint32_t handle = 0;
    int portNumber = 0;
    std::uint32_t capacityMb = 476940;
    bool system = false;
    bool encrypted = false;
    bool partition = false; // holds one partition with one logical disk
};

struct SystemFlags {
    bool largeVolumeSupport = true;
    bool sameEncryptionRequired = false;
    int maxVolumes = 4;
};

inline json driveJson(const Drive& d) {
    return diskObject(d.id, "p-" + d.id,
                      {{"handle", d.handle},
                       {"portNumber", d.portNumber},
                       {"subPortNumber", 0},
                       {"model", "MODEL-" + d.id},
                       {"serial", "SER-" + d.id},
                       {"capacityMb", d.capacityMb},
                       {"generation", 2},
                       {"system", d.system},
                       {"encrypted", d.encrypted},
                       {"partitions", d.partition ? onePartition("Data", "D:") : json::array()}});
}

// A machine with `drives`, no array and no volume.
inline json machineWith(const std::vector<Drive>& drives, const SystemFlags& flags = {}) {
    MachineBuilder m;
    m.system({{"maxVolumes", flags.maxVolumes},
              {"largeVolumeSupport", flags.largeVolumeSupport},
              {"sameEncryptionRequired", flags.sameEncryptionRequired}});
    for (const Drive& d : drives) {
        m.port("p-" + d.id, {{"number", d.portNumber},
                             {"external", false},
                             {"subPort", false},
                             {"recoveryPreferred", false}});
        m.add("disks", driveJson(d));
    }
    return m.faults(json::object());
}

// Adds an array of `members` holding one volume.
inline void addVolume(json& machine, const std::string& name, int raidLevel,
                      const std::vector<std::string>& members, std::uint32_t sizeMb,
                      int updatePolicy = 2, const std::string& master = "") {
    const std::string index = std::to_string(machine["volumes"].size());
    machine["arrays"].push_back(
        arrayObject("a" + index, members, {{"name", "Array_000" + index}, {"state", 1}}));
    json volume = volumeObject("v" + index, name, "a" + index, raidLevel,
                               {{"state", 1}, {"sizeMb", sizeMb}, {"updatePolicy", updatePolicy}});
    if (!master.empty())
        volume["master"] = master;
    machine["volumes"].push_back(volume);
}

// The folder of the built programs and language modules: $RW_BIN_DIR, else the folder of the
// running test program (every binary of the build lands in one folder).
inline std::string binDir() {
    if (const char* dir = std::getenv("RW_BIN_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

// The one-line description of a drive as the one-part format gives it, up to the capacity:
// enough to pick the drive in a list by prefix.
inline std::string describedAs(const Drive& d) {
    return "Port " + std::to_string(d.portNumber) + ": MODEL-" + d.id + " - Serial# SER-" + d.id;
}

} // namespace rw::test::pg1
