/*
 * Turns a request about an md recovery volume into an ordered list of commands, sysfs writes and
 * waits, and carries out none of them. Each planning function tests a Machine snapshot and returns
 * either a refusal with its reason or a Plan whose steps come from a few shared builders. Steps
 * carry checks, which failedCheck() evaluates against a newer snapshot, and many carry the text of
 * an undo. stepLine(), describe() and toJson() turn a finished plan into text. The order of steps
 * is part of the result: a swap, for example, waits for the recovery drive to be in sync before
 * any mark changes.
 */
#include "linux/Plan.h"

#include "base/shownText.h"
#include "linux/Files.h"
#include "linux/ShellWords.h"

#include <algorithm>

namespace vexa::lnx {

namespace {

// The array size is rounded down to a multiple of this, so its figure in KiB for mdadm's --size is
// always whole.
constexpr std::uint64_t kRound = 64 * 1024;
// Room for a GPT's backup header and entries (33 sectors with the usual 128 entries; up to 504
// entries fit).
constexpr std::uint64_t kGptBackupBytes = 64 * 1024;
constexpr const char* kMdadm = "mdadm";

Planned refuse(std::string reason) {
    return Planned{std::nullopt, std::move(reason)};
}

std::string device(const Machine& m, const std::string& name) {
    return m.settings.devRoot + "/" + name;
}

std::string memberState(const Machine& m, const MdArray& a, const std::string& member) {
    return m.settings.sysRoot + "/block/" + a.device + "/md/dev-" + member + "/state";
}
std::string syncAction(const Machine& m, const MdArray& a) {
    return m.settings.sysRoot + "/block/" + a.device + "/md/sync_action";
}

// Carries the size and serial number as they were when the plan was made; failedCheck() compares
// both, so another drive that has taken the same name is noticed.
Check unchanged(const Drive& d) {
    return Check{Check::What::DriveUnchanged, d.name, "", "", d.sizeBytes, d.serial};
}
Check freeDrive(const Drive& d) {
    return Check{Check::What::DriveFree, d.name, "", "", 0, ""};
}
// Takes the member's device name, not its drive's: the two differ when a partition is the member.
Check member(const MdArray& a, const std::string& dev) {
    return Check{Check::What::Member, "", dev, a.device, 0, ""};
}
Check arrayFree(const MdArray& a) {
    return Check{Check::What::ArrayFree, "", "", a.device, 0, ""};
}
Check inSync(const MdArray& a, const std::string& dev) {
    return Check{Check::What::InSync, "", dev, a.device, 0, ""};
}
Check partitions(const std::string& array, std::uint32_t count) {
    Check c{Check::What::Partitions, "", "", array, 0, ""};
    c.count = count;
    return c;
}

// udevd's control socket: while it is there, udevd keeps the links in <dev>/md itself.
std::string udevControl(const Machine& m) {
    // Takes the folder that holds the data folder: "/run/udev/data" gives "/run/udev/control", and
    // a path without a slash gives "./control".
    const std::string& data = m.settings.udevDataDir;
    const std::size_t slash = data.rfind('/');
    return (slash == std::string::npos ? std::string(".") : data.substr(0, slash)) + "/control";
}

// True when `link` is a symbolic link to the md device `device` and no udevd runs.
bool staleLink(const Machine& m, const std::string& link, const std::string& device) {
    // Looks at the file system as it is at the moment of the call, not at the snapshot. Only the
    // last part of the target counts, so "../md127" matches "md127".
    const auto target = linkTarget(link);
    return target && baseName(*target) == device && !exists(udevControl(m));
}

// The array that is the md device `key` ("md127"), else the one named `key` (a new array).
const MdArray* arrayFor(const Machine& m, const std::string& key) {
    // The md device goes before the name, so an array that happens to be named like another's
    // device cannot hide that device. The search by name serves the checks of planCreate(), which
    // are written before the array has an md number.
    if (const MdArray* a = m.array(key))
        return a;
    for (const MdArray& a : m.arrays)
        if (a.name == key)
            return &a;
    return nullptr;
}

std::string inUse(const Drive& d) {
    return whyInUse(d);
}

} // namespace

// Gives the first reason why a drive is not free, or an empty string when it is. The drive's own
// reasons come before those of its partitions. The drive lists, planCreate() and the DriveFree
// check all rest on this answer, so a new kind of use added here is respected by all of them.
std::string whyInUse(const Drive& d) {
    if (!d.unusable.empty())
        return d.unusable;
    if (!d.readProblem.empty())
        return "its contents " + d.readProblem;
    if (!d.mdArray.empty())
        return "it is already a member of " + d.mdArray;
    // A superblock of an array that is not running counts as use too, since the drive still holds
    // that array's data.
    if (!d.foreignMember.empty())
        return (d.foreignMember == d.name ? "it" : "its partition " + d.foreignMember) +
               " carries the md superblock of the array " + d.foreignArray +
               ", which is not assembled (mdadm --assemble --scan)";
    if (!d.mountPoints.empty())
        return "it is mounted at " + d.mountPoints.front();
    if (d.swap)
        return "it is in use as swap";
    if (!d.holders.empty())
        return "it is in use by " + d.holders.front();
    // One busy partition makes the whole drive busy, because the plans take whole drives.
    for (const BlockPartition& p : d.partitions) {
        if (!p.mountPoints.empty())
            return "its partition " + p.name + " is mounted at " + p.mountPoints.front();
        if (p.swap)
            return "its partition " + p.name + " is in use as swap";
        if (!p.mdArray.empty())
            return "its partition " + p.name + " is a member of " + p.mdArray;
        if (!p.holders.empty())
            return "its partition " + p.name + " is in use by " + p.holders.front();
    }
    return {};
}

namespace {

// Leaves out detached members, so a result here means that md has the drive in the array now.
const MdMember* attachedMember(const MdArray& a, const std::string& drive) {
    for (const MdMember& m : a.members)
        if (m.drive == drive && !m.detached)
            return &m;
    return nullptr;
}
// Finds a detached member as well, which is how an on-request volume's recovery drive is reached
// while it is out of the array.
const MdMember* anyMember(const MdArray& a, const std::string& drive) {
    for (const MdMember& m : a.members)
        if (m.drive == drive)
            return &m;
    return nullptr;
}

// The fields that are filled decide what a step is: argv here makes it a command, path and value
// in write() a sysfs write, waitArray in waitFor() a wait.
Step run(std::vector<std::string> argv, std::string reason, std::vector<Check> checks = {}) {
    Step s;
    s.argv = std::move(argv);
    s.reason = std::move(reason);
    s.checks = std::move(checks);
    return s;
}
Step write(std::string path, std::string value, std::string reason,
           std::vector<Check> checks = {}) {
    Step s;
    s.path = std::move(path);
    s.value = std::move(value);
    s.reason = std::move(reason);
    s.checks = std::move(checks);
    return s;
}

// Why a wait follows every re-add before the member's state is written: on a real kernel
// (6.1) a write to md/dev-X/state right after `--re-add` let md take the drive as in sync
// without copying what the bitmap named.
constexpr const char* kCopyFirst =
    "md copies what the bitmap names first; the drive's state is written only then";

// Waits until `array` (md device or a new array's name) holds all its data on its attached
// members, and `dev` (when given) is one of them.
Step waitFor(const std::string& array, const std::string& dev, std::string reason) {
    Step s;
    s.waitArray = array;
    s.waitMember = dev;
    s.reason = std::move(reason);
    return s;
}

// Fails and removes `dev` from the array once `keeper`, the member that stays, holds all the
// data: md refuses nothing here, so the check is the plan's.
Step detach(const Machine& m, const MdArray& a, const std::string& dev, const std::string& keeper,
            std::string reason) {
    // One mdadm call does both parts in this order, because md removes no active member that has
    // not been failed first. The checks ask that dev is still attached and that keeper holds all
    // the data, so the array is not left with an incomplete copy.
    Step s =
        run({kMdadm, device(m, a.device), "--fail", device(m, dev), "--remove", device(m, dev)},
            std::move(reason), {member(a, dev), inSync(a, keeper)});
    s.undo = "mdadm " + device(m, a.device) + " --re-add " + device(m, dev);
    return s;
}

Step reAdd(const Machine& m, const MdArray& a, const std::string& dev, std::string reason) {
    // This step has no Member check: the drive is detached when it runs, and that check passes
    // only for an attached member.
    Step s = run({kMdadm, device(m, a.device), "--re-add", device(m, dev)}, std::move(reason));
    s.undo = "mdadm " + device(m, a.device) + " --fail " + device(m, dev) + " --remove " +
             device(m, dev);
    return s;
}

// The recovery volume that `array` names, or why it is none.
const MdArray* recoveryVolume(const Machine& m, const std::string& array, std::string& why,
                              bool updating = false) {
    // Callers must look at why and not at the pointer, which is also returned for an array that is
    // refused. Nothing clears why here, so it has to come in empty. With updating left false an
    // update under way is a reason to refuse; planUpdateEnd() passes true, and then its absence
    // is.
    const MdArray* a = m.array(array);
    if (!a)
        why = "there is no md array " + array;
    else if (!a->unusable.empty())
        why = "no plan may touch " + a->name + ": " + a->unusable;
    else if (a->form != VolumeForm::Recovery)
        why = a->device + " is not a recovery volume";
    else if (a->updating != updating)
        why = a->updating ? "the recovery drive of " + a->name +
                                " is being updated: wait for the update or cancel it"
                          : "no update of " + a->name + " is under way";
    return a;
}

} // namespace

std::uint64_t usableBytes(const Drive& master, const Drive& recovery) {
    // The array can be no larger than the smaller drive, less the reserve at its end.
    const std::uint64_t smaller = std::min(master.sizeBytes, recovery.sizeBytes);
    // Without this test the unsigned subtraction below would wrap to a huge size for a tiny drive.
    // The 0 is what planCreate() refuses as too small.
    if (smaller <= kTailReserveBytes)
        return 0;
    // Rounds down to 64 KiB: 200,000 bytes left over the reserve become 196,608, which is 3 *
    // 65,536.
    return (smaller - kTailReserveBytes) / kRound * kRound;
}

bool nameFollowsRules(const std::string& name) {
    // A leading "-" would look like an option on a command line. As "/" is not among the
    // characters allowed below, a name always stays a single part of the path under <dev>/md.
    if (name.empty() || name.size() > 16 || name[0] == '-' || name[0] == '.')
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

Planned planCreate(const Machine& m, const std::string& masterName, const std::string& recoveryName,
                   const std::string& name, bool continuous) {
    const Drive* master = m.drive(masterName);
    const Drive* recovery = m.drive(recoveryName);
    if (!master || !recovery)
        return refuse("the master or the recovery drive is no longer there");
    if (master == recovery)
        return refuse("the master and the recovery drive are the same drive");
    if (!nameFollowsRules(name))
        return refuse("\"" + name + "\" is not a name md takes (1 to 16 letters, digits, _ - .)");
    for (const MdArray& a : m.arrays)
        if (a.name == name)
            return refuse("an array named " + name + " exists already");
    // This drive is wiped by the first step, so a drive with the running system is refused whether
    // or not it counts as in use.
    if (recovery->system)
        return refuse("the recovery drive " + recovery->name + " holds the running system");
    if (const std::string why = inUse(*recovery); !why.empty())
        return refuse("the recovery drive " + recovery->name + " cannot be used: " + why);
    if (const std::string why = inUse(*master); !why.empty())
        return refuse("the master drive " + master->name + " cannot be used: " + why);
    const std::uint64_t usable = usableBytes(*master, *recovery);
    if (usable == 0)
        return refuse("the drives are too small for a recovery volume");
    if (master->tableType.empty() && !master->type.empty())
        return refuse("the master drive " + master->name + " holds " + master->type +
                      " on the whole drive, up to its last sectors, where md keeps its "
                      "superblock: its data cannot be kept in place");
    // A GPT keeps its backup header and entries at the end; on the array they go to its last
    // sectors, which no partition may hold.
    const std::uint64_t end = master->tableType != "gpt" ? usable
                              : usable > kGptBackupBytes ? usable - kGptBackupBytes
                                                         : 0;
    // A partition may end exactly at the limit but not beyond it. Starts are counted in 512-byte
    // sectors: start 2048 and a size of 1 GiB end at 1,048,576 + 1,073,741,824 = 1,074,790,400
    // bytes.
    for (const BlockPartition& p : master->partitions)
        if (p.startSector * 512 + p.sizeBytes > end)
            return refuse("the master drive's partition " + p.name + " reaches into the last " +
                          "MiB that md needs for its superblock and bitmap" +
                          (master->tableType == "gpt" ? " and the GPT for its backup" : "") +
                          ", or beyond the recovery drive's size: shrink it first");

    // The array has no md number yet, so the plan speaks of it by its path under md/.
    const std::string md = m.settings.devRoot + "/md/" + name;
    const std::string masterDev = device(m, master->name);
    const std::string recoveryDev = device(m, recovery->name);
    const bool gpt = master->tableType == "gpt";
    Plan plan;
    plan.request = "create recovery volume " + name;
    // These four checks go with the steps up to and including --create and with none after it:
    // from then on both drives are members of the array, and the test for a free drive would fail.
    const std::vector<Check> both = {unchanged(*master), freeDrive(*master), unchanged(*recovery),
                                     freeDrive(*recovery)};
    // This step has no undo, as the old signatures of the recovery drive are not kept by the plan.
    // The master is not touched by it.
    plan.steps.push_back(run({"wipefs", "--all", recoveryDev},
                             "the recovery drive's old partition table and signatures go, so "
                             "that nothing takes its old contents for data",
                             both));
    if (gpt) {
        // This has to come before --create, which puts md's superblock at the drive's end, where
        // the backup header would otherwise still lie.
        Step mini = run({"sfdisk", "--relocate", "gpt-bak-mini", masterDev},
                        "the GPT's backup header moves from the master's last sectors, where md "
                        "keeps its superblock, to just behind its last partition: the GPT then "
                        "fits the array, which ends before the drive does",
                        both);
        mini.undo = "sfdisk --relocate gpt-bak-std " + masterDev;
        plan.steps.push_back(mini);
    }
    // --write-mostly marks only the devices named after it, so the master must stand before it.
    // --run keeps mdadm from stopping to ask. --size is in KiB and is the usable size found above,
    // which keeps the array clear of the reserve at the end.
    Step create =
        run({kMdadm, "--create", md, "--run", "--level=1", "--raid-devices=2", "--metadata=1.0",
             "--bitmap=internal", "--name=" + name, "--size=" + std::to_string(usable / 1024),
             masterDev, "--write-mostly", recoveryDev},
            "RAID 1 over the master, then the recovery drive: metadata 1.0 keeps the superblock at "
            "the end, so the master's data stays where it is; the internal bitmap records what "
            "changes; reads come from the master, the recovery drive is write-mostly",
            both);
    create.undo = "mdadm --stop " + md + "; mdadm --zero-superblock " + masterDev + " " +
                  recoveryDev + " (the master's data stays at its place)";
    // Without a GPT the partitions should show as soon as the array exists, so they are counted
    // right after this step. With a GPT the count waits until the backup header has been moved on
    // the array.
    if (!gpt && !master->partitions.empty())
        create.after.push_back(
            partitions(name, static_cast<std::uint32_t>(master->partitions.size())));
    plan.steps.push_back(create);
    if (gpt) {
        // The same tool now works on the array and not on the master, so "the end" is the array's
        // last sectors, which the limit on partitions has kept free.
        Step relocate = run({"sfdisk", "--relocate", "gpt-bak-std", md},
                            "the GPT's backup header goes to the array's last sectors, where a GPT "
                            "keeps it; the kernel reads the array's partitions anew");
        relocate.after.push_back(
            partitions(name, static_cast<std::uint32_t>(master->partitions.size())));
        plan.steps.push_back(relocate);
        plan.steps.push_back(run({"sfdisk", "--verify", md},
                                 "the array's partition table is whole: both headers and the "
                                 "entries agree"));
    }
    // The highest partition number is needed, not how many there are: partitions 1 and 5 give the
    // range "1:5", while a count would give "1:2" and leave the fifth behind.
    std::uint32_t last = 0;
    for (const BlockPartition& p : master->partitions)
        last = std::max(last, p.number);
    if (last > 0)
        plan.steps.push_back(run({"partx", "-d", "--nr", "1:" + std::to_string(last), masterDev},
                                 "the master's own partition devices go: from now on its data is "
                                 "reached through the array's partitions only, whose writes md "
                                 "copies to the recovery drive"));
    if (!continuous) {
        // The wait names no member, as the array as a whole must have finished its first copy. It
        // stands before the detach because until then the recovery drive is incomplete.
        plan.steps.push_back(waitFor(name, "",
                                     "the first update copies the master to the recovery drive; "
                                     "the plan waits until md has copied all of it"));
        MdArray made;
        made.device = name;
        Step off = run({kMdadm, md, "--fail", recoveryDev, "--remove", recoveryDev},
                       "on request: the recovery drive is detached after the update; the bitmap "
                       "records what changes until the next one");
        // The kernel names of the two drives serve as member names here, because the array is
        // built from whole drives and not from partitions.
        off.checks.push_back(inSync(made, master->name));
        off.checks.push_back(member(made, recovery->name));
        plan.steps.push_back(off);
    }
    return Planned{plan, ""};
}

Planned planRename(const Machine& m, const std::string& array, const std::string& name) {
    const MdArray* a = m.array(array);
    if (!a)
        return refuse("there is no md array " + array);
    // recoveryVolume() is not used in this function, since any md array may be renamed and not
    // just a recovery volume; its tests for updates and untouchable arrays are therefore made
    // here.
    if (a->updating)
        return refuse("the recovery drive of " + a->name +
                      " is being updated: wait for the update or cancel it");
    if (!a->unusable.empty())
        return refuse("no plan may touch " + a->name + ": " + a->unusable);
    if (!nameFollowsRules(name))
        return refuse("\"" + name + "\" is not a name md takes (1 to 16 letters, digits, _ - .)");
    // The array itself is left out of the comparison, so giving it the name it already has is not
    // refused.
    for (const MdArray& other : m.arrays)
        if (other.name == name && other.device != a->device)
            return refuse("an array named " + name + " exists already");
    if (!a->mountPoints.empty())
        return refuse(a->device + " is mounted at " + a->mountPoints.front() +
                      ": md renames an array only while it is stopped");
    if (a->swap)
        return refuse(a->device + " is in use as swap");
    Plan plan;
    plan.request = "rename " + a->name + " to " + name;
    const std::string md = device(m, a->device);
    // md writes the name into the superblocks of the members it assembles: an on-request
    // recovery drive is attached for the rename and detached again afterwards.
    const MdMember* detached = nullptr;
    // A faulty drive is not brought back for the rename; the assembly below leaves it out and the
    // array starts without it.
    for (const MdMember& member : a->members)
        if (member.detached && !member.faulty)
            detached = &member;
    if (detached) {
        plan.steps.push_back(reAdd(m, *a, detached->device,
                                   "the detached recovery drive is attached for the rename, so "
                                   "that its superblock takes the new name too"));
        plan.steps.push_back(
            waitFor(a->device, detached->device, "it is brought up to date from the bitmap first"));
    }
    // The check is made again when the step runs, as the array may have been mounted or taken as
    // swap since the plan was made.
    Step stop = run({kMdadm, "--stop", md},
                    "md writes an array's name into its superblocks only when the array is "
                    "assembled anew",
                    {arrayFree(*a)});
    std::vector<std::string> assemble = {kMdadm, "--assemble", md, "--update=name",
                                         "--name=" + name};
    bool missing = false;
    for (const MdMember& member : a->members) {
        // The detached drive that was attached above counts as present, although the snapshot
        // still calls it detached; this is why the pointers are compared.
        if (member.faulty || (member.detached && &member != detached)) {
            missing = true;
            continue;
        }
        assemble.push_back(device(m, member.device));
    }
    stop.undo = "mdadm --assemble " + md;
    // The members start at index 5, after mdadm, --assemble, the device and the two name options.
    // An option added to that list moves the index. The undo is put together before --run may be
    // appended, so it names members only.
    for (std::size_t i = 5; i < assemble.size(); ++i)
        stop.undo += " " + assemble[i];
    plan.steps.push_back(stop);
    // Tells mdadm to start the array although members are absent. A two-drive array with one
    // faulty member needs it, and so does one that lists a single member.
    if (missing || a->members.size() < a->raidDisks)
        assemble.push_back("--run");
    Step back = run(assemble, "the array comes back under its new name");
    // The undo is a second rename back to the old name, since the superblocks carry the new one
    // once this step has run.
    back.undo = "mdadm --stop " + md + "; mdadm --assemble " + md +
                " --update=name --name=" + a->name + " (the members)";
    plan.steps.push_back(back);
    // Without udevd nothing renames mdadm's link: the plan does, and removes the old link only
    // while it is a link to this very array.
    const std::string oldLink = m.settings.devRoot + "/md/" + a->name;
    const std::string newLink = m.settings.devRoot + "/md/" + name;
    // The old name has to follow the naming rules before it may become part of a path to remove,
    // and the link must lead to this array. Both links are looked at while the plan is made; the
    // StaleLink check looks at the old one again later.
    if (a->name != name && nameFollowsRules(a->name) && staleLink(m, oldLink, a->device)) {
        const Check stale{Check::What::StaleLink, "", oldLink, a->device, 0, ""};
        // The new link is planned only when neither a file nor a link holds its place; the old
        // link goes in either case.
        if (!exists(newLink) && !linkTarget(newLink)) {
            Step link = run({"ln", "-s", "../" + a->device, newLink},
                            "no udevd runs here: the array's link takes its new name", {stale});
            link.undo = "rm " + newLink;
            plan.steps.push_back(link);
        }
        Step unlink =
            run({"rm", oldLink}, "the old name's link goes (it is a link to this array)", {stale});
        unlink.undo = "ln -s ../" + a->device + " " + oldLink;
        plan.steps.push_back(unlink);
    }
    if (detached) {
        // The array is assembled under the same md device, so the device names from the snapshot
        // still hold for this last step.
        const MdMember* master = attachedMember(*a, a->master);
        plan.steps.push_back(detach(m, *a, detached->device, master ? master->device : a->master,
                                    "on request: the recovery drive is detached again"));
    }
    return Planned{plan, ""};
}

Planned planSwap(const Machine& m, const std::string& array) {
    std::string why;
    const MdArray* a = recoveryVolume(m, array, why);
    if (!why.empty())
        return refuse(why);
    const MdMember* master = attachedMember(*a, a->master);
    // The recovery drive may be detached here, the master may not: a swap of an on-request volume
    // first attaches the drive and at the end detaches the other one.
    const MdMember* recovery = anyMember(*a, a->recovery);
    if (!master || !recovery)
        return refuse(a->device + " does not have both its drives");
    if (recovery->faulty || master->faulty)
        return refuse("a drive of " + a->device + " is faulty");
    Plan plan;
    plan.request = "swap the master and the recovery drive of " + a->name;
    if (recovery->detached)
        plan.steps.push_back(reAdd(m, *a, recovery->device,
                                   "the recovery drive is brought up to date first: the bitmap "
                                   "names what changed since it was detached"));
    // Needed for a continuous volume too, where a copy may still be running.
    plan.steps.push_back(waitFor(a->device, recovery->device,
                                 "the recovery drive must hold all of the master's data before "
                                 "it becomes the master"));
    // Between the two writes both drives are write-mostly, and an array read at that moment is
    // classified as a plain RAID 1. Both steps check that the future master is in sync, so neither
    // mark changes while it lacks data.
    Step toRecovery = write(memberState(m, *a, master->device), "writemostly",
                            "the master becomes the recovery drive: write-mostly",
                            {member(*a, master->device), inSync(*a, recovery->device)});
    toRecovery.undo = "echo -writemostly > " + toRecovery.path;
    plan.steps.push_back(toRecovery);
    // The path is that of the other member, and the leading "-" in the value takes the mark away.
    Step toMaster = write(memberState(m, *a, recovery->device), "-writemostly",
                          "the recovery drive becomes the master: reads come from it",
                          {member(*a, recovery->device), inSync(*a, recovery->device)});
    toMaster.undo = "echo writemostly > " + toMaster.path;
    plan.steps.push_back(toMaster);
    // The parts are reversed here: the old master leaves and the former recovery drive is the one
    // that stays.
    if (recovery->detached)
        plan.steps.push_back(detach(m, *a, master->device, recovery->device,
                                    "on request: the new recovery drive is detached again"));
    return Planned{plan, ""};
}

Planned planSwitchPolicy(const Machine& m, const std::string& array) {
    std::string why;
    const MdArray* a = recoveryVolume(m, array, why);
    if (!why.empty())
        return refuse(why);
    const MdMember* recovery = anyMember(*a, a->recovery);
    const MdMember* master = attachedMember(*a, a->master);
    if (!recovery || !master)
        return refuse(a->device + " does not have both its drives");
    Plan plan;
    if (a->continuous) {
        plan.request = "update " + a->name + " on request";
        // A detach in the middle of a copy would leave the recovery drive with a mixture of old
        // and new data, so the wait comes first.
        plan.steps.push_back(
            waitFor(a->device, recovery->device, "the update under way finishes first"));
        plan.steps.push_back(detach(m, *a, recovery->device, master->device,
                                    "on request: the recovery drive is detached; the bitmap "
                                    "records what changes until the next update"));
    } else {
        plan.request = "update " + a->name + " continuously";
        // The three steps keep a fixed order: attach, wait for the copy, then write the mark.
        plan.steps.push_back(reAdd(m, *a, recovery->device,
                                   "continuous: the recovery drive is attached again and brought "
                                   "up to date from the bitmap"));
        plan.steps.push_back(waitFor(a->device, recovery->device, kCopyFirst));
        Step mark = write(memberState(m, *a, recovery->device), "writemostly",
                          "it stays the recovery drive: reads keep coming from the master",
                          {member(*a, recovery->device)});
        mark.undo = "echo -writemostly > " + mark.path;
        plan.steps.push_back(mark);
    }
    return Planned{plan, ""};
}

// Builds on a plain two-drive RAID 1 and keeps its data: at most a bitmap is added and the
// write-mostly marks are set, and for updates on request the recovery drive is then detached.
Planned planToRecovery(const Machine& m, const std::string& array, const std::string& masterName,
                       bool continuous) {
    const MdArray* a = m.array(array);
    if (!a)
        return refuse("there is no md array " + array);
    if (!a->unusable.empty())
        return refuse("no plan may touch " + a->name + ": " + a->unusable);
    if (a->form != VolumeForm::Raid1)
        return refuse(a->device + " is not a RAID 1 volume");
    std::vector<const MdMember*> attached;
    // Spares are not counted, so an array of two drives and a spare still has two to choose from.
    for (const MdMember& mm : a->members)
        if (!mm.detached && !mm.spare)
            attached.push_back(&mm);
    if (a->raidDisks != 2 || attached.size() != 2)
        return refuse(a->device + " does not have exactly two drives");
    // Both drives must be in sync, as the caller may have picked either as master and the other's
    // data is no longer read by preference afterwards.
    for (const MdMember* mm : attached)
        if (mm->faulty || !mm->inSync)
            return refuse("the drive " + mm->device + " of " + a->device + " is not in sync");
    // Compared by drive, not by member device, so the master is found also when the array is built
    // from partitions.
    const MdMember* master = attached[0]->drive == masterName   ? attached[0]
                             : attached[1]->drive == masterName ? attached[1]
                                                                : nullptr;
    if (!master)
        return refuse("the master drive is not a member of " + a->device);
    const MdMember* recovery = master == attached[0] ? attached[1] : attached[0];
    Plan plan;
    plan.request = "convert " + a->name + " to a recovery volume";
    const std::string md = device(m, a->device);
    // The same test as in classify(): an internal bitmap's location starts with a sign, while
    // "none" or a file name does not. Without such a bitmap the result would not be recognised as
    // a recovery volume.
    const bool internalBitmap = !a->bitmap.empty() && (a->bitmap[0] == '+' || a->bitmap[0] == '-');
    if (!internalBitmap) {
        Step bitmap = run({kMdadm, "--grow", md, "--bitmap=internal"},
                          "a recovery volume keeps an internal write-intent bitmap, so that an "
                          "update copies only what changed",
                          {arrayFree(*a)});
        bitmap.undo = "mdadm --grow " + md + " --bitmap=none";
        plan.steps.push_back(bitmap);
    }
    // Each mark is written only where it differs from what is wanted. An array without an internal
    // bitmap is classified as RAID 1 even when one drive is write-mostly, so the marks may already
    // be right, or just the wrong way round.
    if (master->writeMostly)
        plan.steps.push_back(write(memberState(m, *a, master->device), "-writemostly",
                                   "reads come from the master", {member(*a, master->device)}));
    if (!recovery->writeMostly)
        plan.steps.push_back(write(memberState(m, *a, recovery->device), "writemostly",
                                   "the other drive becomes the recovery drive: write-mostly",
                                   {member(*a, recovery->device)}));
    if (!continuous) {
        plan.steps.push_back(
            waitFor(a->device, recovery->device, "the update under way finishes first"));
        plan.steps.push_back(detach(m, *a, recovery->device, master->device,
                                    "on request: the recovery drive is detached after the "
                                    "update; the bitmap records what changes"));
    }
    return Planned{plan, ""};
}

Planned planToRaid1(const Machine& m, const std::string& array) {
    std::string why;
    const MdArray* a = recoveryVolume(m, array, why);
    if (!why.empty())
        return refuse(why);
    // The master is not looked up, as nothing in this plan is done to it.
    const MdMember* recovery = anyMember(*a, a->recovery);
    if (!recovery)
        return refuse(a->device + " has no recovery drive");
    Plan plan;
    plan.request = "convert " + a->name + " to RAID 1";
    // A continuous volume has its drive attached already, and its whole plan is the single write
    // below.
    if (recovery->detached) {
        plan.steps.push_back(reAdd(m, *a, recovery->device,
                                   "the recovery drive is attached again and brought up to date"));
        plan.steps.push_back(waitFor(a->device, recovery->device, kCopyFirst));
    }
    // Once neither drive is write-mostly, classify() no longer sees a recovery volume; the bitmap
    // stays in place.
    Step both = write(memberState(m, *a, recovery->device), "-writemostly",
                      "both drives serve reads alike: RAID 1", {member(*a, recovery->device)});
    both.undo = "echo writemostly > " + both.path;
    plan.steps.push_back(both);
    return Planned{plan, ""};
}

Planned planUpdateStart(const Machine& m, const std::string& array) {
    std::string why;
    const MdArray* a = recoveryVolume(m, array, why);
    if (!why.empty())
        return refuse(why);
    if (a->continuous)
        return refuse("the recovery drive of " + a->name + " is updated continuously");
    const MdMember* recovery = anyMember(*a, a->recovery);
    // A drive that is attached already has nothing to be re-added, and a faulty one is not taken
    // back.
    if (!recovery || !recovery->detached || recovery->faulty)
        return refuse(a->name + " has no detached recovery drive to update");
    Plan plan;
    plan.request = "update the recovery drive of " + a->name;
    // The drive keeps its write-mostly mark from its superblock; nothing is written to its
    // state before md has copied (a write right after the re-add can skip the copy).
    plan.steps.push_back(reAdd(m, *a, recovery->device,
                               "the recovery drive is attached again, write-mostly as its "
                               "superblock says: md copies what the bitmap names as changed "
                               "since it was detached"));
    return Planned{plan, ""};
}

Planned planUpdateEnd(const Machine& m, const std::string& array, bool cancel) {
    std::string why;
    // The last argument turns the usual rule round: this plan is refused unless an update is under
    // way.
    const MdArray* a = recoveryVolume(m, array, why, true);
    if (!why.empty())
        return refuse(why);
    // Both drives are looked up among the attached members only, since during an update the
    // recovery drive is back in the array.
    const MdMember* recovery = attachedMember(*a, a->recovery);
    const MdMember* master = attachedMember(*a, a->master);
    if (!recovery || !master)
        return refuse(a->device + " does not have both its drives attached");
    Plan plan;
    plan.request = (cancel ? "cancel the update of " : "end the update of ") + a->name;
    // md removes no member while its copy runs ("Device or resource busy" once the drive is
    // failed): a cancelled copy is stopped first, and md is let go on afterwards.
    if (cancel) {
        // Frozen keeps md from starting the copy again between this step and the removal, which
        // merely interrupting it would not.
        Step freeze = write(syncAction(m, *a), "frozen",
                            "md stops copying to the recovery drive and begins nothing new "
                            "until it is let go on",
                            {member(*a, recovery->device)});
        freeze.undo = "echo idle > " + syncAction(m, *a);
        plan.steps.push_back(freeze);
    }
    // Both cases fail and remove the drive in one call. The InSync check is added only for an
    // update that has ended, because a cancelled one leaves the drive incomplete on purpose.
    Step off = run({kMdadm, device(m, a->device), "--fail", device(m, recovery->device), "--remove",
                    device(m, recovery->device)},
                   cancel ? "the update stops: the recovery drive is detached; the bitmap keeps "
                            "what it still lacks for the next update"
                          : "the recovery drive holds all the data: it is detached again",
                   {member(*a, recovery->device)});
    // Ended, both drives hold all the data; cancelled, the master does (the copy runs from it).
    if (!cancel)
        off.checks.push_back(inSync(*a, recovery->device));
    off.undo = "mdadm " + device(m, a->device) + " --re-add " + device(m, recovery->device);
    plan.steps.push_back(off);
    // This must be the last step: let go on before the removal, md would take up the copy again.
    if (cancel)
        plan.steps.push_back(
            write(syncAction(m, *a), "idle",
                  "md goes on as before: with the recovery drive detached there is nothing "
                  "to copy"));
    return Planned{plan, ""};
}

std::string stepLine(const Step& s) {
    // The wait is told apart first, then the write; whatever is left is a command. With member
    // "sdb1" the line reads "wait until md127 has sdb1 in sync and has no resync or recovery left
    // (md's sysfs)".
    if (s.isWait())
        return "wait until " + s.waitArray +
               (s.waitMember.empty() ? "" : " has " + s.waitMember + " in sync and") +
               " has no resync or recovery left (md's sysfs)";
    if (s.isWrite())
        return "write " + shellQuoted(s.value) + " to " + shellQuoted(s.path);
    return shellLine(s.argv);
}

std::string describe(const Plan& plan) {
    // The request and the reasons contain names taken from the machine, so they pass through
    // shownText() before they are shown; the commands are quoted in stepLine() instead.
    std::string text = "plan: " + rw::text::shownText(plan.request) + "\n";
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const Step& s = plan.steps[i];
        text += "  " + std::to_string(i + 1) + ". " + stepLine(s);
        text += "\n     (" + rw::text::shownText(s.reason) + ")\n";
    }
    return text;
}

nlohmann::ordered_json toJson(const Plan& plan) {
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const Step& s : plan.steps) {
        nlohmann::ordered_json step;
        if (s.isWait()) {
            step["wait"] = s.waitArray;
            if (!s.waitMember.empty())
                step["member"] = s.waitMember;
        } else if (s.isWrite()) {
            step["write"] = s.path;
            step["value"] = s.value;
        } else {
            step["argv"] = s.argv;
        }
        step["reason"] = s.reason;
        if (!s.undo.empty())
            step["undo"] = s.undo;
        steps.push_back(step);
    }
    return nlohmann::ordered_json{{"request", plan.request}, {"steps", steps}};
}

