// The machine-wide named guard: one holder at a time on the whole machine, across threads,
// processes and accounts, released by the kernel when the holding process ends (crash or kill
// included).
//
// A guard is a Unix stream socket bound to a name in the kernel's abstract socket namespace
// ("\0raidwiz-guard/<name>"); that the name is bound means that the guard is held. The design
// is chosen for what it cannot suffer:
// - The name lives in the kernel only, never in the file system: no file, folder, symbolic
//   link or FIFO that another user makes anywhere can redirect the guard, make it block, or
//   switch it off, and there are no modes or owners to get wrong.
// - Binding is atomic: of any number of claimants exactly one binds the name.
// - The kernel frees the name the moment the socket's last descriptor closes: at the end of
//   the run, and equally when the holder crashes or is killed. Nothing stale is left behind.
// - The socket is close-on-exec, so a program that the holder starts does not inherit it.
// Any account can hold the name while its process lives, as a wizard does or by binding it
// itself: abstract names have no owner. That is inherent in a guard that every account's
// wizard must meet. The holder listens on the socket, so that a refused claimant can ask the
// kernel who holds it (the peer credentials of a connection: account and process) and tell
// its user; the socket never accepts a connection and carries no data.
//
// Abstract names belong to a network namespace: processes in one container share a guard,
// processes in different network namespaces do not.
//
// For tests: RAIDWIZ_GUARD_DIR, when set and not empty, gives the guard a private scope. Its
// value (by custom a private temporary folder's path; nothing is read or made there) is part of
// the bound name, so runs with different values never meet, and runs without it share the one
// machine-wide guard.
#pragma once

#include <string>
#include <string_view>

namespace rw::guard {

// Results of a claim.
inline constexpr int kGuardHeld = 0;         // the guard is held (by this account, or unknown)
inline constexpr int kGuardOtherAccount = 1; // held by, or closed to us by, another account
inline constexpr int kGuardOwned = 2;        // claimed; or it could not be made: run unguarded

// The bound socket of a claim. Closing it releases the guard; it is closed exactly once, by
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
    // Why the guard could not be used, when the result is kGuardOwned without a handle (the run
    // goes on unguarded), or why the system refuses it to this account (kGuardOtherAccount
    // without a holder); empty otherwise.
    std::string problem;
    // Who holds the guard, when it is held and the kernel tells (the credentials of the
    // holder's listening socket, SO_PEERCRED): its account and process id (0 when that process
    // is not visible from here). -1 when not told: the holder takes no connections (it has not
    // started listening yet, its queue is full, or it is no wizard but something that merely
    // bound the name).
    long holderUid = -1;
    long holderPid = 0;
};

// Claims the guard `name`. Result kGuardOwned with a held handle when this claim owns it;
// kGuardOwned without a handle, and a problem, when the guard could not be made; kGuardHeld
// when someone holds it; kGuardOtherAccount when another account holds it, or the system
// denies this account the guard.
GuardClaim claimNamedGuard(std::string_view name);

// The private scope of the guards: $RAIDWIZ_GUARD_DIR when set and not empty, else empty (the
// machine-wide guards).
std::string guardScope();

// The abstract socket name of guard `name` in `scope`, without the leading NUL byte:
// "raidwiz-guard/" then, for a private scope, 16 hexadecimal digits of the scope's hash and
// "/", then the name with every byte other than letters, digits, '-' and '_' written as %XX, so
// that distinct names stay distinct. Empty when the name is empty or too long for a socket
// name.
std::string guardAddress(std::string_view name, std::string_view scope);

} // namespace rw::guard
