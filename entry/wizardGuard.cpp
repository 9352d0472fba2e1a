#include "entry/wizardGuard.h"

#include <atomic>
#include <cstdio>
#include <pwd.h>
#include <string>
#include <utility>
#include <vector>

namespace rw {

namespace {

// Whether a wizard of this process is open. Set and cleared only by the claim that owns it.
std::atomic<bool> openInProcess{false};

// "account 65534 (nobody)": the account the kernel names, with its name when it has one.
std::string accountText(long uid) {
    std::string text = "account " + std::to_string(uid);
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr)
        text += std::string(" (") + found->pw_name + ")";
    return text;
}

// Who holds the machine-wide guard, for the person whose wizard it refuses: the message box
// says text 154 only, this line on standard error says who to ask (or which process to end).
void reportHolder(const guard::GuardClaim& claim) {
    if (!claim.problem.empty()) {
        std::fprintf(stderr, "RaidWizTando: %s\n", claim.problem.c_str());
        return;
    }
    if (claim.holderUid < 0) {
        std::fprintf(stderr, "RaidWizTando: the one-wizard guard is held by a process that does "
                             "not say which (it takes no connections)\n");
        return;
    }
    const std::string process =
        claim.holderPid > 0 ? "process " + std::to_string(claim.holderPid) + " of " : "";
    std::fprintf(stderr, "RaidWizTando: the one-wizard guard is held by %s%s\n", process.c_str(),
                 accountText(claim.holderUid).c_str());
}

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
        reportHolder(claim);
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
