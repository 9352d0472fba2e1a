#include "entry/wizardGuard.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace rw {

namespace {

// Whether a wizard of this process is open. Set and cleared only by the claim that owns it.
std::atomic<bool> openInProcess{false};

} // namespace

WizardGuard::WizardGuard(WizardGuard&& other) noexcept
    : result(other.result), handle(std::move(other.handle)), marksRun_(other.marksRun_) {
    other.marksRun_ = false;
}

WizardGuard& WizardGuard::operator=(WizardGuard&& other) noexcept {
    if (this != &other) {
        release();
        result = other.result;
        handle = std::move(other.handle);
        marksRun_ = other.marksRun_;
        other.marksRun_ = false;
    }
    return *this;
}

void WizardGuard::release() {
    handle.close();
    if (marksRun_)
        openInProcess.store(false);
    marksRun_ = false;
}

WizardGuard acquireWizardGuard(const char* name) {
    WizardGuard guard;
    bool expected = false;
    if (!openInProcess.compare_exchange_strong(expected, true)) {
        guard.result = kWizardOpen;
        return guard;
    }
    guard.marksRun_ = true;
    if (name == nullptr)
        return guard;
    guard::GuardClaim claim = guard::claimNamedGuard(name);
    guard.result = claim.result;
    guard.handle = std::move(claim.handle);
    if (claim.result != kWizardGuardOwned) {
        // Refused: the mark belongs to the run that is open elsewhere, not to this call.
        guard.release();
        guard.result = claim.result;
        return guard;
    }
    if (!guard.handle.held())
        std::fprintf(stderr,
                     "RaidWizTando: the one-wizard guard cannot be used (%s); this wizard runs "
                     "without it\n",
                     claim.problem.c_str());
    return guard;
}

bool wizardOpenInProcess() {
    return openInProcess.load();
}

} // namespace rw
