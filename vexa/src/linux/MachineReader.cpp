#include "linux/MachineReader.h"

#include "base/shownText.h"
#include "base/text.h"
#include "linux/Files.h"
#include "linux/FstabCheck.h"
#include "linux/Mounts.h"
#include "linux/PlanRecord.h"
#include "linux/ProbeAhead.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace vexa::lnx {

namespace {

std::string attribute(const std::string& folder, const char* name) {
    return readAttribute(folder + "/" + name).value_or("");
}

// Parsing stops at the first non-digit, so "2048x" gives 2048. Empty, non-numeric or overflowing
// text leaves the initial 0, which makes a missing attribute read as zero.
std::uint64_t number(const std::string& text) {
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// compare clamps the length to the text, so a text shorter than the head simply does not match.
bool startsWith(const std::string& text, std::string_view head) {
    return text.compare(0, head.size(), head) == 0;
}

// A block device's folder in sysfs: what it holds, and which of its entries are its
// partitions. The kernel names a partition after its device ("sda1", "nvme0n1p1",
// "loop3p2"), so only entries that start with the device's name are looked at.
struct DeviceFolder {
    std::vector<std::string> entries;
    std::vector<std::string> partitions;

    bool has(const char* entry) const {
        return std::binary_search(entries.begin(), entries.end(), entry);
    }
};

DeviceFolder deviceFolder(const std::string& folder, const std::string& name) {
    DeviceFolder f;
    f.entries = entries(folder);
    for (const std::string& sub : f.entries)
        if (sub.size() > name.size() && startsWith(sub, name) &&
            exists(folder + "/" + sub + "/partition"))
            f.partitions.push_back(sub);
    return f;
}

// Kernel devices that are not drives of their own: RAM disks, compressed RAM, md and
// device-mapper devices.
bool isVirtualDevice(const std::string& name) {
    // md devices stay out of the drive list because readArrays reports them, but readMachine still
    // records their numbers and holders for the system and mount lookups.
    return startsWith(name, "ram") || startsWith(name, "zram") || startsWith(name, "md") ||
           startsWith(name, "dm-");
}

// A text fit for a record and a terminal: control characters escaped.
std::string printable(const std::string& text) {
    return rw::text::shownText(text);
}

std::vector<std::string> printable(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts)
        out.push_back(printable(t));
    return out;
}

// A kernel name that may stand in a path and a command as it is: letters, digits, '-', '_',
// '.' and ':'.
bool plainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == ':';
    });
}

// "major:minor" in decimal, as sysfs writes a device number.
bool wellFormedNumber(const std::string& text) {
    const std::size_t colon = text.find(':');
    auto digits = [](std::string_view part) {
        return !part.empty() && part.size() <= 10 &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return colon != std::string::npos && digits(std::string_view(text).substr(0, colon)) &&
           digits(std::string_view(text).substr(colon + 1));
}

// What udevd recorded for the device (E:KEY=VALUE lines), when it runs.
std::map<std::string, std::string> udevProperties(const Settings& s, const std::string& number) {
    std::map<std::string, std::string> properties;
    if (!wellFormedNumber(number))
        return properties;
    const auto text = readAll(s.udevDataDir + "/b" + number, 1 << 16);
    if (!text)
        return properties;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!startsWith(line, "E:"))
            continue;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            properties[line.substr(2, equals - 2)] = line.substr(equals + 1);
    }
    return properties;
}

// SCSI unit serial number page (0x80): four header bytes, then the serial.
std::string vpdSerial(const std::string& path) {
    const auto page = readAll(path, 512);
    // A page of four bytes or fewer holds no serial, and substr(4) would throw on one shorter than
    // that.
    if (!page || page->size() <= 4)
        return {};
    std::string serial = page->substr(4);
    // The serial ends at the first NUL and loses its leading blanks. A serial of blanks alone
    // comes back empty, so the caller can try its next source.
    serial.erase(std::find(serial.begin(), serial.end(), '\0'), serial.end());
    const std::size_t first = serial.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : serial.substr(first);
}

