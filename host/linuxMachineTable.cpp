/*
 * Prints one snapshot of the Linux machine as three text tables, for drives, partitions and
 * arrays, followed by notes and stopped plans when there are some. The small functions before the
 * printing each turn a record or a field into the text of one cell, with "-" for most empty
 * values. A separate function warns on the error stream about arrays that block the create wizard.
 */
#include "host/linuxMachineTable.h"

#include "base/shownText.h"
#include "frontends/session/CreateBlockers.h"
#include "host/TextTable.h"
#include "vexa/LinuxMachine.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rw::host::TextTable;
namespace lnx = vexa::lnx;

// A size for people, rounded to the nearest tenth: "0.3 GB" for 256 MiB, "64 MB" below 1 GB
// (GB and MB of 1024 MiB and 1024 KiB, as the wizard counts them).
std::string gb(std::uint64_t bytes) {
    // Adding half a MiB before the integer division rounds to the nearest instead of down: 1.5 MiB
    // gives "2 MB". From 1024 MiB on, the value is divided as a double and printf rounds it, so
    // 1536 MiB gives "1.5 GB".
    constexpr std::uint64_t kMiB = 1024 * 1024;
    char text[32];
    if (bytes < 1024 * kMiB)
        std::snprintf(text, sizeof text, "%llu MB",
                      static_cast<unsigned long long>((bytes + kMiB / 2) / kMiB));
    else
        std::snprintf(text, sizeof text, "%.1f GB",
                      static_cast<double>(bytes) / static_cast<double>(1024 * kMiB));
    return text;
}

// Kernel names are kept as sysfs has them; every one is shown escaped.
std::string shown(const std::string& text) {
    return rw::text::shownText(text);
}

std::string orDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

std::string joined(const std::vector<std::string>& items) {
    // The comma goes before an item, and only once the text holds something, so there is none at
    // either end: "a" and "b" give "a, b", and an empty list gives an empty string.
    std::string text;
    for (const std::string& i : items)
        text += (text.empty() ? "" : ", ") + i;
    return text;
}

std::string usedAs(const std::vector<std::string>& mounts, bool swap, const std::string& md,
                   const std::vector<std::string>& holders) {
    // Works on a copy of the mount points and appends the other uses in a fixed order: swap, array
    // membership, holders. Mount "/", array "md0" and holders "md0" and "dm-0" give "/, member of
    // md0, held by dm-0".
    std::vector<std::string> uses = mounts;
    if (swap)
        uses.push_back("swap");
    if (!md.empty())
        uses.push_back("member of " + shown(md));
    // The array a partition belongs to can also be among its holders; it is skipped here so that
    // it is not named twice.
    for (const std::string& holder : holders)
        if (holder != md)
            uses.push_back("held by " + holder);
    return orDash(joined(uses));
}

// What keeps a drive from being read or offered.
std::string note(const lnx::Drive& d) {
    // Both reasons can apply at once; the read problem then comes first and "; " parts the two.
    // With neither, the cell stays empty.
    std::string text = d.readProblem;
    if (!d.unusable.empty())
        text += (text.empty() ? "" : "; ") + std::string("not offered: ") + d.unusable;
    return text;
}

std::string form(const lnx::MdArray& a) {
    switch (a.form) {
    case lnx::VolumeForm::Recovery:
        return "recovery";
    case lnx::VolumeForm::Raid1:
        return "RAID 1";
    // Leaves the switch for the return below it, which shows the array's own level text, such as
    // "raid5 (not offered)".
    case lnx::VolumeForm::Other:
        break;
    }
    return a.level + " (not offered)";
}

std::string sync(const lnx::MdArray& a) {
    if (!a.syncing())
        return "idle";
    // Guards the division below: with no total known, the action is named without a percentage.
    if (a.syncTotal == 0)
        return a.syncAction;
    char text[64];
    // An action "resync" with 250 of 1000 done gives "resync 25.0%". The size limit cuts a longer
    // text to fit the buffer instead of overrunning it.
    std::snprintf(text, sizeof text, "%s %.1f%%", a.syncAction.c_str(),
                  100.0 * static_cast<double>(a.syncDone) / static_cast<double>(a.syncTotal));
    return text;
}

std::string memberText(const lnx::MdArray& a) {
    std::vector<std::string> parts;
    for (const lnx::MdMember& m : a.members) {
        // The flags are tested independently, so a member can carry several, as in "sda1 (in sync,
        // write-mostly)"; one with no flag is shown by its name alone.
        std::vector<std::string> flags;
        if (m.detached)
            flags.push_back("detached");
        if (m.inSync)
            flags.push_back("in sync");
        if (m.writeMostly)
            flags.push_back("write-mostly");
        if (m.faulty)
            flags.push_back("faulty");
        if (m.spare)
            flags.push_back("spare");
        parts.push_back(shown(m.device) + (flags.empty() ? "" : " (" + joined(flags) + ")"));
    }
    return orDash(joined(parts));
}

} // namespace

