// What tells, without reading the machine again, whether it may have changed since a read:
//   - <sys>/kernel/uevent_seqnum, the number of the kernel's last device event: a device that
//     comes or goes (a drive, a loop device attached or detached, a partition added, an md
//     array started or stopped) or changes (a new size, a media change, a rescanned table, and
//     with udevd running any drive written to and closed) moves it on;
//   - the whole text of <proc>/self/mountinfo (mounts) and <proc>/swaps (active swap);
//   - <proc>/mdstat without its progress figures: an array's state, level, members and their
//     flags (faulty, write-mostly, spare), its bitmap and which sync runs, not how far it got.
// The files are kept open for the process (KeptFile): a stamp costs a read of the event number
// and of mdstat, and a poll of the mount table and swaps, which are read only when poll says
// they changed.
// While udevd still has events queued (<udev>/../queue exists) its database may be behind the
// kernel: no stamp taken then is complete. Neither is one whose event number or mount table
// cannot be read (a fixture tree without them, say): nothing read under it is reused.
#pragma once

#include "vexa/LinuxMachine.h"

#include <string>

namespace vexa::lnx {

class ChangeStamp {
public:
    // The stamp of the machine now, to be taken before the machine is read.
    static ChangeStamp take(const Settings& settings);

    // True when what was read under this stamp still holds for a machine whose stamp is
    // `now`: both complete and alike.
    bool stillHolds(const ChangeStamp& now) const;
    bool complete() const { return complete_; }

private:
    bool complete_ = false;
    std::string events_, mounts_, swaps_, md_;
};

// <proc>/mdstat with each progress figure left out (see above).
std::string mdStateOf(const std::string& mdstat);

} // namespace vexa::lnx
