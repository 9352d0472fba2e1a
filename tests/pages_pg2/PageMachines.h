// Machines for the page tests, with fixed handles so that tests can name the drives.
//   d0 (handle 100): system drive, port 0, 476940 MiB, one partition "System"
//   d1 (101): port 1, 953869 MiB          d2 (102): port 2 with sub-ports (2-1), 1907729 MiB
//   d3 (103): port 3, external, 1907729 MiB
#pragma once

#include "support/MachineBuilder.h"

#include <nlohmann/json.hpp>

#include <string>

namespace rw::test::pg2 {

using nlohmann::json;

inline constexpr unsigned kD0 = 100, kD1 = 101, kD2 = 102, kD3 = 103;
inline constexpr unsigned kVolume = 300, kOtherVolume = 301;

inline json disk(const std::string& id, unsigned handle, const std::string& port, int portNumber,
                 int subPortNumber, const std::string& model, const std::string& serial,
                 unsigned capacityMb, bool system) {
    return diskObject(id, port,
                      {{"handle", handle},
                       {"portNumber", portNumber},
                       {"subPortNumber", subPortNumber},
                       {"model", model},
                       {"serial", serial},
                       {"capacityMb", capacityMb},
                       {"generation", 3},
                       {"system", system},
                       {"state", 128},
                       {"partitions", json::array()}});
}

// Four free drives, no volume.
inline json freeDrives() {
    json m = MachineBuilder()
                 .system({{"maxVolumes", 4}, {"largeVolumeSupport", true}})
                 .port("p0", {{"number", 0}})
                 .port("p1", {{"number", 1}})
                 .port("p2", {{"number", 2}, {"subPort", true}})
                 .port("p3", {{"number", 3}, {"external", true}})
                 .add("disks", disk("d0", kD0, "p0", 0, 0, "SYS-MODEL", "SYS-SER", 476940, true))
                 .add("disks", disk("d1", kD1, "p1", 1, 0, "MODEL-ONE", "SER-1", 953869, false))
                 .add("disks", disk("d2", kD2, "p2", 2, 1, "MODEL-TWO", "SER-2", 1907729, false))
                 .add("disks", disk("d3", kD3, "p3", 3, 0, "MODEL-THREE", "SER-3", 1907729, false));
    m["disks"][0]["partitions"] = onePartition("System", "C:");
    return m;
}

// The one-line descriptions of d1 (one-part port) and d2 (two-part port).
inline const std::string kD1Line = "Port 1: MODEL-ONE - Serial# SER-1 - 931.5 GB";
inline const std::string kD2Line = "Port 2-1: MODEL-TWO - Serial# SER-2 - 1863 GB";

// A volume on array a0 over `first` and `second` (in that order); a recovery volume (level 5)
// has `master` as its master drive.
inline json withVolume(const std::string& name, int raidLevel, int policy,
                       const std::string& first = "d1", const std::string& second = "d2",
                       const std::string& master = "d1") {
    json m = freeDrives();
    m["arrays"].push_back(arrayObject("a0", {first, second},
                                      {{"handle", 200}, {"name", "Array_0000"}, {"state", 1}}));
    json v = volumeObject(
        "v0", name, "a0", raidLevel,
        {{"handle", kVolume}, {"state", 1}, {"sizeMb", 953869}, {"updatePolicy", policy}});
    if (raidLevel == 5)
        v["master"] = master;
    m["volumes"].push_back(v);
    return m;
}

// The disk object `id` of a machine.
inline json& diskOf(json& machine, const std::string& id) {
    for (json& d : machine["disks"])
        if (d["id"] == id)
            return d;
    return machine["disks"][0];
}

inline const json* volumeOf(const json& machine, const std::string& id) {
    for (const json& v : machine["volumes"])
        if (v["id"] == id)
            return &v;
    return nullptr;
}

} // namespace rw::test::pg2
