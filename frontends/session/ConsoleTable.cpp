/*
 * Lays out a machine snapshot as a table with sections for volumes, arrays and drives. Progress of
 * copies comes in separately: runningCopies() queries the volumes and returns maps keyed by volume
 * handle, which a caller can pass to consoleTable(). There a running copy's progress replaces the
 * volume's state. Only volume rows carry their index in the snapshot; array and drive rows carry
 * -1.
 */
#include "frontends/session/ConsoleTable.h"

#include "frontends/session/ConsoleRules.h"
#include "frontends/session/VolumeUpdate.h"
#include "present/capacity.h"

#include <algorithm>
#include <cstdio>

namespace rw::frontend {

namespace ct = consoleText;

namespace {

// As the wizards show capacities: GB of 1024 MiB, cut to one decimal.
std::string gigabytes(std::uint32_t mb) {
    char text[64];
    // The g format drops trailing zeros, so 80.0 becomes "80 GB" and 931.5 becomes "931.5 GB".
    // Twelve digits are enough to keep any 32-bit count of megabytes out of exponent notation.
    std::snprintf(text, sizeof text, "%.12g GB", roundCapacityGb(mb));
    return text;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return std::string();
    // A last visible character must exist once a first was found. For two blanks, "AB12" and a
    // blank, the positions are 2 and 5, giving a length of 4.
    return s.substr(first, s.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

std::string joined(const std::vector<std::string>& parts, const std::string& between) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i == 0 ? "" : between) + parts[i];
    return out;
}

} // namespace

// The order here is the order of the cells in each row built below; a column added or moved must
// change in all three sections.
std::vector<std::string> consoleTableHeaders(const ConsoleTexts& texts) {
    return {texts.text(ct::kColumnName),   texts.text(ct::kColumnType),
            texts.text(ct::kColumnSize),   texts.text(ct::kColumnState),
            texts.text(ct::kColumnRole),   texts.text(ct::kColumnPolicy),
            texts.text(ct::kColumnDetails)};
}

ConsoleTable consoleTable(const MachineSnapshot& machine, const ConsoleTexts& texts,
                          const RunningCopies& updating, const RunningCopies& synchronising) {
    const auto text = [&texts](int id) { return texts.text(id); };
    const auto number = [](auto n) { return std::to_string(n); };
    const std::string none = text(ct::kNone);
    // Serves volumes and arrays, where 1 is normal. Drives number their states differently, hence
    // the separate function below; an unlisted code is shown as its number.
    const auto state = [&](std::uint32_t s) {
        return s == 1 ? text(ct::kNormal) : texts.format(ct::kStateCode, {number(s)});
    };
    const auto driveState = [&](std::uint32_t s) {
        switch (s) {
        case 128:
            return text(ct::kNormal);
        case 4:
            return text(ct::kMissing);
        case 16:
            return text(ct::kFailed);
        case 32:
            return text(ct::kSmartEvent);
        default:
            return texts.format(ct::kStateCode, {number(s)});
        }
    };
    const auto orNone = [&none](const std::string& s) { return s.empty() ? none : s; };
    const auto portName = [&](const DriveInfo& d) {
        return d.subPortShown ? texts.format(ct::kSubPort, {number(d.port), number(d.subPort)})
                              : texts.format(ct::kPort, {number(d.port)});
    };

    ConsoleTable table;
    table.headers = consoleTableHeaders(texts);

    TableSection volumes{text(ct::kVolumes), {}};
    // Counted by index because each row keeps its volume's position in the snapshot.
    for (std::size_t i = 0; i < machine.volumes.size(); ++i) {
        const VolumeInfo& v = machine.volumes[i];
        const bool recovery = v.raidLevel == kRecoveryLevel;
        std::string policy = none;
        // Volumes of other levels show no policy; on a recovery volume any value but on-request
        // reads as continuous.
        if (recovery)
            policy =
                v.updatePolicy == kOnRequestPolicy ? text(ct::kOnRequest) : text(ct::kContinuous);
        std::string shownState = state(v.state);
        // Progress is in thousandths and the division cuts it: 457 is shown as 45.
        if (const auto it = synchronising.find(v.handle); it != synchronising.end())
            shownState = texts.format(ct::kSynchronising, {number(it->second / 10)});
        // Checked second, so an update hides a synchronisation running on the same volume.
        if (const auto it = updating.find(v.handle); it != updating.end())
            shownState = texts.format(ct::kUpdating, {number(it->second / 10)});
        volumes.rows.push_back(
            TableRow{{orNone(v.name),
                      recovery ? text(ct::kRecoveryVolume)
                               : texts.format(ct::kRaidVolume, {number(v.raidLevel)}),
                      gigabytes(v.sizeMb), shownState, none, policy,
                      v.arrayName.empty() ? none : texts.format(ct::kMemberOf, {v.arrayName})},
                     static_cast<int>(i)});
    }

    TableSection arrays{text(ct::kArrays), {}};
    for (const ArrayInfo& a : machine.arrays) {
        std::vector<std::string> members;
        // A member handle that matches no drive in the snapshot is left out of the list.
        for (std::uint32_t h : a.members)
            if (const DriveInfo* d = machine.drive(h))
                members.push_back(portName(*d));
        arrays.rows.push_back(TableRow{
            {orNone(a.name), text(ct::kArray), none, state(a.state), none, none,
             texts.format(ct::kArrayDetails,
                          {number(a.volumeCount), members.empty() ? none : joined(members, ", ")})},
            -1});
    }

    TableSection drives{text(ct::kDrives), {}};
    for (const DriveInfo& d : machine.drives) {
        // The drive's role: master or recovery drive of a recovery volume, member of another.
        std::string role = none;
        // The loop does not stop at a match, so for a drive that belongs to several arrays the
        // last one decides the role.
        for (const ArrayInfo& a : machine.arrays) {
            if (std::find(a.members.begin(), a.members.end(), d.handle) == a.members.end())
                continue;
            // One recovery volume is enough to make the whole array count as a recovery array,
            // whatever else it holds.
            bool recoveryArray = false;
            for (const VolumeInfo& v : machine.volumes)
                recoveryArray =
                    recoveryArray || (v.arrayHandle == a.handle && v.raidLevel == kRecoveryLevel);
            // The master flag matters only in a recovery array; elsewhere a drive with the flag
            // set is still shown as a member.
            role = !recoveryArray ? text(ct::kRoleMember)
                   : d.master     ? text(ct::kRoleMaster)
                                  : text(ct::kRoleRecovery);
        }
        // The serial is trimmed before the empty test, so one made up of blanks is shown as none.
        std::vector<std::string> details{orNone(d.model),
                                         texts.format(ct::kSerial, {orNone(trimmed(d.serial))})};
        if (!d.arrayName.empty())
            details.push_back(texts.format(ct::kMemberOf, {d.arrayName}));
        if (d.encrypted)
            details.push_back(text(ct::kEncrypted));
        std::string type = d.system ? text(ct::kSystemDrive) : text(ct::kDrive);
        // Wraps the type chosen above, so an external system drive keeps both facts in one cell.
        if (d.external)
            type = texts.format(ct::kExternal, {type});
        drives.rows.push_back(TableRow{{portName(d), type, gigabytes(d.capacityMb),
                                        driveState(d.state), role, none, joined(details, "; ")},
                                       -1});
    }
    table.sections = {std::move(volumes), std::move(arrays), std::move(drives)};
    return table;
}

// Volumes that do not answer, or have nothing running, get no entry, and the table then shows
// their ordinary state. Values stay in thousandths here.
MachineCopies runningCopies(const MachineSnapshot& machine) {
    MachineCopies copies;
    for (const VolumeInfo& v : machine.volumes)
        if (const SyncStatus sync = querySync(v.handle); sync.answered && sync.running)
            copies.synchronising[v.handle] = sync.perMille;
    for (const VolumeInfo& v : machine.volumes) {
        // Synchronisation is asked of every volume, but an update only of recovery volumes.
        if (v.raidLevel != kRecoveryLevel)
            continue;
        const UpdateStatus u = queryUpdate(v.handle);
        if (u.answered && u.running)
            copies.updating[v.handle] = u.perMille;
    }
    return copies;
}

} // namespace rw::frontend
