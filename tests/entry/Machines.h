// Small machines for the entry-point tests.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace rw::test::machines {

inline nlohmann::json disks(int count, int maxVolumes = 2) {
    nlohmann::json m;
    m["system"] = {{"maxVolumes", maxVolumes}, {"largeVolumeSupport", true}};
    m["ports"] = nlohmann::json::array();
    m["disks"] = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        m["ports"].push_back({{"id", "p" + n}, {"number", i}});
        m["disks"].push_back({{"id", "d" + n},
                              {"port", "p" + n},
                              {"portNumber", i},
                              {"model", "Model " + n},
                              {"serial", "SER" + n},
                              {"capacityMb", 476940},
                              {"system", i == 0}});
    }
    m["arrays"] = nlohmann::json::array();
    m["volumes"] = nlohmann::json::array();
    return m;
}

// Four drives: d0 (system) free, d1 and d2 in array a0, d3 free; plus the volumes given.
inline nlohmann::json withArray(const nlohmann::json& volumes, int maxVolumes = 4) {
    nlohmann::json m = disks(4, maxVolumes);
    m["arrays"].push_back(
        {{"id", "a0"}, {"name", "Array_0000"}, {"members", nlohmann::json::array({"d1", "d2"})}});
    m["volumes"] = volumes;
    return m;
}

inline nlohmann::json volume(const std::string& id, const std::string& name, int raidLevel,
                             const std::string& array = "a0") {
    nlohmann::json v = {{"id", id},         {"name", name},
                        {"array", array},   {"raidLevel", raidLevel},
                        {"sizeMb", 476940}, {"updatePolicy", 2}};
    if (raidLevel == 5)
        v["master"] = "d1";
    return v;
}

// A RAID 1 volume "Mirror" alone on the machine.
inline nlohmann::json raid1Alone() {
    return withArray(nlohmann::json::array({volume("v0", "Mirror", 1)}));
}

// A recovery volume "Backup" alone on the machine.
inline nlohmann::json recoveryAlone() {
    return withArray(nlohmann::json::array({volume("v0", "Backup", 5)}));
}

} // namespace rw::test::machines