// The transport from the device's place in the device tree.
std::string transportOf(const std::string& devicePath) {
    // The first match wins, so order matters: an NVMe drive behind Thunderbolt has both pieces in
    // its path and must be reported as thunderbolt to count as external. No match gives an empty
    // text, which lets the caller use udev's bus instead.
    const std::pair<const char*, const char*> kinds[] = {
        {"/usb", "usb"},
        {"/firewire", "firewire"},
        {"/thunderbolt", "thunderbolt"},
        {"/nvme", "nvme"},
        {"/ata", "sata"},
        {"/virtio", "virtio"},
        {"/mmc_host", "mmc"},
        {"/virtual/block/loop", "loop"},
    };
    for (const auto& [piece, kind] : kinds)
        if (devicePath.find(piece) != std::string::npos)
            return kind;
    return {};
}

bool externalTransport(const std::string& transport) {
    return transport == "usb" || transport == "firewire" || transport == "thunderbolt";
}

// What stands for the model of a drive that reports none (a virtio disk): its transport and
// kernel name, "Virtio drive vda".
std::string modelFor(const std::string& transport, const std::string& name) {
    const std::pair<const char*, const char*> words[] = {
        {"sata", "SATA"}, {"nvme", "NVMe"},        {"virtio", "Virtio"},
        {"usb", "USB"},   {"firewire", "FireWire"}, {"thunderbolt", "Thunderbolt"},
        {"mmc", "MMC"}};
    for (const auto& [kind, word] : words)
        if (transport == kind)
            return std::string(word) + " drive " + name;
    return "Drive " + name;
}

bool isSystemMount(const std::string& mountPoint) {
    return mountPoint == "/" || mountPoint == "/boot" || mountPoint == "/boot/efi" ||
           mountPoint == "/efi";
}

// The array name an md member's signature carries ("host:name" -> "name").
std::string nameFromLabel(const std::string& label) {
    // A label without a colon is used whole; with several, only the part after the last one is
    // kept.
    const std::size_t colon = label.rfind(':');
    return colon == std::string::npos ? label : label.substr(colon + 1);
}

} // namespace

// The result points into `drives`, so it holds only while this Machine lives and that vector is
// unchanged. Null means no drive has the name.
const Drive* Machine::drive(const std::string& name) const {
    for (const Drive& d : drives)
        if (d.name == name)
            return &d;
    return nullptr;
}

const MdArray* Machine::array(const std::string& device) const {
    for (const MdArray& a : arrays)
        if (a.device == device)
            return &a;
    return nullptr;
}

