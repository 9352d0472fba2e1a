// Machine files for the driver's tests, written as the machine-file format describes them.
#pragma once

#include "support/TempMachine.h"
#include "vexa/RecordLayout.h"
#include "vexa/Requests.h"
#include "vexa/Vexa.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace rw::test {

using Json = nlohmann::json;

inline Json disk(const std::string& id, const std::string& port, std::uint32_t capacityMb,
                 int state = 128) {
    return {{"id", id},           {"port", port},
            {"portNumber", 0},    {"model", "Model " + id},
            {"serial", "S" + id}, {"capacityMb", capacityMb},
            {"state", state}};
}

// Handles of raid1Machine, given explicitly in the file.
inline constexpr VexaHandle kP0 = 11, kP1 = 12, kD0 = 21, kD1 = 22, kD2 = 23, kD3 = 24, kD4 = 25,
                            kA0 = 31, kV0 = 41;

// Two ports (p1 external); d0 the system disk (C:), d1 a free disk holding a partition, d2 a
// larger free disk on the external port, d3 and d4 the RAID 1 array a0 of volume v0 "Mirror".
inline Json raid1Machine() {
    Json d0 = disk("d0", "p0", 476940);
    d0["system"] = true;
    d0["partitions"] = Json::array(
        {{{"logicalDisks", {{{"label", "System"}, {"deviceId", "C:"}, {"fileSystem", "NTFS"}}}}}});
    Json d1 = disk("d1", "p0", 953869);
    d1["partitions"] = Json::array(
        {{{"logicalDisks", {{{"label", "Old"}, {"deviceId", "D:"}, {"fileSystem", "NTFS"}}}}}});
    Json m = {
        {"system",
         {{"maxVolumes", 2}, {"largeVolumeSupport", true}, {"sameEncryptionRequired", false}}},
        {"ports",
         {{{"id", "p0"}, {"number", 0}, {"external", false}},
          {{"id", "p1"}, {"number", 1}, {"external", true}}}},
        {"disks",
         {d0, d1, disk("d2", "p1", 1907729), disk("d3", "p0", 953869), disk("d4", "p0", 953869)}},
        {"arrays",
         {{{"id", "a0"}, {"name", "Array_0000"}, {"state", 1}, {"members", {"d3", "d4"}}}}},
        {"volumes",
         {{{"id", "v0"},
           {"name", "Mirror"},
           {"array", "a0"},
           {"raidLevel", 1},
           {"state", 1},
           {"sizeMb", 953869},
           {"updatePolicy", 2}}}},
        {"faults", Json::object()}};
    const VexaHandle diskHandles[] = {kD0, kD1, kD2, kD3, kD4};
    for (std::size_t i = 0; i < 5; ++i)
        m["disks"][i]["handle"] = diskHandles[i];
    m["ports"][0]["handle"] = kP0;
    m["ports"][1]["handle"] = kP1;
    m["arrays"][0]["handle"] = kA0;
    m["volumes"][0]["handle"] = kV0;
    return m;
}

// raid1Machine with v0 made a recovery volume mastered by d3.
inline Json recoveryMachine() {
    Json m = raid1Machine();
    m["volumes"][0]["raidLevel"] = 5;
    m["volumes"][0]["master"] = "d3";
    m["volumes"][0]["name"] = "Keep";
    m["volumes"][0]["updatePolicy"] = 1;
    return m;
}

inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline ::VolumeRequest volumeRequest(const std::array<VexaHandle, 50>& table,
                                     std::uint32_t memberCount, const std::string& name,
                                     std::uint32_t raidLevel, std::uint32_t checkFlags,
                                     std::uint32_t policy, VexaHandle master,
                                     VexaHandle objectHandle = 0, std::uint32_t sizeMb = 0) {
    namespace R = vexa::layout::volumeRequest;
    ::VolumeRequest r;
    r.set(R::objectHandle, objectHandle);
    r.set(R::memberHandles, Vexa::shareTable(table.data(), 50));
    r.set(R::memberCount, memberCount);
    r.setVolumeName(name);
    r.set(R::stripSize, checkFlags == 0 ? 32 : 0);
    r.set(R::raidLevel, raidLevel);
    r.set(R::volumeSizeMb, sizeMb);
    r.set(R::checkFlags, checkFlags);
    r.set(R::updatePolicy, policy);
    r.set(R::masterHandle, master);
    return r;
}

// The folder of the running test program, where the helper programs are built too.
inline std::string binFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

} // namespace rw::test
