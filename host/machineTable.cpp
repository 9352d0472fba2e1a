#include "host/machineTable.h"

#include "present/capacity.h"
#include "records/Records.h"
#include "vexa/SimulatedMachine.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Columns padded to their widest cell, two blanks apart.
class TextTable {
public:
    explicit TextTable(std::vector<std::string> headers) : headers_(std::move(headers)) {}
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    void print(std::ostream& out) const {
        std::vector<std::size_t> widths(headers_.size(), 0);
        auto measure = [&widths](const std::vector<std::string>& row) {
            for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
                widths[i] = std::max(widths[i], row[i].size());
        };
        measure(headers_);
        for (const auto& r : rows_)
            measure(r);
        auto line = [&](const std::vector<std::string>& row) {
            std::string text;
            for (std::size_t i = 0; i < row.size(); ++i) {
                text += row[i];
                if (i + 1 < row.size())
                    text += std::string(widths[i] - row[i].size() + 2, ' ');
            }
            out << "  " << text << "\n";
        };
        line(headers_);
        for (const auto& r : rows_)
            line(r);
        if (rows_.empty())
            out << "  (none)\n";
    }

private:
    std::vector<std::string> headers_;
    std::vector<std::vector<std::string>> rows_;
};

// A driver text made fit for a terminal line: blanks around it dropped, control bytes shown
// as '?'.
std::string shown(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string gb(std::uint32_t mb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", rw::roundCapacityGb(mb));
    return text;
}

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

std::string diskState(std::uint32_t state) {
    switch (state) {
    case vexa::layout::kStateNormal:
        return "normal";
    case vexa::layout::kStateMissing:
        return "missing";
    case vexa::layout::kStateFailed:
        return "failed";
    case vexa::layout::kStateSmartEvent:
        return "SMART event";
    default:
        return "state " + std::to_string(state);
    }
}

std::string objectState(std::uint32_t state, const char* otherwise) {
    return state == 1 ? "normal" : std::string(otherwise) + " (" + std::to_string(state) + ")";
}

std::string raidLevel(std::uint32_t level) {
    if (level == 1)
        return "RAID 1";
    if (level == 5)
        return "recovery";
    return "level " + std::to_string(level);
}

std::string policy(std::uint32_t level, std::uint32_t p) {
    if (level != 5)
        return "-";
    if (p == 1)
        return "on request";
    if (p == 2)
        return "continuous";
    return std::to_string(p);
}

// "Internal 3", "External 4", "Internal 5-1": where a drive sits.
std::string portLabel(Vexa& vexa, const rw::DiskRecord& disk) {
    const auto port = rw::readPort(vexa, disk.portHandle());
    std::string number = std::to_string(disk.portNumber());
    if (port && port->subPort())
        number += "-" + std::to_string(disk.subPortNumber());
    if (!port)
        return "port " + number;
    return (port->external() ? "External " : "Internal ") + number;
}

// Every member of an array, missing ones included.
std::vector<VexaHandle> arrayMembers(Vexa& vexa, VexaHandle array) {
    std::vector<VexaHandle> members(vexa.getCount(ArrayMember, array, -1, -1));
    auto bytes = static_cast<std::uint32_t>(members.size() * sizeof(VexaHandle));
    if (members.empty() || vexa.getHandles(members.data(), &bytes, ArrayMember, array, -1, -1) != 0)
        return {};
    members.resize(bytes / sizeof(VexaHandle));
    return members;
}

struct DriveView {
    VexaHandle handle;
    std::optional<rw::DiskRecord> record;
    std::string label; // port label, or the handle when the record cannot be read
};

} // namespace

