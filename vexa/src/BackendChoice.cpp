/*
 * Settles once per process which backend answers, from the VEXA_BACKEND environment variable, and
 * routes calls accordingly. The choice feeds both makeBackend, which builds the object a Vexa
 * works through, and the two partition lookups, which bypass that object. Under Linux the lookups
 * translate the machine's drives into the simulated machine's partition types, so callers handle
 * one shape. An unknown backend name behaves as a service that is down.
 */
#include "BackendChoice.h"

#include "base/shownText.h"
#include "linux/MachineCache.h"
#include "vexa/LinuxMachine.h"

#include <cstdlib>

namespace vexa {

namespace {

struct Choice {
    BackendKind kind = BackendKind::Simulated;
    std::string name = "simulated";
};

// The static local is initialised on first use, so later changes to the environment have no effect
// and an unknown name is reported from here only once.
const Choice& choice() {
    static const Choice chosen = [] {
        Choice c;
        const char* value = std::getenv("VEXA_BACKEND");
        const std::string text = value ? value : "";
        if (text.empty() || text == "simulated")
            return c;
        c.name = text;
        // The match is exact: "Linux" with a capital counts as unknown. The text is kept as the
        // name either way, for makeUnknownBackend.
        c.kind = text == "linux" ? BackendKind::Linux : BackendKind::Unknown;
        if (c.kind == BackendKind::Unknown)
            detail::reportUnknownBackend(text);
        return c;
    }();
    return chosen;
}

} // namespace

BackendKind backendKind() {
    return choice().kind;
}

std::string backendName() {
    return choice().name;
}

bool partitionServiceDown() {
    switch (backendKind()) {
    case BackendKind::Simulated:
        return sim::partitionServiceDown();
    case BackendKind::Linux:
        return false;
    case BackendKind::Unknown:
        break;
    }
    return true;
}

// An empty list means the drive exists but has nothing to show; nullopt means no drive has that
// index or the backend is unknown.
std::optional<std::vector<sim::Partition>> partitionsOfDrive(std::uint32_t driveNumber) {
    if (backendKind() == BackendKind::Simulated)
        return sim::partitionsOfDrive(driveNumber);
    if (backendKind() != BackendKind::Linux)
        return std::nullopt;
    // The process's read of the machine: a page that looks up partitions reads nothing again
    // while nothing changed.
    const auto view = lnx::MachineCache::view(lnx::settingsFromEnvironment());
    for (const lnx::Drive& d : view->machine().drives) {
        if (d.index != driveNumber)
            continue;
        // Each partition is one logical disk: its label, where it is mounted (or its swap use,
        // or its device name) in the place of the drive letter, and its file system.
        auto disk = [](const std::string& name, const std::string& label,
                       const std::string& partLabel, const std::vector<std::string>& mounts,
                       bool swap, const std::string& type) {
            sim::LogicalDisk l;
            l.label = !label.empty() ? label : partLabel;
            // Only the first mount point is shown: sdb1 mounted on /home and /srv gives "/home",
            // and unmounted without swap gives "sdb1". The kernel name is kept raw, hence
            // shownText; mount points are already escaped.
            l.deviceId = !mounts.empty() ? mounts.front()
                         : swap          ? "swap"
                                         : rw::text::shownText(name);
            l.fileSystem = type;
            return l;
        };
        std::vector<sim::Partition> partitions;
        // An unreadable drive gets a row whose label is the reason, so that it does not look like
        // an empty one.
        if (!d.readProblem.empty()) {
            sim::LogicalDisk unknown;
            unknown.label = d.readProblem;
            unknown.deviceId = rw::text::shownText(d.name);
            partitions.push_back(sim::Partition{{unknown}});
        } else if (d.partitions.empty() && !d.type.empty()) {
            partitions.push_back(
                sim::Partition{{disk(d.name, d.label, "", d.mountPoints, d.swap, d.type)}});
        }
        for (const lnx::BlockPartition& p : d.partitions)
            partitions.push_back(sim::Partition{
                {disk(p.name, p.label, p.partLabel, p.mountPoints, p.swap, p.type)}});
        return partitions;
    }
    return std::nullopt;
}

} // namespace vexa

namespace vexa::detail {

std::unique_ptr<Backend> makeBackend() {
    switch (backendKind()) {
    case BackendKind::Simulated:
        return makeSimulatedBackend();
    case BackendKind::Linux:
        return makeLinuxBackend();
    case BackendKind::Unknown:
        break;
    }
    return makeUnknownBackend(backendName());
}

} // namespace vexa::detail
