/*
 * Builds a view of the machine, plain data ready for printing, from the driver's records. The
 * handles to read come first: from the machine file on the simulated backend, from the driver's
 * own lists on Linux. Drives are read before arrays and volumes because both look up drives by
 * handle: an array writes its name into its member drives, and a recovery volume finds its master
 * among them. A single unreadable record still gives an entry, while a machine whose objects
 * cannot be had gives a message and no view.
 */
#include "host/machineView.h"

#include "present/capacity.h"
#include "present/driveDescription.h"
#include "records/HandleList.h"
#include "records/Records.h"
#include "vexa/Backend.h"
#include "vexa/SimulatedMachine.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace rw::host {

namespace {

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
        // An unlisted code keeps its number in the text, so it can still be identified.
        return "state " + std::to_string(state);
    }
}

std::string objectState(std::uint32_t state, const char* otherwise) {
    // Only 1 counts as normal. Other values get the caller's word and the number: state 2 with
    // "degraded" gives "degraded (2)".
    return state == 1 ? "normal" : std::string(otherwise) + " (" + std::to_string(state) + ")";
}

std::string raidLevel(std::uint32_t level) {
    if (level == 1)
        return "RAID 1";
    if (level == 5)
        return "recovery";
    return "level " + std::to_string(level);
}

// Only level 5, shown as "recovery", has a policy. The empty text for other levels becomes "-" in
// the table and null in the JSON.
std::string policy(std::uint32_t level, std::uint32_t p) {
    if (level != 5)
        return "";
    if (p == 1)
        return "on request";
    if (p == 2)
        return "continuous";
    return std::to_string(p);
}

// Every member of an array, missing ones included.
std::vector<VexaHandle> arrayMembers(Vexa& vexa, VexaHandle array) {
    // Asks for the count first to size the buffer, then fetches the handles.
    std::vector<VexaHandle> members(vexa.getCount(ArrayMember, array, -1, -1));
    // Goes in as the size of the buffer and comes back as the bytes filled. If there was room for
    // three handles and two came back, the resize below drops the unused third.
    auto bytes = static_cast<std::uint32_t>(members.size() * sizeof(VexaHandle));
    // The empty test comes first, so no fetch is made with an empty buffer. A failed fetch gives
    // the same result as an array without members.
    if (members.empty() || vexa.getHandles(members.data(), &bytes, ArrayMember, array, -1, -1) != 0)
        return {};
    members.resize(bytes / sizeof(VexaHandle));
    return members;
}

std::vector<VexaHandle> listed(Vexa& vexa, ObjectKind kind) {
    HandleList list;
    if (listHandles(vexa, kind, 0, -1, -1, list) != 0)
        return {};
    // Copies just the visited part of the list, not whatever lies behind it.
    return {list.handles.begin(), list.handles.begin() + list.visited()};
}

// The objects as the driver's listing gives them: the attached drives, the volumes and their
// arrays (the Linux backend, which has no machine file to list from).
vexa::sim::Objects listedObjects(Vexa& vexa) {
    vexa::sim::Objects objects;
    objects.disks = listed(vexa, Disk);
    objects.volumes = listed(vexa, Volume);
    // Arrays are found through the volumes, and one array may hold several. Array handles 8, 8 and
    // 0 give the single array 8: the repeat is dropped, and 0 is taken as no array. A volume that
    // cannot be read adds none.
    for (VexaHandle v : objects.volumes)
        if (const auto record = readVolume(vexa, v);
            record && record->arrayHandle() != 0 &&
            std::find(objects.arrays.begin(), objects.arrays.end(), record->arrayHandle()) ==
                objects.arrays.end())
            objects.arrays.push_back(record->arrayHandle());
    return objects;
}

DriveView readDrive(Vexa& vexa, VexaHandle handle) {
    DriveView d;
    d.handle = handle;
    const std::optional<DiskRecord> disk = readDisk(vexa, handle);
    if (!disk) {
        // Gives the drive a name even without its record, since arrays list their members by this
        // text.
        d.port = "drive " + std::to_string(handle);
        return d;
    }
    d.readable = true;
    const std::optional<PortRecord> port = readPort(vexa, disk->portHandle());
    std::optional<unsigned> subPort;
    // The sub-port counts only if the port record says there is one. Without a port record, the
    // name rests on the port number alone and the location stays empty.
    if (port && port->subPort())
        subPort = disk->subPortNumber();
    d.port = portName(disk->portNumber(), subPort);
    if (port)
        d.location = port->external() ? "external" : "internal";
    d.model = shownText(disk->model());
    d.serial = shownText(disk->serialNumber());
    if (disk->sizeNotReported()) {
        // capacityMb is left unset here, which is how the JSON output knows to write null.
        d.capacity = "not reported";
    } else {
        d.capacityMb = disk->capacityMb();
        d.capacity = capacityText(disk->capacityMb());
    }
    d.systemDrive = disk->systemDisk();
    d.encrypted = disk->encrypted();
    d.master = disk->masterDisk();
    d.state = diskState(disk->diskState());
    return d;
}

} // namespace

