// The Linux backend's readers over a machine built from the input: /proc/self/mountinfo (with
// its octal escapes), /proc/swaps, the presence of /proc/mdstat (its text is not read), sysfs
// device numbers and an odd kernel name, an md array's attributes and members, udev's data,
// and the prober's answers (GPT or MBR tables with entries, signatures), in a file system in
// memory (fuzz/MemoryFiles.h). Checks what the backend promises:
// - no drive in use is ever planned for: a drive with a mount line that names its number or
//   its device, a swap line that names its device, an md member entry, or a table that could
//   not be read, is refused by every create plan;
// - a kernel name that is not plain makes its drive unusable;
// - no text kept for people holds a control character (models, serials, labels, mount
//   points, array names and states, the records' texts);
// - every plan's arguments hold no control character and name devices by plain names; its
//   printed form holds no control character but its newlines, and each step's line reads back
//   (as a shell reads it) into exactly the step's argument vector.
#include "fuzz/FuzzCheck.h"
#include "fuzz/MemoryFiles.h"

#include "base/shownText.h"
#include "linux/MachineReader.h"
#include "linux/MachineView.h"
#include "linux/Plan.h"
#include "linux/ShellWords.h"
#include "vexa/RecordLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vexa::lnx;
namespace L = vexa::layout;
namespace O = vexa::layout::object;

// The settings point the backend at these roots. The mount and swap tables still name devices as
// "/dev/...", so the oracle compares with that prefix and not with kDev.
const std::string kSys = "/fz/sys", kProc = "/fz/proc", kDev = "/fz/dev", kUdev = "/fz/udev";

// The order is the order of the fields in the input, so moving an entry changes what every saved
// input means. kFieldCount must stay last, since it sizes the vector that these values index.
enum Field {
    kMountinfo,
    kSwaps,
    kFlags, // bit 0: mdstat, bit 1: no swaps, bit 2: no mountinfo, bit 3: no md0
    kSdbDev,
    kSdcDev,
    kSdb1Dev,
    kOddName,
    kOddDev,
    kLevel,
    kRaidDisks,
    kArrayState,
    kBitmap,
    kSyncAction,
    kSyncCompleted,
    kDegraded,
    kUuid,
    kMember1,
    kMember1State,
    kMember1Slot,
    kMember2,
    kMember2State,
    kMember2Slot,
    kUdevSdb,
    kUdevSdc,
    kMdLink,
    kProbeSdb,
    kProbeSdc,
    kProbeSdb1,
    kMd0Dev,
    kModel,
    kSerial,
    kFieldCount
};

// Splits the input at NUL bytes. The last field takes all that remains, further NULs included, and
// a short input is padded with empty fields, so that every Field is a valid index. "a", NUL, "b"
// gives kMountinfo "a", kSwaps "b" and the rest empty.
std::vector<std::string> fields(std::string_view input) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() + 1 < kFieldCount) {
        const std::size_t end = input.find('\0', start);
        if (end == std::string_view::npos)
            break;
        out.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    out.emplace_back(input.substr(std::min(start, input.size())));
    out.resize(kFieldCount);
    return out;
}

