// The md fixture trees under tests/linux/fixtures and a prober that answers from a table.
#pragma once

#include "linux/MachineReader.h"

#include <map>
#include <string>

namespace rw::test {

inline std::string fixtureRoot(const std::string& name) {
    return std::string(RW_LINUX_FIXTURES) + "/" + name;
}

inline vexa::lnx::Settings fixtureSettings(const std::string& name) {
    vexa::lnx::Settings s;
    s.sysRoot = fixtureRoot(name) + "/sys";
    s.procRoot = fixtureRoot(name) + "/proc";
    s.devRoot = "/dev";
    s.etcRoot = fixtureRoot(name) + "/etc";
    s.udevDataDir = fixtureRoot(name) + "/udev";
    return s;
}

// Answers from `found` by device path; any other device reads and holds nothing.
inline vexa::lnx::Prober tableProber(std::map<std::string, vexa::lnx::Probe> found = {}) {
    return [found](const std::string& path, bool) {
        const auto it = found.find(path);
        if (it != found.end())
            return it->second;
        vexa::lnx::Probe p;
        p.read = true;
        return p;
    };
}

// The on-request fixture's detached recovery drive: an md signature with the array's uuid.
inline vexa::lnx::Probe detachedMember() {
    vexa::lnx::Probe p;
    p.read = true;
    p.type = "linux_raid_member";
    p.label = "host:Backup";
    p.uuid = "3a1b2c4d-5e6f-7081-92a3-b4c5d6e7f809";
    return p;
}

inline vexa::lnx::Machine fixtureMachine(const std::string& name) {
    std::map<std::string, vexa::lnx::Probe> found;
    if (name == "on-request") {
        found["/dev/sdb"] = detachedMember();
        found["/dev/sdc"] = detachedMember();
    }
    return vexa::lnx::readMachine(fixtureSettings(name), tableProber(found));
}

} // namespace rw::test
