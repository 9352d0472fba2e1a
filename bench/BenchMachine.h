// Machines of any size for the benchmarks, put in force for the life of the object, with the
// wizard guard in a folder of their own.
#pragma once

#include "support/MachineBuilder.h"
#include "support/TempMachine.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace rw::bench {

using nlohmann::json;

// `drives` free drives, each on a port of its own (the first the system drive, every fourth
// port external); with `recoveryVolume`, d0 (master) and d1 form the recovery volume "Data1".
inline json machineOf(int drives, bool recoveryVolume) {
    test::MachineBuilder m;
    m.system({{"maxVolumes", 4}, {"largeVolumeSupport", true}});
    for (int i = 0; i < drives; ++i) {
        const std::string n = std::to_string(i);
        m.port("p" + n, {{"number", i % 256}, {"external", i % 4 == 3}});
        m.disk("d" + n, "p" + n,
               {{"portNumber", i % 256},
                {"model", "MODEL-" + n},
                {"serial", "SERIAL-" + n},
                {"capacityMb", 476940 + i},
                {"system", i == 0},
                {"state", 128},
                {"partitions", test::onePartition("Data" + n, "X:")}});
    }
    if (recoveryVolume)
        m.array("a0", {"d0", "d1"}, {{"state", 1}})
            .volume("v0", "Data1", "a0", 5,
                    {{"state", 1}, {"sizeMb", 476940}, {"updatePolicy", 2}, {"master", "d0"}});
    return m;
}

class BenchMachine {
public:
    // With `settled`, the machine file always looks a minute old (see settle()).
    explicit BenchMachine(const json& machine, bool settled = false)
        : json_(machine), machine_(machine), settled_(settled) {
        guard_ = machine_.dir() + "/guard";
        ::setenv("RAIDWIZ_GUARD_DIR", guard_.c_str(), 1);
        ::setenv("LC_ALL", "C", 1);
        ::unsetenv("VEXA_JOURNAL"); // the journal would grow with every run
        if (settled_)
            settle();
    }
    ~BenchMachine() { ::unsetenv("RAIDWIZ_GUARD_DIR"); }
    // Puts the machine back as it was made (after a run that changed it).
    void restore() const {
        machine_.write(json_);
        if (settled_)
            settle();
    }
    // Dates the machine file a minute back. The driver library trusts its parsed copy of a file
    // on the file's identity only once the file is a few seconds old; a younger file is read
    // again and compared on every Vexa object. A settled file shows the wizard's own cost.
    void settle() const {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        now.tv_sec -= 60;
        const timespec times[2] = {now, now};
        ::utimensat(AT_FDCWD, machine_.path().c_str(), times, 0);
    }

private:
    json json_;
    test::TempMachine machine_;
    bool settled_;
    std::string guard_;
};

} // namespace rw::bench
