// Where the machine file is, and the process-wide parsed copy of it. A file is parsed once
// and kept while a watch on it (set up before its text was read, or right after this process
// wrote it) has seen no change, without even a stat; without a working watch, until its
// identity (device, inode, size, modification and change times) changes;
// writers take an advisory lock on "<file>.lock", re-read the file under it, and replace the
// file atomically (temporary file in the same folder, fsync, rename, fsync of the folder).
#pragma once

#include "simulated/Machine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vexa::detail {

// Error codes of the library (any non-zero value is a failure to callers).
inline constexpr _Error kErrMachine = 1;   // the machine file cannot be used
inline constexpr _Error kErrArgument = 2;  // a null or mis-sized argument, an unknown code
inline constexpr _Error kErrNoObject = 3;  // the handle names no object of the right kind
inline constexpr _Error kErrRefused = 4;   // the machine's rules refuse the action
inline constexpr _Error kErrReadFault = 5; // a fault switch makes the read or list fail
inline constexpr _Error kErrSave = 6;      // the machine file could not be written

struct Snapshot {
    std::string path;
    std::shared_ptr<const Machine> machine; // null when the file cannot be used
    std::string problem;                    // why, when it cannot
};
using SnapshotPtr = std::shared_ptr<const Snapshot>;

// VEXA_MACHINE, else $XDG_STATE_HOME/raidwiz/machine.json (~/.local/state/...).
std::string machinePath();
bool machinePathIsDefault();

// The machine in use. The default file is created from the sample machine when missing.
// With `report`, a problem is written to standard error, once per process for each file state.
SnapshotPtr currentSnapshot(bool report);

// A change computed under the writers' lock from the freshest machine: returns 0 after
// editing `doc` (the machine's own document, lent to the change) to the machine wanted, or an
// error code, in which case nothing is written. A change that returns an error must not have
// edited `doc`: it checks everything first.
// The change also lists in `edited` the disks whose fields it changed (see Edited).
using Change = std::function<_Error(const Machine& current, Document& doc, Edited& edited)>;

// Runs `change` and saves its result. `after` receives the snapshot in force afterwards.
_Error updateMachine(const Change& change, SnapshotPtr& after);

// Why this thread's last updateMachine failed, in the words of its line on standard error
// (a machine that cannot be used: see Snapshot::problem), and forgets it. Empty when it
// succeeded, when the change itself refused (the machine's rules say nothing), and after a
// take.
std::string takeUpdateFailure();

// Replaces the machine file, whatever it holds, with the sample machine.
bool writeSampleMachine(std::string& error);

// How many times this process has read and parsed a machine file.
std::uint64_t machineFileReads();
// How many times this process has read a machine file's text.
std::uint64_t machineFileTextReads();
// How many times this process has stat'ed a machine file.
std::uint64_t machineFileStats();

} // namespace vexa::detail