// "read|type|label|uuid|table|1:name,2:name;partuuid" as the prober would answer; "x|problem" for a
// device that cannot be read.
Probe probeOf(const std::string& text) {
    Probe p;
    std::vector<std::string> parts;
    std::string part;
    // The added bar flushes the last part, which has none of its own.
    for (const char c : text + "|") {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // Exactly six parts from here on: missing ones become empty and extra ones are dropped, so the
    // indexes below hold for any text.
    parts.resize(6);
    p.read = parts[0] != "x";
    if (!p.read) {
        p.problem = parts[1];
        return p;
    }
    p.type = parts[1];
    p.label = parts[2];
    p.uuid = parts[3];
    p.tableType = parts[4];
    std::istringstream entries(parts[5]);
    for (std::string entry; std::getline(entries, entry, ',');) {
        ProbeEntry e;
        // One character is the number and the second is skipped as the separator: "2:root;ab"
        // gives number 2, name "root" and uuid "ab". A character below '0' wraps to a huge number,
        // which the backend has to bear as well.
        e.number = static_cast<std::uint32_t>(entry.empty() ? 0 : entry[0] - '0');
        e.name = entry.size() > 2 ? entry.substr(2) : "";
        if (const std::size_t id = e.name.find(';'); id != std::string::npos) {
            e.uuid = e.name.substr(id + 1);
            e.name.resize(id);
        }
        p.entries.push_back(e);
    }
    return p;
}

// Device numbers come from the input and may carry a newline as sysfs attributes do; "8:16\n" must
// become "8:16" before it is compared or used in a file name.
std::string trimmed(const std::string& text) {
    constexpr const char* kBlank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Runs of separators count as one, so no word is empty; the added space flushes the last word.
// Swap lines are split at tabs too, mount lines at spaces only.
std::vector<std::string> words(const std::string& line, bool tabsToo) {
    std::vector<std::string> out;
    std::string w;
    for (const char c : line + " ") {
        if (c == ' ' || (tabsToo && c == '\t')) {
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return out;
}

// The oracle: what the tables say plainly about a device named `name` with sysfs number
// `number`, read without the backend's code.
bool plainlyInUse(const std::vector<std::string>& f, bool haveMountinfo, bool haveSwaps,
                  const std::string& name, const std::string& number) {
    // Without either table nobody can tell that a device is free, so every device counts as in use
    // and no create plan may come out.
    if (!haveMountinfo || !haveSwaps)
        return true;
    std::istringstream mounts(f[kMountinfo]);
    for (std::string line; std::getline(mounts, line);) {
        const auto w = words(line, false);
        if (w.size() < 5)
            continue;
        if (!number.empty() && w[2] == number)
            return true;
        // A varying number of optional fields stands before the lone "-", so the source is found
        // from there, two words on. In "36 35 8:17 / /mnt rw - ext4 /dev/sdb1 rw" the dash is word
        // 6 and the source word 8. Starting at 5 keeps a mount point named "-" from being taken
        // for it.
        for (std::size_t i = 5; i + 2 < w.size(); ++i)
            if (w[i] == "-") {
                if (w[i + 2] == "/dev/" + name)
                    return true;
                break;
            }
    }
    std::istringstream swaps(f[kSwaps]);
    std::string line;
    // The first line of the swap table is its heading and names no device.
    std::getline(swaps, line);
    while (std::getline(swaps, line)) {
        const auto w = words(line, true);
        if (w.size() >= 2 && w[0] == "/dev/" + name && w[1].find("partition") != std::string::npos)
            return true;
    }
    return false;
}

// Text counts as clean when shownText has nothing to change in it.
bool clean(const std::string& text) {
    return rw::text::shownText(text) == text;
}

bool plainPath(const std::string& text) {
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.' || c == ':' || c == '/'))
            return false;
    return true;
}

// A refusal carries no plan and passes. For a plan, first the raw arguments and written values are
// checked, then the printed form is read back and compared with them, so that what a person sees
// is what would be run.
void checkPlan(const Planned& planned) {
    if (!planned.plan)
        return;
    const Plan& plan = *planned.plan;
    for (const Step& s : plan.steps) {
        for (const std::string& a : s.argv) {
            RW_FUZZ_CHECK(clean(a));
            // Only arguments that are paths below the device folder must be plain; others, such as
            // an array's name, need only be clean.
            if (a.rfind(kDev + "/", 0) == 0)
                RW_FUZZ_CHECK(plainPath(a));
        }
        if (s.isWrite()) {
            RW_FUZZ_CHECK(s.path.rfind(kSys + "/block/", 0) == 0 && plainPath(s.path));
            RW_FUZZ_CHECK(clean(s.value));
        }
    }
    const std::string text = describe(plan);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        RW_FUZZ_CHECK(clean(line));
        lines.push_back(line);
    }
    RW_FUZZ_CHECK(lines.size() == 1 + 2 * plan.steps.size());
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const std::string prefix = "  " + std::to_string(i + 1) + ". ";
        const std::string& line = lines[1 + 2 * i];
        RW_FUZZ_CHECK(line.rfind(prefix, 0) == 0);
        const Step& s = plan.steps[i];
        if (s.isWait()) {
            // A wait is the backend's own, no command: its line names plain md devices.
            RW_FUZZ_CHECK(line.substr(prefix.size()) == stepLine(s));
            RW_FUZZ_CHECK(plainPath(s.waitArray) && plainPath(s.waitMember));
            continue;
        }
        // Quoting must survive the round trip: a value with spaces has to come back as one word,
        // or the word list differs from the step's.
        const auto back = shellWords(std::string_view(line).substr(prefix.size()));
        RW_FUZZ_CHECK(back.has_value());
        if (s.isWrite())
            RW_FUZZ_CHECK(*back == (std::vector<std::string>{"write", s.value, "to", s.path}));
        else
            RW_FUZZ_CHECK(*back == s.argv);
    }
}

} // namespace

// Builds the tree from the fields, lets the backend read it into a machine, checks the texts kept
// there, and then asks for every plan and compares the create plans with the oracle. It relies on
// no state from earlier runs, as the tree is cleared first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto f = fields(std::string_view(reinterpret_cast<const char*>(data), size));
    // A NUL separates fields, so a flags byte of zero cannot be written; an empty field stands for
    // it and gives both tables present. Bit 4 is handed to planCreate and planToRecovery as their
    // last argument.
    const unsigned flags = f[kFlags].empty() ? 0u : static_cast<unsigned char>(f[kFlags][0]);
    const bool haveSwaps = (flags & 2) == 0, haveMountinfo = (flags & 4) == 0;
    const bool haveMd = (flags & 8) == 0 && !f[kLevel].empty();

    rw::fuzz::MemoryTree& tree = rw::fuzz::memoryTree();
    tree.clear();
    if (haveMountinfo)
        tree.file(kProc + "/self/mountinfo", f[kMountinfo]);
    if (haveSwaps)
        tree.file(kProc + "/swaps", f[kSwaps]);
    if (flags & 1)
        tree.file(kProc + "/mdstat", "");
    const std::string block = kSys + "/block";
    tree.file(block + "/sdb/dev", f[kSdbDev]);
    // Sysfs counts in sectors of 512 bytes, so this is 2 GiB. The sizes are fixed and the
    // partition lies well within its drive, leaving the input to vary the names, numbers and
    // texts.
    tree.file(block + "/sdb/size", "4194304\n");
    tree.file(block + "/sdb/device/model", f[kModel]);
    tree.file(block + "/sdb/sdb1/dev", f[kSdb1Dev]);
    tree.file(block + "/sdb/sdb1/partition", "1\n");
    tree.file(block + "/sdb/sdb1/start", "2048\n");
    tree.file(block + "/sdb/sdb1/size", "1048576\n");
    tree.file(block + "/sdc/dev", f[kSdcDev]);
    tree.file(block + "/sdc/size", "4194304\n");
    tree.file(block + "/sdc/serial", f[kSerial]);
    const std::string& odd = f[kOddName];
    // A slash would place the files elsewhere in the tree, and a name already in use would
    // overwrite another device's files; the oracle would then compare against the wrong fields.
    const bool haveOdd = !odd.empty() && odd.find('/') == std::string::npos && odd != "." &&
                         odd != ".." && odd != "sdb" && odd != "sdc" && odd != "md0";
    if (haveOdd) {
        tree.file(block + "/" + odd + "/dev", f[kOddDev]);
        tree.file(block + "/" + odd + "/size", "4194304\n");
    }
    // Holds just the member names that went into the tree, for the oracle to compare with; it
    // stays empty without an array.
    std::vector<std::string> members;
    if (haveMd) {
        const std::string md = block + "/md0/md";
        tree.file(block + "/md0/dev", f[kMd0Dev]);
        tree.file(block + "/md0/size", "4192256\n");
        tree.file(md + "/level", f[kLevel]);
        tree.file(md + "/raid_disks", f[kRaidDisks]);
        tree.file(md + "/array_state", f[kArrayState]);
        tree.file(md + "/bitmap/location", f[kBitmap]);
        tree.file(md + "/sync_action", f[kSyncAction]);
        tree.file(md + "/sync_completed", f[kSyncCompleted]);
        tree.file(md + "/degraded", f[kDegraded]);
        tree.file(md + "/uuid", f[kUuid]);
        for (const auto& [name, state, slot] :
             {std::array<Field, 3>{kMember1, kMember1State, kMember1Slot},
              std::array<Field, 3>{kMember2, kMember2State, kMember2Slot}}) {
            if (f[name].empty() || f[name].find('/') != std::string::npos)
                continue;
            tree.file(md + "/dev-" + f[name] + "/state", f[state]);
            tree.file(md + "/dev-" + f[name] + "/slot", f[slot]);
            members.push_back(f[name]);
        }
        if (!f[kMdLink].empty() && f[kMdLink].find('/') == std::string::npos)
            tree.link(kDev + "/md/" + f[kMdLink], "../md0");
    }
    // Udev files its data under "b" and the device number, as in "b8:16". If both drives claim one
    // number, the second text replaces the first.
    tree.file(kUdev + "/b" + trimmed(f[kSdbDev]), f[kUdevSdb]);
    tree.file(kUdev + "/b" + trimmed(f[kSdcDev]), f[kUdevSdc]);

    std::map<std::string, Probe> answers = {{kDev + "/sdb", probeOf(f[kProbeSdb])},
                                            {kDev + "/sdc", probeOf(f[kProbeSdc])},
                                            {kDev + "/sdb1", probeOf(f[kProbeSdb1])}};
    Settings settings;
    settings.sysRoot = kSys;
    settings.procRoot = kProc;
    settings.devRoot = kDev;
    settings.udevDataDir = kUdev;
    const Prober prober = [&answers](const std::string& path, bool) {
        const auto it = answers.find(path);
        if (it != answers.end())
            return it->second;
        // A device without an answer, such as the oddly named drive, reads well and shows no
        // signature and no table.
        Probe p;
        p.read = true;
        return p;
    };
    const MachineView view(readMachine(settings, prober));
    const Machine& m = view.machine();

    // What people are shown holds no control character.
    for (const Drive& d : m.drives) {
        for (const std::string* t : {&d.model, &d.serial, &d.transport, &d.tableType, &d.type,
                                     &d.label, &d.readProblem, &d.unusable})
            RW_FUZZ_CHECK(clean(*t));
        for (const std::string& t : d.mountPoints)
            RW_FUZZ_CHECK(clean(t));
        for (const BlockPartition& p : d.partitions) {
            for (const std::string* t : {&p.type, &p.label, &p.partLabel, &p.partUuid})
                RW_FUZZ_CHECK(clean(*t));
            for (const std::string& t : p.mountPoints)
                RW_FUZZ_CHECK(clean(t));
        }
        // The name itself may hold control characters, but the drive must then carry a reason for
        // being unusable, which keeps it out of the create plans below.
        if (!clean(d.name))
            RW_FUZZ_CHECK(!d.unusable.empty());
    }
    for (const MdArray& a : m.arrays) {
        for (const std::string* t : {&a.name, &a.level, &a.arrayState, &a.syncAction})
            RW_FUZZ_CHECK(clean(*t));
        for (const std::string& t : a.mountPoints)
            RW_FUZZ_CHECK(clean(t));
    }
    for (const std::string& note : m.notes)
        RW_FUZZ_CHECK(clean(note));
    for (std::size_t i = 0; i < m.drives.size(); ++i) {
        std::array<std::uint8_t, L::kObjectRecordSize> record{};
        L::writeU32(record.data(), O::size, L::kObjectRecordSize);
        RW_FUZZ_CHECK(view.fill(ObjectTable, record.data(), view.diskHandle(i)) == 0);
        // A model that fills the field to its width may have been cut there, so only shorter texts
        // must be clean.
        RW_FUZZ_CHECK(clean(L::readText(record.data(), O::model)) ||
                      L::readText(record.data(), O::model).size() == O::model.width);
    }

    // No drive in use is ever planned for.
    auto inUse = [&](const std::string& name) {
        // A drive is in use when any of its devices is, so sdb brings its partition along: a mount
        // of sdb1 alone must block the whole drive.
        std::vector<std::pair<std::string, std::string>> devices = {{name, ""}};
        if (name == "sdb")
            devices = {{"sdb", trimmed(f[kSdbDev])}, {"sdb1", trimmed(f[kSdb1Dev])}};
        else if (name == "sdc")
            devices = {{"sdc", trimmed(f[kSdcDev])}};
        else
            devices = {{name, trimmed(f[kOddDev])}};
        for (const auto& [device, number] : devices) {
            if (plainlyInUse(f, haveMountinfo, haveSwaps, device, number))
                return true;
            // Membership counts whatever the member's state or slot says.
            for (const std::string& member : members)
                if (member == device)
                    return true;
        }
        return false;
    };
    std::vector<std::string> names;
    for (const Drive& d : m.drives)
        names.push_back(d.name);
    // Every ordered pair is tried, as master and recovery are different roles: three drives give
    // six plans.
    for (const std::string& master : names)
        for (const std::string& recovery : names) {
            if (master == recovery)
                continue;
            const Planned planned = planCreate(m, master, recovery, "Backup", flags & 16);
            checkPlan(planned);
            if (planned.plan) {
                // The check goes one way only: a plan for a drive in use stops the run, while a
                // refusal of a drive that seems free is accepted, since the backend may have other
                // reasons.
                RW_FUZZ_CHECK(!inUse(master) && !inUse(recovery));
                RW_FUZZ_CHECK(m.drive(master)->unusable.empty() &&
                              m.drive(recovery)->unusable.empty());
            }
        }
    // The tree can hold no array but md0, so the plans name it directly. The recovery plan is
    // tried with every drive, the array's own members included.
    if (!m.arrays.empty()) {
        checkPlan(planRename(m, "md0", "Renamed"));
        checkPlan(planSwap(m, "md0"));
        checkPlan(planSwitchPolicy(m, "md0"));
        checkPlan(planToRaid1(m, "md0"));
        for (const std::string& master : names)
            checkPlan(planToRecovery(m, "md0", master, flags & 16));
    }
    return 0;
}
