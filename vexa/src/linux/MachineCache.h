// The machine read once for the process: every driver object (Vexa), the partition lookup and
// `show` share the last read while its ChangeStamp still holds, and read afresh (keeping the
// new read for the next ones) as soon as it does not. What runs a plan never asks here: before
// each step it reads the real machine itself (Runner).
#pragma once

#include "linux/MachineView.h"
#include "linux/Probe.h"

#include <memory>

namespace vexa::lnx {

class MachineCache {
public:
    // The machine as it is now, for `settings`: the kept read when its stamp still holds and it
    // was made with the same settings, else a fresh read through `prober`.
    static std::shared_ptr<const MachineView> view(const Settings& settings,
                                                   const Prober& prober = blkidProbe);
};

} // namespace vexa::lnx
