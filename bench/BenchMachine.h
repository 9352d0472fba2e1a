// Machines of any size for the benchmarks, put in force for the life of the object, with the
// wizard guard in a folder of their own.
#pragma once

#include "support/TempMachine.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace rw::bench {

using nlohmann::json;

// `drives` free drives, each on a port of its own (the first the system drive, every fourth
// port external); with `recoveryVolume`, d0 (master) and d1 form the recovery volume "Data1".
inline json machineOf(int drives, bool recoveryVolume) {
    json m;
    m["system"] = {{"maxVolumes", 4}, {"largeVolumeSupport", true}};
    m["ports"] = json::array();
    m["disks"] = json::array();
    for (int i = 0; i < drives; ++i) {
        const std::string n = std::to_string(i);
        m["ports"].push_back({{"id", "p" + n}, {"number", i % 256}, {"external", i % 4 == 3}});
        json disk = {{"id", "d" + n},           {"port", "p" + n},
                     {"portNumber", i % 256},   {"model", "MODEL-" + n},
                     {"serial", "SERIAL-" + n}, {"capacityMb", 476940 + i},
                     {"system", i == 0},        {"state", 128}};
        disk["partitions"] = json::array(
            {{{"logicalDisks",
               json::array(
                   {{{"label", "Data" + n}, {"deviceId", "X:"}, {"fileSystem", "NTFS"}}})}}});
        m["disks"].push_back(disk);
    }
    m["arrays"] = json::array();
    m["volumes"] = json::array();
    if (recoveryVolume) {
        m["arrays"].push_back({{"id", "a0"}, {"state", 1}, {"members", json::array({"d0", "d1"})}});
        m["volumes"].push_back({{"id", "v0"},
                                {"name", "Data1"},
                                {"array", "a0"},
                                {"raidLevel", 5},
                                {"state", 1},
                                {"sizeMb", 476940},
                                {"updatePolicy", 2},
                                {"master", "d0"}});
    }
    return m;
}

class BenchMachine {
public:
    explicit BenchMachine(const json& machine) : json_(machine), machine_(machine) {
        guard_ = machine_.dir() + "/guard";
        ::setenv("RAIDWIZ_GUARD_DIR", guard_.c_str(), 1);
        ::setenv("LC_ALL", "C", 1);
        ::unsetenv("VEXA_JOURNAL"); // the journal would grow with every run
    }
    ~BenchMachine() { ::unsetenv("RAIDWIZ_GUARD_DIR"); }
    // Puts the machine back as it was made (after a run that changed it).
    void restore() const { machine_.write(json_); }

private:
    json json_;
    test::TempMachine machine_;
    std::string guard_;
};

} // namespace rw::bench
