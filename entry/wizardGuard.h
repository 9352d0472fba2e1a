// The guard that keeps a second wizard from opening while one is open anywhere on the machine.
#pragma once

#include "platform/guard/NamedGuard.h"

namespace rw {

// The name of the wizards' guard.
inline constexpr const char* kWizardGuardName = "Global\\RAID_WIZARD_ACTIVE";

// Guard results.
inline constexpr int kWizardOpen = guard::kGuardHeld;                  // another wizard is open
inline constexpr int kWizardOpenElsewhere = guard::kGuardOtherAccount; // ... under another account
inline constexpr int kWizardGuardOwned = guard::kGuardOwned;           // this run may go on

struct WizardGuard {
    int result = kWizardGuardOwned;
    // Held for the whole run when this run owns the guard; empty otherwise (a refused claim
    // keeps no handle, and a guard that could not be made leaves the run unguarded).
    guard::GuardHandle handle;
};

// Claims the guard `name` (kWizardGuardName for the wizards). A null name cannot be claimed:
// the run goes on unguarded.
WizardGuard acquireWizardGuard(const char* name);

} // namespace rw
