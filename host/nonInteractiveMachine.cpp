/*
 * Turns the driver's handles and records into plain DriveFacts and VolumeFacts, finds a drive or
 * volume by what the user typed, and writes both as JSON. A read lists the handles, reads the
 * record behind each and passes over one that gives none, so its result can be shorter than the
 * driver's list. The Linux drive list is taken once before a read's loop, to put device paths to
 * the driver's disks. The results are copies that do not follow later changes, and resolveDrive
 * searches just the list it is given, so read that list first.
 */
#include "host/nonInteractiveMachine.h"

#include "host/machineView.h"
#include "present/driveDescription.h"
#include "records/DiskRecord.h"
#include "records/HandleList.h"
#include "records/PortRecord.h"
#include "records/VolumeRecord.h"
#include "vexa/Backend.h"
#include "vexa/LinuxMachine.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace rw::host {

namespace {

constexpr std::uint32_t kRecoveryLevel = 5;
constexpr std::uint32_t kRaid1Level = 1;

std::string lower(std::string text) {
    // tolower is defined only for unsigned char values and EOF, hence the cast: a byte above 127
    // would be negative where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Gives nothing when the disk record cannot be read. A missing port record costs only the sub-port
// part of the port text.
std::optional<DriveFacts> readDrive(Vexa& vexa, VexaHandle handle,
                                    const std::vector<vexa::lnx::Drive>& linuxDrives) {
    const std::optional<DiskRecord> disk = readDisk(vexa, handle);
    if (!disk)
        return std::nullopt;
    DriveFacts d;
    d.handle = handle;
    const std::optional<PortRecord> port = readPort(vexa, disk->portHandle());
    std::optional<unsigned> subPort;
    if (port && port->subPort())
        subPort = disk->subPortNumber();
    d.port = portName(disk->portNumber(), subPort);
    d.serial = shownText(disk->serialNumber());
    d.model = shownText(disk->model());
    d.capacityMb = disk->capacityMb();
    d.system = disk->systemDisk();
    d.encrypted = disk->encrypted();
    // Port number and serial must both agree. Both serials go through shownText, so padding makes
    // no difference, and d.serial has to be set before this loop. Without a match the device stays
    // empty.
    for (const vexa::lnx::Drive& l : linuxDrives)
        if (l.portNumber == disk->portNumber() && shownText(l.serial) == d.serial)
            d.device = "/dev/" + l.name;
    return d;
}

std::vector<vexa::lnx::Drive> linuxDrives() {
    if (vexa::backendKind() != vexa::BackendKind::Linux)
        return {};
    return vexa::lnx::currentMachine().drives;
}

std::vector<VexaHandle> handles(Vexa& vexa, ObjectKind kind, VexaHandle parent) {
    HandleList list;
    // A failed listing looks the same to the callers as an empty one.
    if (listHandles(vexa, kind, parent, -1, -1, list) != 0)
        return {};
    // Only the first visited() entries are taken: with 3 visited, the list's first three handles.
    return {list.handles.begin(), list.handles.begin() + list.visited()};
}

std::string volumeState(std::uint32_t state) {
    switch (state) {
    case 1:
        return "normal";
    case 2:
        return "degraded";
    case 3:
        return "synchronising";
    default:
        // An unlisted number is kept in the text, so 7 becomes "state 7".
        return "state " + std::to_string(state);
    }
}

} // namespace

std::vector<DriveFacts> readDrives() {
    Vexa vexa(false);
    const auto onLinux = linuxDrives();
    std::vector<DriveFacts> drives;
    for (VexaHandle h : handles(vexa, Disk, 0))
        if (auto d = readDrive(vexa, h, onLinux))
            drives.push_back(std::move(*d));
    return drives;
}

std::vector<VolumeFacts> readVolumes() {
    Vexa vexa(false);
    const auto onLinux = linuxDrives();
    std::vector<VolumeFacts> volumes;
    for (VexaHandle h : handles(vexa, Volume, 0)) {
        const std::optional<VolumeRecord> record = readVolume(vexa, h);
        if (!record)
            continue;
        VolumeFacts v;
        v.handle = h;
        v.name = record->volumeName();
        const std::uint32_t level = record->raidLevel();
        v.kind = level == kRecoveryLevel ? "recovery"
                 : level == kRaid1Level  ? "raid1"
                                         : "level " + std::to_string(level);
        // Only recovery volumes get a policy. For the others it stays empty, which volumeJson
        // writes as null.
        if (level == kRecoveryLevel)
            v.policy = record->updatePolicy() == 1   ? "on-request"
                       : record->updatePolicy() == 2 ? "continuous"
                                                     : std::to_string(record->updatePolicy());
        v.sizeMb = record->volumeSizeMb();
        v.state = volumeState(record->volumeState());
        for (VexaHandle m : handles(vexa, ArrayMember, record->arrayHandle())) {
            const std::optional<DiskRecord> disk = readDisk(vexa, m);
            auto drive = readDrive(vexa, m, onLinux);
            if (!drive)
                continue;
            if (level == kRecoveryLevel) {
                // The disk's own flag decides the role, not its place in the array. A role that no
                // readable member fills stays unset.
                if (disk->masterDisk())
                    v.master = *drive;
                else
                    v.recovery = *drive;
            }
            // The move comes last because master or recovery has just been copied from the same
            // drive.
            v.members.push_back(std::move(*drive));
        }
        volumes.push_back(std::move(v));
    }
    return volumes;
}

std::optional<VolumeFacts> findVolume(const std::vector<VolumeFacts>& volumes,
                                      const std::string& name) {
    // Names are compared exactly, letter case included, and the first match is returned as a copy.
    for (const VolumeFacts& v : volumes)
        if (v.name == name)
            return v;
    return std::nullopt;
}

std::optional<DriveFacts> resolveDrive(const std::vector<DriveFacts>& drives,
                                       const std::string& text, std::string& error) {
    // A leading slash settles that the text is a path: it is not tried as a port or serial
    // afterwards.
    if (!text.empty() && text.front() == '/') {
        // A device path, or a link to one (/dev/disk/by-id/..., /dev/disk/by-path/...).
        std::string device = text;
        // realpath follows links to the device itself and allocates the result, which is freed
        // here. When it fails, the text is compared as typed.
        if (char* real = ::realpath(text.c_str(), nullptr)) {
            device = real;
            std::free(real);
        }
        for (const DriveFacts& d : drives)
            if (!d.device.empty() && (d.device == device || d.device == text))
                return d;
        error = vexa::backendKind() == vexa::BackendKind::Linux
                    ? "no drive of this machine is " + text
                    : "no drive is " + text +
                          ": the simulated machine's drives have no device "
                          "paths; name them by serial number or port";
        return std::nullopt;
    }
    // Ports are tried before serials, so a text that fits both names the port. "port 4" finds
    // "Port 4".
    for (const DriveFacts& d : drives)
        if (lower(d.port) == lower(text))
            return d;
    // All matches are gathered, since a serial shared by two drives must be refused rather than
    // settled by list order. Drives without a serial are left out, so an empty text cannot match
    // them.
    std::vector<const DriveFacts*> bySerial;
    for (const DriveFacts& d : drives)
        if (!d.serial.empty() && d.serial == text)
            bySerial.push_back(&d);
    if (bySerial.size() == 1)
        return *bySerial.front();
    error = bySerial.empty() ? "no drive has the serial number or port '" + text + "'"
                             : "several drives have the serial number '" + text +
                                   "'; name the drive by its port or device path";
    return std::nullopt;
}

nlohmann::ordered_json driveJson(const DriveFacts& d) {
    nlohmann::ordered_json j{{"port", d.port},     {"serial", d.serial},
                             {"model", d.model},   {"capacityMb", d.capacityMb},
                             {"system", d.system}, {"encrypted", d.encrypted},
                             {"handle", d.handle}};
    // The key is present even without a path, with null as its value. Both branches are spelled as
    // JSON because the conditional needs one common type.
    j["device"] =
        d.device.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(d.device);
    return j;
}

nlohmann::ordered_json volumeJson(const std::optional<VolumeFacts>& volume) {
    using json = nlohmann::ordered_json;
    if (!volume)
        return nullptr;
    const VolumeFacts& v = *volume;
    json j{{"name", v.name}, {"kind", v.kind}};
    j["policy"] = v.policy.empty() ? json(nullptr) : json(v.policy);
    j["sizeMb"] = v.sizeMb;
    j["state"] = v.state;
    j["master"] = v.master ? driveJson(*v.master) : json(nullptr);
    j["recovery"] = v.recovery ? driveJson(*v.recovery) : json(nullptr);
    // Started as an array so that a volume without readable members gives [] and not null.
    json members = json::array();
    for (const DriveFacts& d : v.members)
        members.push_back(driveJson(d));
    j["members"] = std::move(members);
    j["handle"] = v.handle;
    return j;
}

} // namespace rw::host