Machine readMachine(const Settings& settings, const Prober& prober) {
    Machine m;
    m.settings = settings;
    m.mdAvailable = exists(settings.procRoot + "/mdstat");
    const std::string block = settings.sysRoot + "/block";
    const Usage usage = readUsage(settings.procRoot, settings.devRoot);

    if (!usage.problem.empty())
        m.notes.push_back(printable(usage.problem) + ": every drive counts as in use");

    // Every block device and partition: its device number and its holders (md, dm devices
    // built on it).
    std::map<std::string, std::vector<std::string>> holders;
    std::map<std::string, std::string> numberOf;
    std::map<std::string, DeviceFolder> folders;
    for (const std::string& name : entries(block)) {
        const std::string folder = block + "/" + name;
        const DeviceFolder& f = folders[name] = deviceFolder(folder, name);
        numberOf[name] = attribute(folder, "dev");
        holders[name] = entries(folder + "/holders");
        for (const std::string& sub : f.partitions) {
            numberOf[sub] = attribute(folder + "/" + sub, "dev");
            holders[sub] = entries(folder + "/" + sub + "/holders");
        }
    }
    // Why a device's number cannot be trusted to find its mounts and swap: none, not a number,
    // one that another device claims too, or not that of its device node.
    std::map<std::string, int> claims;
    for (const auto& [name, n] : numberOf)
        ++claims[n];
    auto numberProblem = [&](const std::string& name) -> std::string {
        const std::string& n = numberOf[name];
        if (n.empty())
            return "sysfs gives " + printable(name) + " no device number";
        if (!wellFormedNumber(n))
            return "sysfs gives " + printable(name) + " the device number \"" + printable(n) +
                   "\", which is none";
        if (n.rfind("0:", 0) == 0)
            return "sysfs gives " + printable(name) + " the device number " + n +
                   ", which no block device has (major 0 is for mounts without a device)";
        if (claims[n] > 1)
            return "sysfs gives " + printable(name) + " the device number " + n +
                   ", which another device has too";
        if (const std::string node = deviceNumberOf(settings.devRoot + "/" + name);
            !node.empty() && node != n)
            return "sysfs gives " + printable(name) + " the device number " + n + ", its node " +
                   printable(settings.devRoot + "/" + name) + " has " + node;
        return {};
    };
    // udevd's database, when it runs; without it nothing is looked up there.
    const bool udevData = isFolder(settings.udevDataDir);
    // The drives' probes, made ahead several at a time; a probe asked for that was not made
    // ahead (a network block device, whose size tells first whether it is connected) is made
    // when it is asked for.
    std::vector<DriveToProbe> toProbe;
    for (const auto& [name, f] : folders) {
        if (isVirtualDevice(name) || startsWith(name, "nbd") ||
            (startsWith(name, "loop") && (!settings.loopDevices || !f.has("loop"))))
            continue;
        DriveToProbe& drive = toProbe.emplace_back();
        drive.path = settings.devRoot + "/" + name;
        for (const std::string& sub : f.partitions)
            drive.partitions.push_back(settings.devRoot + "/" + sub);
    }
    const ProbeAnswers ahead = probeAhead(toProbe, prober, probeThreads());
    auto probed = [&](const std::string& path, bool wholeDrive) {
        const auto it = ahead.find({path, wholeDrive});
        return it != ahead.end() ? it->second : prober(path, wholeDrive);
    };
    auto mountsOf = [&](const std::string& name) {
        std::vector<std::string> points;
        if (const auto it = usage.mounts.find(numberOf[name]);
            it != usage.mounts.end() && wellFormedNumber(numberOf[name]))
            points = it->second;
        if (const auto it = usage.mountsByName.find(name); it != usage.mountsByName.end())
            for (const std::string& point : it->second)
                if (std::find(points.begin(), points.end(), point) == points.end())
                    points.push_back(point);
        return points;
    };
    auto swapOn = [&](const std::string& name) {
        const std::string& n = numberOf[name];
        return (wellFormedNumber(n) && usage.swaps.contains(n)) ||
               usage.swaps.contains("name:" + name);
    };
    // True when the device, or anything built on it, holds a system mount or active swap.
    std::function<bool(const std::string&, int)> holdsSystem = [&](const std::string& name,
                                                                   int depth) {
        if (depth > 8)
            return false;
        for (const std::string& point : mountsOf(name))
            if (isSystemMount(point))
                return true;
        if (swapOn(name))
            return true;
        for (const std::string& holder : holders[name])
            if (holdsSystem(holder, depth + 1))
                return true;
        return false;
    };

    for (const auto& [name, f] : folders) {
        const std::string folder = block + "/" + name;
        if (isVirtualDevice(name))
            continue;
        Drive d;
        d.name = name;
        d.devNumber = numberOf[name];
        d.loop = startsWith(name, "loop");
        if (d.loop) {
            // An attached loop device has a loop/ folder; tests and trials opt in to them.
            if (!settings.loopDevices || !f.has("loop") || !isFolder(folder + "/loop"))
                continue;
            d.backingFile = attribute(folder, "loop/backing_file");
        }
        d.sizeBytes = number(attribute(folder, "size")) * 512;
        // Network block devices that are not connected are no drives either.
        if (startsWith(name, "nbd") && d.sizeBytes == 0)
            continue;
        d.removable = attribute(folder, "removable") == "1";
        d.transport = d.loop ? "loop" : transportOf(canonical(folder));
        const auto udev =
            udevData ? udevProperties(settings, d.devNumber) : std::map<std::string, std::string>();
        auto udevValue = [&udev](const char* key) {
            const auto it = udev.find(key);
            return it == udev.end() ? std::string() : it->second;
        };
        // A device without a device/ link (a loop, RAM or virtual device) has no model or
        // serial of the device tree, and only some devices have a serial of their own.
        const bool inDeviceTree = f.has("device");
        d.model = udevValue("ID_MODEL");
        if (d.model.empty() && inDeviceTree)
            d.model = attribute(folder, "device/model");
        if (d.model.empty() && d.loop)
            d.model = "Loop device " + name;
        d.serial = udevValue("ID_SERIAL_SHORT");
        if (d.serial.empty() && inDeviceTree)
            d.serial = attribute(folder, "device/serial");
        if (d.serial.empty() && f.has("serial"))
            d.serial = attribute(folder, "serial");
        if (d.serial.empty() && inDeviceTree)
            d.serial = vpdSerial(folder + "/device/vpd_pg80");
        if (d.serial.empty() && d.loop)
            d.serial = baseName(d.backingFile);
        d.model = printable(d.model);
        d.serial = printable(d.serial);
        const std::string bus = udevValue("ID_BUS");
        if (d.transport.empty() && !bus.empty())
            d.transport = printable(bus == "ata" ? "sata" : bus);
        d.external = externalTransport(d.transport) || d.removable;
        d.mountPoints = printable(mountsOf(name));
        d.swap = swapOn(name);
        d.holders = printable(holders[name]);
        // What is not known to be free is in use.
        if (!plainName(name))
            d.unusable = "its kernel name \"" + printable(name) + "\" is not a plain name";
        else if (!usage.problem.empty())
            d.unusable = "its use cannot be told: " + printable(usage.problem);
        else if (const std::string why = numberProblem(name); !why.empty())
            d.unusable = "its use cannot be told: " + why;

        const Probe whole = probed(settings.devRoot + "/" + name, true);
        if (!whole.read) {
            d.readProblem = "could not be read (" + printable(whole.problem) + ")";
            m.notes.push_back(printable(name) + ": " + d.readProblem);
        } else {
            d.tableType = printable(whole.tableType);
            // An md superblock on the whole drive wins over the partition table: a member's
            // table is the array's, mirrored (metadata 1.0 keeps the data at offset 0).
            if (whole.tableType.empty() || whole.type == "linux_raid_member") {
                d.type = printable(whole.type);
                d.label = whole.label;
                d.uuid = whole.uuid;
            }
        }
        for (const std::string& sub : f.partitions) {
            const std::string partFolder = folder + "/" + sub;
            BlockPartition p;
            p.name = sub;
            p.devNumber = numberOf[sub];
            p.number = static_cast<std::uint32_t>(number(attribute(partFolder, "partition")));
            p.startSector = number(attribute(partFolder, "start"));
            p.sizeBytes = number(attribute(partFolder, "size")) * 512;
            p.mountPoints = printable(mountsOf(sub));
            p.swap = swapOn(sub);
            p.holders = printable(holders[sub]);
            if (d.unusable.empty() && !plainName(sub))
                d.unusable = "the kernel name of its partition \"" + printable(sub) +
                             "\" is not a plain name";
            else if (d.unusable.empty())
                if (const std::string why = numberProblem(sub); !why.empty())
                    d.unusable = "its use cannot be told: " + why;
            for (const ProbeEntry& e : whole.entries)
                if (e.number == p.number) {
                    p.partLabel = printable(e.name);
                    p.partUuid = printable(e.uuid);
                }
            if (whole.read) {
                const Probe probe = probed(settings.devRoot + "/" + sub, false);
                if (probe.read) {
                    p.type = printable(probe.type);
                    p.label = printable(probe.label);
                    p.uuid = probe.uuid;
                }
            }
            d.partitions.push_back(std::move(p));
        }
        std::sort(
            d.partitions.begin(), d.partitions.end(),
            [](const BlockPartition& a, const BlockPartition& b) { return a.number < b.number; });
        d.label = printable(d.label);
        d.system = holdsSystem(name, 0);
        d.encrypted = d.type == "crypto_LUKS";
        for (const BlockPartition& p : d.partitions) {
            d.system = d.system || holdsSystem(p.name, 0);
            d.encrypted = d.encrypted || p.type == "crypto_LUKS";
        }
        if (!d.unusable.empty())
            m.notes.push_back(printable(name) + ": not offered, " + d.unusable);
        d.index = static_cast<std::uint32_t>(m.drives.size());
        if (d.model.empty())
            d.model = modelFor(d.transport, printable(name));
        if (d.loop)
            d.portNumber =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(number(name.substr(4)), 255));
        m.drives.push_back(std::move(d));
    }
    // The other drives take the port numbers in their order that no loop device holds.
    std::set<std::uint32_t> loopPorts;
    for (const Drive& d : m.drives)
        if (d.loop)
            loopPorts.insert(d.portNumber);
    std::uint32_t nextPort = 0;
    for (Drive& d : m.drives) {
        if (d.loop)
            continue;
        while (loopPorts.contains(nextPort))
            ++nextPort;
        d.portNumber = std::min<std::uint32_t>(nextPort++, 255);
    }

    // md arrays: each member tied to the drive that holds it.
    m.arrays = readArrays(settings.sysRoot);
    auto driveHolding = [&m](const std::string& device) -> Drive* {
        for (Drive& d : m.drives) {
            if (d.name == device)
                return &d;
            for (const BlockPartition& p : d.partitions)
                if (p.name == device)
                    return &d;
        }
        return nullptr;
    };
    // mdadm's names: the links of <dev>/md, read once for all arrays (the last link to an array
    // names it).
    std::map<std::string, std::string> linkNames;
    for (const std::string& link : entries(settings.devRoot + "/md"))
        if (const auto target = linkTarget(settings.devRoot + "/md/" + link))
            linkNames[baseName(*target)] = link;
    std::set<std::string> attachedMembers;
    for (MdArray& a : m.arrays) {
        if (!plainName(a.device))
            a.unusable = "its kernel name \"" + printable(a.device) + "\" is not a plain name";
        for (MdMember& member : a.members) {
            attachedMembers.insert(member.device);
            if (a.unusable.empty() && !plainName(member.device))
                a.unusable = "the kernel name of its member \"" + printable(member.device) +
                             "\" is not a plain name";
            Drive* d = driveHolding(member.device);
            if (!d)
                continue;
            member.drive = d->name;
            d->mdArray = a.device;
            d->mdMember = member.device;
            d->memberFaulty = d->memberFaulty || member.faulty;
            for (BlockPartition& p : d->partitions)
                if (p.name == member.device)
                    p.mdArray = a.device;
        }
    }
    for (MdArray& a : m.arrays) {
        // The array's name: the name in a member's superblock (what md assembles it by; a
        // link in <dev>/md can be stale after a rename without udevd), else mdadm's link in
        // <dev>/md, the name of a named array's device (md_NAME), else the kernel name.
        std::string memberUuid;
        for (const MdMember& member : a.members) {
            const Probe probe = probed(settings.devRoot + "/" + member.device, false);
            if (probe.type == "linux_raid_member") {
                if (a.name.empty())
                    a.name = nameFromLabel(probe.label);
                memberUuid = probe.uuid;
            }
        }
        if (a.name.empty())
            if (const auto it = linkNames.find(a.device); it != linkNames.end())
                a.name = it->second;
        if (a.name.empty())
            a.name = startsWith(a.device, "md_") ? a.device.substr(3) : a.device;
        a.name = printable(a.name);
        if (a.unusable.empty() && !usage.problem.empty())
            a.unusable = "its use cannot be told: " + printable(usage.problem);
        else if (a.unusable.empty())
            if (const std::string why = numberProblem(a.device); !why.empty())
                a.unusable = "its use cannot be told: " + why;
        a.mountPoints = printable(mountsOf(a.device));
        a.swap = swapOn(a.device);
        for (const std::string& sub : folders[a.device].partitions) {
            a.partitions.push_back(sub);
            for (const std::string& point : mountsOf(sub))
                a.mountPoints.push_back(printable(point));
            a.swap = a.swap || swapOn(sub);
        }
        // A detached member: a device in no running array whose md signature carries this
        // array's uuid (the recovery drive of a volume updated on request).
        const std::string uuid = !memberUuid.empty() ? memberUuid : a.uuid;
        std::string detached;
        if (!uuid.empty() && a.level == "raid1" && a.raidDisks == 2 && a.members.size() == 1) {
            for (Drive& d : m.drives) {
                if (!d.mdArray.empty())
                    continue;
                auto matches = [&](const std::string& type, const std::string& id) {
                    return type == "linux_raid_member" && sameUuid(id, uuid);
                };
                std::string device;
                if (matches(d.type, d.uuid))
                    device = d.name;
                for (const BlockPartition& p : d.partitions)
                    if (device.empty() && !attachedMembers.contains(p.name) &&
                        matches(p.type, p.uuid))
                        device = p.name;
                if (device.empty())
                    continue;
                MdMember member;
                member.device = device;
                member.drive = d.name;
                member.writeMostly = true;
                member.detached = true;
                a.members.push_back(member);
                d.mdArray = a.device;
                d.mdMember = device;
                detached = d.name;
                break;
            }
        }
        classify(a, detached);
        // An on-request volume whose recovery drive is attached for an update stays on request.
        if (a.form == VolumeForm::Recovery && a.continuous &&
            updateState(settings, a.uuid) == "running") {
            a.continuous = false;
            a.updating = true;
        }
        if (!detached.empty() && a.form != VolumeForm::Recovery) {
            // Not a recovery volume after all: the device stays out of the array.
            a.members.pop_back();
            if (Drive* d = driveHolding(detached)) {
                d->mdArray.clear();
                d->mdMember.clear();
            }
        }
    }
    // A drive that carries an md superblock of an array that is not running (not assembled
    // yet after a boot, or assembled elsewhere) belongs to that array: no plan may touch it.
    for (Drive& d : m.drives) {
        if (!d.mdArray.empty())
            continue;
        if (d.type == "linux_raid_member") {
            d.foreignArray = nameFromLabel(d.label);
            d.foreignMember = d.name;
        }
        for (const BlockPartition& p : d.partitions)
            if (d.foreignMember.empty() && p.type == "linux_raid_member" &&
                !attachedMembers.contains(p.name)) {
                d.foreignArray = nameFromLabel(p.label);
                d.foreignMember = p.name;
            }
        if (!d.foreignMember.empty() && d.foreignArray.empty())
            d.foreignArray = "(no name)";
    }
    for (std::string& warning : fstabWarnings(m))
        m.notes.push_back(std::move(warning));
    m.stoppedPlans = stoppedPlans(settings);
    return m;
}

bool sameUuid(const std::string& a, const std::string& b) {
    // The hex digits alone, whatever separates them ("a1b2:..." as md gives it, "a1b2-..." as
    // blkid does), compared without regard to case.
    auto digits = [](const std::string& text) {
        std::string out;
        for (char c : text)
            if (rw::text::hexDigitValue(c) >= 0)
                out += c;
        return out;
    };
    return !a.empty() && rw::text::equalsIgnoringAsciiCase(digits(a), digits(b));
}

} // namespace vexa::lnx
