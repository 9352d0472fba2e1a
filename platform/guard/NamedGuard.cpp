#include "platform/guard/NamedGuard.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace rw::guard {

namespace {

constexpr std::string_view kPrefix = "raidwiz-guard/";
// Refused claimants that may wait, unaccepted, in the holder's queue; beyond that the holder's
// account is no longer told (the answer is then kGuardHeld, the same message).
constexpr int kBacklog = 16;

bool keptAsIs(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// FNV-1a, 64 bits: a short, fixed-length stand-in for a scope of any length.
std::uint64_t hashOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string errnoText(int err) {
    return std::strerror(err);
}

// The abstract address of `address`: sun_path starts with a NUL byte and the name follows,
// without a terminator; the length counts exactly those bytes.
socklen_t abstractAddress(const std::string& address, sockaddr_un& out) {
    std::memset(&out, 0, sizeof out);
    out.sun_family = AF_UNIX;
    std::memcpy(out.sun_path + 1, address.data(), address.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + address.size());
}

int streamSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// The result for a name that is bound: the holder's account, as the kernel reports it for a
// connection to the holder's socket, tells kGuardOtherAccount from kGuardHeld, and is kept in
// the claim. A holder that cannot be asked (its queue is full, it does not listen yet) counts
// as this account's.
void heldResult(const sockaddr_un& address, socklen_t length, GuardClaim& claim) {
    claim.result = kGuardHeld;
    const int fd = streamSocket();
    if (fd < 0)
        return;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer) {
            claim.holderUid = static_cast<long>(peer.uid);
            claim.holderPid = static_cast<long>(peer.pid);
            if (peer.uid != ::geteuid())
                claim.result = kGuardOtherAccount;
        }
    }
    ::close(fd);
}

} // namespace

GuardHandle& GuardHandle::operator=(GuardHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void GuardHandle::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string guardScope() {
    const char* scope = std::getenv("RAIDWIZ_GUARD_DIR");
    return scope != nullptr ? std::string(scope) : std::string();
}

std::string guardAddress(std::string_view name, std::string_view scope) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (name.empty())
        return {};
    std::string address(kPrefix);
    if (!scope.empty()) {
        const std::uint64_t h = hashOf(scope);
        for (int shift = 60; shift >= 0; shift -= 4)
            address += kHex[(h >> shift) & 0x0F];
        address += '/';
    }
    for (const char c : name) {
        if (keptAsIs(c)) {
            address += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            address += '%';
            address += kHex[byte >> 4];
            address += kHex[byte & 0x0F];
        }
    }
    // sun_path holds the leading NUL and the name.
    if (address.size() + 1 > sizeof(sockaddr_un::sun_path))
        return {};
    return address;
}

GuardClaim claimNamedGuard(std::string_view name) {
    GuardClaim claim;
    const std::string address = guardAddress(name, guardScope());
    if (address.empty()) {
        claim.problem = "the guard's name is empty or too long";
        return claim;
    }
    sockaddr_un bound{};
    const socklen_t length = abstractAddress(address, bound);

    const int fd = streamSocket();
    if (fd < 0) {
        claim.problem = "no socket: " + errnoText(errno);
        return claim;
    }
    GuardHandle handle(fd);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bound), length) == 0) {
        // Listening only lets refused claimants ask who holds the guard; the name is held
        // whether or not it succeeds.
        ::listen(fd, kBacklog);
        claim.handle = std::move(handle);
        return claim;
    }
    const int err = errno;
    if (err == EADDRINUSE) {
        heldResult(bound, length, claim);
        return claim;
    }
    if (err == EACCES || err == EPERM) {
        // The system closes the guard to this account.
        claim.result = kGuardOtherAccount;
        claim.problem = "the system denies this account the guard's name: " + errnoText(err);
        return claim;
    }
    claim.problem = "the guard's name cannot be bound: " + errnoText(err);
    return claim;
}

} // namespace rw::guard