std::string shownText(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    // Spaces are trimmed at both ends but kept inside: "  AB 1 " gives "AB 1", from index 2 to 5.
    // A text of nothing but spaces has no first position and must return before the substr. Tabs
    // are already question marks by now and are not trimmed.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<MachineView> readMachineView(std::ostream& err) {
    Vexa vexa(false);
    MachineView view;
    std::optional<vexa::sim::Objects> objects;
    if (vexa::backendKind() == vexa::BackendKind::Linux) {
        // No machine file: the objects are what the driver lists.
        objects = listedObjects(vexa);
    } else {
        // Asked before the objects are fetched, so that a known problem is reported with its own
        // text and not with the general message below.
        if (const auto problem = vexa::sim::machineProblem()) {
            err << "raidwiz: " << *problem << "\n";
            return std::nullopt;
        }
        objects = vexa::sim::machineObjects();
        view.path = vexa::sim::machinePath();
    }
    if (!objects) {
        err << "raidwiz: the machine cannot be read\n";
        return std::nullopt;
    }
    // A system record that cannot be read is no failure; view.system stays empty and the callers
    // say so.
    if (const auto system = readSystem(vexa))
        view.system = SystemView{system->maxVolumes(), system->largeVolumeSupport(),
                                 system->sameEncryptionRequired()};

    // Maps each handle to a position in view.drives. Positions stay valid while the vector grows,
    // where pointers to its elements would not.
    std::map<VexaHandle, std::size_t> driveIndex;
    for (VexaHandle h : objects->disks) {
        driveIndex[h] = view.drives.size();
        view.drives.push_back(readDrive(vexa, h));
    }
    auto driveName = [&](VexaHandle h) {
        const auto it = driveIndex.find(h);
        // An array can have members that are not among the listed drives, such as missing ones;
        // these are shown by their handle number.
        return it != driveIndex.end() ? view.drives[it->second].port : std::to_string(h);
    };

    for (VexaHandle a : objects->arrays) {
        ArrayView array;
        array.handle = a;
        const auto record = readArray(vexa, a);
        array.readable = record.has_value();
        array.name = record ? shownText(record->arrayName()) : "array " + std::to_string(a);
        if (record) {
            array.state = objectState(record->arrayState(), "unstable");
            array.volumeCount = record->volumeCount();
        }
        // Runs even when the array's record could not be read, so its drives still get the name
        // made from the handle. For a drive that belongs to two arrays, the later one stays.
        for (VexaHandle m : arrayMembers(vexa, a)) {
            array.members.push_back(driveName(m));
            if (const auto it = driveIndex.find(m); it != driveIndex.end())
                view.drives[it->second].array = array.name;
        }
        view.arrays.push_back(std::move(array));
    }

    for (VexaHandle v : objects->volumes) {
        VolumeView volume;
        volume.handle = v;
        const auto record = readVolume(vexa, v);
        if (!record) {
            volume.name = "volume " + std::to_string(v);
            view.volumes.push_back(std::move(volume));
            continue;
        }
        volume.readable = true;
        volume.name = shownText(record->volumeName());
        volume.level = raidLevel(record->raidLevel());
        volume.state = objectState(record->volumeState(), "degraded");
        volume.sizeMb = record->volumeSizeMb();
        volume.size = capacityText(record->volumeSizeMb());
        volume.policy = policy(record->raidLevel(), record->updatePolicy());
        // The volume's record is not asked for its master; the member drives of its array are
        // searched for the master flag. Members that are not listed are skipped, the last flagged
        // one wins, and with none the field stays empty.
        if (record->raidLevel() == 5)
            for (VexaHandle m : arrayMembers(vexa, record->arrayHandle()))
                if (const auto it = driveIndex.find(m);
                    it != driveIndex.end() && view.drives[it->second].master)
                    volume.master = view.drives[it->second].port;
        view.volumes.push_back(std::move(volume));
    }
    return view;
}

} // namespace rw::host
