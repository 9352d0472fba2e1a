#include "platform/guard/NamedGuard.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>

namespace rw::guard {

namespace {

constexpr const char* kDefaultFolder = "/tmp/raidwiz-guard";
// Room for the encoded name and ".lock" well inside the file-name limit of any file system.
constexpr std::size_t kMaxFileName = 200;

bool keptAsIs(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// Opens the folder of the lock files, making it when it is missing. Every account must be able
// to add its lock file there and none may remove another's: a folder made here gets mode 1777,
// whatever the umask. A folder that exists is used as it is. -1 when there is no folder.
int openFolder(const std::string& path) {
    const bool made = ::mkdir(path.c_str(), 01777) == 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && made)
        ::fchmod(fd, 01777);
    return fd;
}

enum class OpenOutcome { Opened, Forbidden, Failed };

struct OpenedFile {
    OpenOutcome outcome = OpenOutcome::Failed;
    int fd = -1;
};

// Opens the lock file, making it when it is missing. A file made by another account can be
// opened for reading only, which is enough for flock(). Never follows a symbolic link, never
// blocks on a FIFO put in its place (the caller checks that it got a regular file).
OpenedFile openLockFile(int folder, const std::string& file) {
    constexpr int kCommon = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    // Another process may make or (when it owns the folder) remove the file between our calls;
    // a few rounds settle that.
    for (int round = 0; round < 8; ++round) {
        int fd = ::openat(folder, file.c_str(), O_RDWR | kCommon);
        if (fd >= 0)
            return {OpenOutcome::Opened, fd};
        if (errno == EACCES || errno == EPERM) {
            fd = ::openat(folder, file.c_str(), O_RDONLY | kCommon);
            if (fd >= 0)
                return {OpenOutcome::Opened, fd};
            if (errno == EACCES || errno == EPERM)
                return {OpenOutcome::Forbidden, -1};
            if (errno != ENOENT)
                return {OpenOutcome::Failed, -1};
        } else if (errno != ENOENT) {
            return {OpenOutcome::Failed, -1};
        }
        fd = ::openat(folder, file.c_str(), O_RDWR | O_CREAT | O_EXCL | kCommon, 0644);
        if (fd >= 0) {
            // Readable by every account whatever the umask, so that it never locks them out.
            ::fchmod(fd, 0644);
            return {OpenOutcome::Opened, fd};
        }
        if (errno != EEXIST)
            return {OpenOutcome::Failed, -1};
    }
    return {OpenOutcome::Failed, -1};
}

// The account of the process that holds the flock() on the file (dev, ino), as the kernel's
// lock table tells; -1 when it cannot be told.
long holderAccount(dev_t dev, ino_t ino) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "3: FLOCK  ADVISORY  WRITE 4711 00:1f:12345 0 EOF"; a waiter has "->" before FLOCK.
        std::istringstream fields(line);
        std::string number, type, advisory, access, id;
        long pid = 0;
        if (!(fields >> number >> type >> advisory >> access >> pid >> id) || type != "FLOCK")
            continue;
        unsigned int major = 0, minor = 0;
        unsigned long long inode = 0;
        char colon1 = 0, colon2 = 0;
        std::istringstream idFields(id);
        idFields >> std::hex >> major >> colon1 >> minor >> colon2 >> std::dec >> inode;
        if (!idFields || colon1 != ':' || colon2 != ':')
            continue;
        if (major != ::major(dev) || minor != ::minor(dev) || inode != ino)
            continue;
        if (pid <= 0)
            return -1;
        if (pid == static_cast<long>(::getpid()))
            return static_cast<long>(::geteuid());
        struct stat process {};
        const std::string dir = "/proc/" + std::to_string(pid);
        if (::stat(dir.c_str(), &process) != 0)
            return -1;
        return static_cast<long>(process.st_uid);
    }
    return -1;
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

std::string guardFolder() {
    const char* dir = std::getenv("RAIDWIZ_GUARD_DIR");
    return dir != nullptr && *dir != '\0' ? std::string(dir) : std::string(kDefaultFolder);
}

std::string guardFileName(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string file;
    for (const char c : name) {
        if (keptAsIs(c)) {
            file += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            file += '%';
            file += kHex[byte >> 4];
            file += kHex[byte & 0x0F];
        }
    }
    if (file.empty() || file.size() > kMaxFileName)
        return {};
    return file + ".lock";
}

GuardClaim claimNamedGuard(std::string_view name) {
    GuardClaim claim;
    const std::string file = guardFileName(name);
    if (file.empty())
        return claim;
    const int folder = openFolder(guardFolder());
    if (folder < 0)
        return claim;
    const OpenedFile opened = openLockFile(folder, file);
    ::close(folder);
    if (opened.outcome == OpenOutcome::Forbidden) {
        claim.result = kGuardOtherAccount;
        return claim;
    }
    if (opened.outcome != OpenOutcome::Opened)
        return claim;
    GuardHandle handle(opened.fd);
    struct stat info {};
    if (::fstat(handle.fd(), &info) != 0 || !S_ISREG(info.st_mode))
        return claim;
    int locked = -1;
    do {
        locked = ::flock(handle.fd(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        claim.handle = std::move(handle);
        return claim;
    }
    if (errno != EWOULDBLOCK)
        return claim;
    const long holder = holderAccount(info.st_dev, info.st_ino);
    claim.result =
        holder >= 0 && holder != static_cast<long>(::geteuid()) ? kGuardOtherAccount : kGuardHeld;
    return claim;
}

} // namespace rw::guard
