// A change to the Linux machine as data: the exact mdadm argument vectors (run with execve, no
// shell) and sysfs writes, in order, each with its reason and with what must still hold of the
// machine right before it runs. Built, shown, journalled and tested as data; run by Runner.
#pragma once

#include "vexa/LinuxMachine.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vexa::lnx {

struct Check {
    enum class What {
        DriveUnchanged, // the drive is there with the same size and serial
        DriveFree,      // neither it nor a partition of it is mounted, swap or an md member
        Member,         // `device` is an attached member of the array named `array`
        ArrayFree,      // the array (md device `array`) is not mounted and not swap
        InSync,         // `device` is an attached member of `array` that holds all its data
                        // (in sync, no resync or recovery of the array under way or pending)
        Partitions,     // the array `array` (md device, or the name of a new one) shows at
                        // least `count` partitions
        StaleLink,      // `device` is a symbolic link to the md device `array` and no udevd
                        // manages the device nodes (its control socket is absent)
    };
    What what;
    std::string drive;  // DriveUnchanged, DriveFree
    std::string device; // Member
    std::string array;  // Member, ArrayFree: the md device ("md0")
    std::uint64_t sizeBytes = 0;
    std::string serial;
    std::uint32_t count = 0; // Partitions
};

// One step: a command, a sysfs write, or a wait until an array holds all its data on its
// attached members (md's resync or recovery has ended: `mdadm --wait` answers 1 without
// waiting when md has not begun yet, so the runner watches sysfs itself).
struct Step {
    std::vector<std::string> argv; // a command; argv[0] is the program's name
    std::string path;              // or a sysfs write of `value` to `path`
    std::string value;
    std::string waitArray;  // or a wait for this md device ("md127") or new array's name
    std::string waitMember; // and, when given, until this member of it is in sync
    std::string reason;
    std::vector<Check> checks; // must hold before the step runs
    std::vector<Check> after;  // must hold once it has run: a step that can fail silently
    std::string undo;          // how to reverse the step by hand, for people; may be empty

    bool isWait() const { return !waitArray.empty(); }
    bool isWrite() const { return argv.empty() && !isWait(); }
    bool isCommand() const { return !argv.empty(); }
};

struct Plan {
    std::string request; // what it carries out, e.g. "create recovery volume Backup"
    std::vector<Step> steps;
};

// A plan, or why there is none (the machine is not as the request needs).
struct Planned {
    std::optional<Plan> plan;
    std::string refusal;
};

// The room md keeps at the end of each member (superblock 1.0, internal bitmap): the array's
// data stops this far before the smaller member's end, rounded down to 64 KiB.
inline constexpr std::uint64_t kTailReserveBytes = 1024 * 1024;
// The bytes of a recovery volume over these two drives (0 when they are too small).
std::uint64_t usableBytes(const Drive& master, const Drive& recovery);

// Why a drive cannot go into a new array (in an array, mounted, swap, held, unreadable), or
// empty when it is free.
std::string whyInUse(const Drive& drive);

// The names md takes for an array here: 1 to 16 bytes of ASCII letters, digits, '_', '-' and
// '.', not starting with '-' or '.'.
bool nameFollowsRules(const std::string& name);

Planned planCreate(const Machine& m, const std::string& master, const std::string& recovery,
                   const std::string& name, bool continuous);
Planned planRename(const Machine& m, const std::string& array, const std::string& name);
Planned planSwap(const Machine& m, const std::string& array);
Planned planSwitchPolicy(const Machine& m, const std::string& array);
Planned planToRecovery(const Machine& m, const std::string& array, const std::string& master,
                       bool continuous);
Planned planToRaid1(const Machine& m, const std::string& array);
// The update of an on-request volume's recovery drive: attached again (md copies what the
// bitmap names), then, once it holds all the data or when the update is cancelled, detached.
Planned planUpdateStart(const Machine& m, const std::string& array);
Planned planUpdateEnd(const Machine& m, const std::string& array, bool cancel);
// The end of an update that can no longer end (`why`: the recovery drive turned faulty, md
// copies nothing): the steps of a cancel, which leave the recovery drive detached as before.
Planned planUpdateFailed(const Machine& m, const std::string& array, const std::string& why);

// A step as one line: its arguments as a shell reads them (ShellWords.h), or "write VALUE to
// PATH" with both quoted so.
std::string stepLine(const Step& step);
// The plan for people: one numbered line per step (stepLine) with its reason below; no
// control character from outside reaches it.
std::string describe(const Plan& plan);
nlohmann::ordered_json toJson(const Plan& plan);

// Why the check does not hold on `now`, or nullopt when it does.
std::optional<std::string> failedCheck(const Check& check, const Machine& now);

} // namespace vexa::lnx
