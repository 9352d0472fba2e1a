// The machine-wide named guard: one holder at a time on the whole machine, across threads,
// processes and accounts, released by the kernel when the holding process ends (crash or kill
// included).
//
// A guard is a lock file in a world-writable, sticky runtime folder ($RAIDWIZ_GUARD_DIR, else
// /tmp/raidwiz-guard), named after the guard's name, held with an exclusive flock() on an open
// file description of its own. Every claim opens the file afresh, so a second claim in the same
// process, even on the same thread, conflicts with the first one. The file itself is never
// removed: removing it would let two claimants lock two different files of the same name.
#pragma once

#include <string>
#include <string_view>

namespace rw::guard {

// Results of a claim.
inline constexpr int kGuardHeld = 0;         // the guard is held (by this account, or unknown)
inline constexpr int kGuardOtherAccount = 1; // held by, or closed to us by, another account
inline constexpr int kGuardOwned = 2;        // claimed; or it could not be made: run unguarded

// The open lock file of a claim. Closing it releases the guard; it is closed exactly once, by
// close() or by the destructor, whichever comes first.
class GuardHandle {
public:
    GuardHandle() = default;
    explicit GuardHandle(int fd) : fd_(fd) {}
    ~GuardHandle() { close(); }
    GuardHandle(GuardHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    GuardHandle& operator=(GuardHandle&& other) noexcept;
    GuardHandle(const GuardHandle&) = delete;
    GuardHandle& operator=(const GuardHandle&) = delete;

    bool held() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close();

private:
    int fd_ = -1;
};

struct GuardClaim {
    int result = kGuardOwned;
    GuardHandle handle; // held only when this claim owns the guard
};

// Claims the guard `name`. Result kGuardOwned with a held handle when this claim owns it;
// kGuardOwned without a handle when the guard could not be made (no usable folder or file);
// kGuardHeld when someone holds it; kGuardOtherAccount when another account holds it, or when
// its file exists but this account may not open it.
GuardClaim claimNamedGuard(std::string_view name);

// The folder of the lock files: $RAIDWIZ_GUARD_DIR when set and not empty, else
// /tmp/raidwiz-guard.
std::string guardFolder();

// The lock file's name for a guard name: letters, digits, '-' and '_' are kept, every other
// byte becomes %XX, so that no name reaches outside the folder and distinct names stay
// distinct; ".lock" is appended. Empty when the name is empty or too long for a file name.
std::string guardFileName(std::string_view name);

} // namespace rw::guard
