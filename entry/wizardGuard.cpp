#include "entry/wizardGuard.h"

#include <utility>

namespace rw {

WizardGuard acquireWizardGuard(const char* name) {
    WizardGuard guard;
    if (name == nullptr)
        return guard;
    guard::GuardClaim claim = guard::claimNamedGuard(name);
    guard.result = claim.result;
    guard.handle = std::move(claim.handle);
    return guard;
}

} // namespace rw
