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

// A claim of the guard. One that owns it (result kWizardGuardOwned) also marks a wizard as open
// in this process until it is destroyed: a second claim in the same process is then refused
// (kWizardOpen) even when the run goes on without a guard handle, because the machine-wide guard
// could not be made. A nested call must never reach the wizard record of the open wizard.
class WizardGuard {
public:
    WizardGuard() = default;
    ~WizardGuard() { release(); }
    WizardGuard(WizardGuard&& other) noexcept;
    WizardGuard& operator=(WizardGuard&& other) noexcept;
    WizardGuard(const WizardGuard&) = delete;
    WizardGuard& operator=(const WizardGuard&) = delete;

    // Lets the guard go: closes the handle and ends this process's mark. Idempotent.
    void release();

    int result = kWizardGuardOwned;
    // Held for the whole run when this run owns the guard; empty otherwise (a refused claim
    // keeps no handle, and a guard that could not be made leaves the run unguarded).
    guard::GuardHandle handle;

private:
    friend WizardGuard acquireWizardGuard(const char* name);
    bool marksRun_ = false;
};

// Claims the guard `name` (kWizardGuardName for the wizards). A null name cannot be claimed:
// the run goes on unguarded, marked as open in this process. A guard that cannot be made is
// reported on standard error, once per claim; the run then goes on unguarded.
WizardGuard acquireWizardGuard(const char* name);

// Whether a wizard holds this process's mark (for tests).
bool wizardOpenInProcess();

} // namespace rw