int showMachine(std::ostream& out, std::ostream& err) {
    if (const auto problem = vexa::sim::machineProblem()) {
        err << "raidwiz: " << *problem << "\n";
        return 1;
    }
    const auto objects = vexa::sim::machineObjects();
    if (!objects) {
        err << "raidwiz: the machine cannot be read\n";
        return 1;
    }
    Vexa vexa(false);

    // Drives, and the array each one belongs to.
    std::vector<DriveView> drives;
    std::map<VexaHandle, std::size_t> driveIndex;
    for (VexaHandle h : objects->disks) {
        DriveView d{h, rw::readDisk(vexa, h), ""};
        d.label = d.record ? portLabel(vexa, *d.record) : "drive " + std::to_string(h);
        driveIndex[h] = drives.size();
        drives.push_back(std::move(d));
    }
    std::map<VexaHandle, std::string> arrayOfDrive;
    TextTable arrays({"Name", "State", "Volumes", "Members"});
    for (VexaHandle a : objects->arrays) {
        const auto record = rw::readArray(vexa, a);
        const std::vector<VexaHandle> members = arrayMembers(vexa, a);
        const std::string name = record ? shown(record->arrayName()) : "array " + std::to_string(a);
        std::string memberText;
        for (VexaHandle m : members) {
            arrayOfDrive[m] = name;
            const auto it = driveIndex.find(m);
            memberText += (memberText.empty() ? "" : ", ") +
                          (it != driveIndex.end() ? drives[it->second].label : std::to_string(m));
        }
        if (!record) {
            arrays.add({name, "(record cannot be read)", "-", memberText});
            continue;
        }
        arrays.add({name, objectState(record->arrayState(), "unstable"),
                    std::to_string(record->volumeCount()), memberText.empty() ? "-" : memberText});
    }

    TextTable driveTable(
        {"Port", "Model", "Serial", "Capacity", "System", "Encrypted", "State", "Array"});
    for (const DriveView& d : drives) {
        if (!d.record) {
            driveTable.add({d.label, "(record cannot be read)", "", "", "", "", "", ""});
            continue;
        }
        const rw::DiskRecord& r = *d.record;
        const auto array = arrayOfDrive.find(d.handle);
        driveTable.add({d.label, shown(r.model()), shown(r.serialNumber()),
                        r.sizeNotReported() ? "not reported" : gb(r.capacityMb()),
                        yesNo(r.systemDisk()), yesNo(r.encrypted()), diskState(r.diskState()),
                        array == arrayOfDrive.end() ? "-" : array->second});
    }

    TextTable volumes({"Name", "Level", "State", "Size", "Policy", "Master"});
    for (VexaHandle v : objects->volumes) {
        const auto record = rw::readVolume(vexa, v);
        if (!record) {
            volumes.add({"volume " + std::to_string(v), "(record cannot be read)", "", "", "", ""});
            continue;
        }
        std::string master = "-";
        if (record->raidLevel() == 5)
            for (VexaHandle m : arrayMembers(vexa, record->arrayHandle()))
                if (const auto it = driveIndex.find(m); it != driveIndex.end() &&
                                                        drives[it->second].record &&
                                                        drives[it->second].record->masterDisk())
                    master = drives[it->second].label;
        volumes.add({shown(record->volumeName()), raidLevel(record->raidLevel()),
                     objectState(record->volumeState(), "degraded"), gb(record->volumeSizeMb()),
                     policy(record->raidLevel(), record->updatePolicy()), master});
    }

    out << "Machine: " << vexa::sim::machinePath() << "\n";
    if (const auto system = rw::readSystem(vexa))
        out << "Storage system: at most " << system->maxVolumes() << " volumes, large volumes "
            << (system->largeVolumeSupport() ? "supported" : "not supported") << ", "
            << (system->sameEncryptionRequired() ? "drives of a volume must share encryption"
                                                 : "encrypted and plain drives may be combined")
            << "\n";
    else
        out << "Storage system: (record cannot be read)\n";
    out << "\nDrives\n";
    driveTable.print(out);
    out << "\nArrays\n";
    arrays.print(out);
    out << "\nVolumes\n";
    volumes.print(out);
    return 0;
}

int resetMachine(std::ostream& out, std::ostream& err) {
    std::string error;
    if (!vexa::sim::resetToSample(error)) {
        err << "raidwiz: cannot put the sample machine back: " << error << "\n";
        return 1;
    }
    out << "The built-in sample machine is now in " << vexa::sim::machinePath() << "\n";
    return 0;
}
