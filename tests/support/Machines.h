// Small machines of numbered drives for the tests that run whole wizards (entry points, the
// console program): d<i> on port p<i>, d0 the system drive.
#pragma once

#include "support/MachineBuilder.h"

#include <nlohmann/json.hpp>

#include <string>

namespace rw::test::machines {

// `count` drives of 476940 MiB, no array, no volume.
inline MachineBuilder drives(int count, int maxVolumes) {
    MachineBuilder m;
    m.system({{"maxVolumes", maxVolumes}, {"largeVolumeSupport", true}});
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        m.port("p" + n, {{"number", i}});
        m.disk("d" + n, "p" + n,
               {{"portNumber", i},
                {"model", "Model " + n},
                {"serial", "SER" + n},
                {"capacityMb", 476940},
                {"system", i == 0}});
    }
    return m;
}

inline nlohmann::json disks(int count, int maxVolumes = 2) {
    return drives(count, maxVolumes);
}

// Four drives: d0 (system) free, d1 and d2 in array a0, d3 free; plus the volumes given.
inline nlohmann::json withArray(const nlohmann::json& volumes, int maxVolumes = 4) {
    return drives(4, maxVolumes)
        .array("a0", {"d1", "d2"}, {{"name", "Array_0000"}})
        .add("volumes", volumes);
}

// Four drives and `volumes` on array a0 over d1 and d2; no array when there is no volume.
inline nlohmann::json withVolumes(const nlohmann::json& volumes, int diskCount = 4) {
    return volumes.empty() ? disks(diskCount, 4) : withArray(volumes);
}

// A volume on `array`; a recovery volume (level 5) has d1 as its master.
inline nlohmann::json volume(const std::string& id, const std::string& name, int raidLevel,
                             const std::string& array = "a0") {
    nlohmann::json v =
        volumeObject(id, name, array, raidLevel, {{"sizeMb", 476940}, {"updatePolicy", 2}});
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
