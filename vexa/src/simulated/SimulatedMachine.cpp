#include "vexa/SimulatedMachine.h"

#include "simulated/MachineStore.h"
#include "simulated/SampleMachine.h"

namespace vexa::sim {

namespace vd = vexa::detail;

bool partitionServiceDown() {
    const vd::SnapshotPtr s = vd::currentSnapshot(true);
    return !s->machine || s->machine->faults.partitionServiceDown;
}

std::optional<std::vector<Partition>> partitionsOfDrive(std::uint32_t driveNumber) {
    const vd::SnapshotPtr s = vd::currentSnapshot(true);
    if (!s->machine)
        return std::nullopt;
    const std::size_t* disk = s->machine->diskByDriveNumber.find(driveNumber);
    if (!disk)
        return std::nullopt;
    return vd::partitionsOf(s->machine->disks[*disk]);
}

std::string machinePath() {
    return vd::machinePath();
}

std::optional<std::string> machineProblem() {
    const vd::SnapshotPtr s = vd::currentSnapshot(false);
    if (s->machine)
        return std::nullopt;
    return s->problem;
}

std::optional<Objects> machineObjects() {
    const vd::SnapshotPtr s = vd::currentSnapshot(true);
    if (!s->machine)
        return std::nullopt;
    const vd::Machine& m = *s->machine;
    Objects o;
    for (const auto& p : m.ports)
        o.ports.push_back(p.handle);
    for (const auto& d : m.disks)
        o.disks.push_back(d.handle);
    for (const auto& a : m.arrays)
        o.arrays.push_back(a.handle);
    for (const auto& v : m.volumes)
        o.volumes.push_back(v.handle);
    return o;
}

bool resetToSample(std::string& error) {
    return vd::writeSampleMachine(error);
}

std::string sampleMachine() {
    return std::string(vd::sampleMachineJson());
}

std::uint64_t machineFileReads() {
    return vd::machineFileReads();
}

std::uint64_t machineFileTextReads() {
    return vd::machineFileTextReads();
}

std::uint64_t machineFileStats() {
    return vd::machineFileStats();
}

} // namespace vexa::sim