int showLinuxMachine(std::ostream& out) {
    const lnx::Machine m = lnx::currentMachine();
    out << "Machine: this Linux machine (sysfs " << shown(m.settings.sysRoot) << ", proc "
        << shown(m.settings.procRoot) << ")"
        << (m.settings.loopDevices ? ", attached loop devices included" : "") << "\n"
        << "Changes: "
        << (m.settings.apply ? "plans are run (--apply)" : "dry run, plans are only printed")
        << "\n"
        << "Linux software RAID (md): "
        << (m.mdAvailable ? "available" : "not available in this kernel") << "\n";

    TextTable drives({"Drive", "Number", "Port", "Transport", "Model", "Serial", "Capacity",
                      "System", "Encrypted", "Table", "Array", "Note"});
    TextTable partitions({"Partition", "Size", "Type", "Label", "Partition label", "Used as"});
    for (const lnx::Drive& d : m.drives) {
        // A size of 0 means that no capacity was reported, so it is not printed as "0 MB". The
        // array cell prefers the assembled array; only when there is none does it name a foreign
        // one, marked "(not assembled)".
        drives.add({shown(d.name), std::to_string(d.index),
                    (d.external ? "External " : "Internal ") + std::to_string(d.portNumber),
                    orDash(d.transport), orDash(d.model), orDash(d.serial),
                    d.sizeBytes == 0 ? "not reported" : gb(d.sizeBytes), yesNo(d.system),
                    yesNo(d.encrypted), orDash(d.tableType),
                    orDash(d.mdArray.empty() && !d.foreignArray.empty()
                               ? shown(d.foreignArray) + " (not assembled)"
                               : shown(d.mdArray)),
                    note(d)});
        // A drive used directly, without partitions, gets a row of its own if it has a type, a
        // mount point or swap. Otherwise it would show up only in the drives table. Its partition
        // label is a fixed "-", as there is no partition to carry one.
        if (d.partitions.empty() && (!d.type.empty() || !d.mountPoints.empty() || d.swap))
            partitions.add({shown(d.name) + " (whole drive)", gb(d.sizeBytes), orDash(d.type),
                            orDash(d.label), "-",
                            usedAs(d.mountPoints, d.swap, d.mdArray, d.holders)});
        for (const lnx::BlockPartition& p : d.partitions)
            partitions.add({shown(p.name), gb(p.sizeBytes), orDash(p.type), orDash(p.label),
                            orDash(p.partLabel),
                            usedAs(p.mountPoints, p.swap, p.mdArray, p.holders)});
    }
    TextTable arrays({"Array", "Name", "Volume", "State", "Policy", "Master", "Recovery", "Size",
                      "Members", "Sync"});
    // The policy is given only for arrays in recovery form; the others get "-", whatever their
    // continuous flag holds.
    for (const lnx::MdArray& a : m.arrays)
        arrays.add({shown(a.device), a.name, form(a), orDash(a.arrayState),
                    a.form == lnx::VolumeForm::Recovery
                        ? (a.continuous ? "continuous" : "on request")
                        : "-",
                    orDash(shown(a.master)), orDash(shown(a.recovery)), gb(a.sizeBytes),
                    memberText(a), sync(a)});

    out << "\nDrives\n";
    drives.print(out);
    out << "\nPartitions\n";
    partitions.print(out);
    out << "\nArrays\n";
    arrays.print(out);
    // This section and the next print their heading only when they have lines to show, unlike the
    // three tables, whose headings are always printed.
    if (!m.notes.empty()) {
        out << "\nNotes\n";
        for (const std::string& note : m.notes)
            out << "  " << note << "\n";
    }
    if (!m.stoppedPlans.empty()) {
        out << "\nStopped plans\n";
        for (const std::string& plan : m.stoppedPlans)
            out << "  " << plan << "\n";
    }
    return 0;
}

void tellArraysBeforeCreate(std::ostream& err) {
    // An empty list means that nothing blocks the wizard, and then nothing is written.
    const std::vector<rw::frontend::BlockingArray> arrays = rw::frontend::arraysBlockingCreate();
    if (arrays.empty())
        return;
    // The consoles' note, in English as the command line's other messages are.
    const rw::frontend::ConsoleTexts english{rw::frontend::EnglishOnly{}};
    err << "raidwiz: " << rw::frontend::createBlockedNote(arrays, english) << "\n";
}