// The sense is that of a failure: an empty optional means the check holds, and a string says why
// it does not. The caller has to pass a Machine read after the earlier steps, as the one the plan
// was made from would only confirm itself.
std::optional<std::string> failedCheck(const Check& c, const Machine& now) {
    switch (c.what) {
    case Check::What::DriveUnchanged: {
        const Drive* d = now.drive(c.drive);
        if (!d)
            return "the drive " + c.drive + " is no longer there";
        if (d->sizeBytes != c.sizeBytes || d->serial != c.serial)
            return "the drive " + c.drive +
                   " is not the one the plan was made for (size or "
                   "serial changed)";
        return std::nullopt;
    }
    case Check::What::DriveFree: {
        const Drive* d = now.drive(c.drive);
        if (!d)
            return "the drive " + c.drive + " is no longer there";
        // Uses the same rules as the planning, so a drive that has been mounted or added to an
        // array in the meantime is refused with the same words.
        if (const std::string why = inUse(*d); !why.empty())
            return "the drive " + c.drive + " is in use: " + why;
        return std::nullopt;
    }
    case Check::What::Member: {
        const MdArray* a = arrayFor(now, c.array);
        if (!a)
            return "the array " + c.array + " is no longer there";
        // A member that is listed but detached does not count, so this check also fails once the
        // drive has been removed.
        for (const MdMember& mm : a->members)
            if (mm.device == c.device && !mm.detached)
                return std::nullopt;
        return c.device + " is not a member of " + c.array;
    }
    case Check::What::InSync: {
        const MdArray* a = arrayFor(now, c.array);
        if (!a)
            return "the array " + c.array + " is no longer there";
        // The member's own flags are not enough: MdArray::inSync() must agree for the whole array,
        // since md may show a re-added drive as in sync before its copy has begun.
        for (const MdMember& mm : a->members)
            if (mm.device == c.device && !mm.detached && !mm.faulty && mm.inSync && mm.recovered &&
                a->inSync())
                return std::nullopt;
        return c.device + " of " + c.array + " does not hold all the array's data yet";
    }
    case Check::What::Partitions: {
        const MdArray* a = arrayFor(now, c.array);
        if (!a)
            return "the array " + c.array + " is not there";
        // More partitions than expected are accepted; with a count of 0 the check asks only that
        // the array is there.
        if (a->partitions.size() < c.count)
            return "the array " + c.array + " shows " + std::to_string(a->partitions.size()) +
                   " of the master's " + std::to_string(c.count) +
                   " partitions: its partition table was not found on it";
        return std::nullopt;
    }
    case Check::What::StaleLink:
        // In this kind of check the device field holds the path of the link and the array field
        // the md device it must lead to. The answer comes from the file system at this moment, not
        // from the arrays in the snapshot.
        if (!staleLink(now, c.device, c.array))
            return c.device + " is not a link to " + c.array + " left by a rename without udevd";
        return std::nullopt;
    case Check::What::ArrayFree: {
        const MdArray* a = arrayFor(now, c.array);
        if (!a)
            return "the array " + c.array + " is no longer there";
        // These are the reasons for which planRename() refuses an array, asked again just before
        // it is stopped or its bitmap is added.
        if (!a->unusable.empty())
            return c.array + " may not be touched: " + a->unusable;
        if (!a->mountPoints.empty())
            return c.array + " is mounted at " + a->mountPoints.front();
        if (a->swap)
            return c.array + " is in use as swap";
        return std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace vexa::lnx
