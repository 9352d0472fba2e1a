/*
 * Reads a file through one descriptor that outlives the call: text() opens and classifies it once,
 * later calls poll or reread it, and a failed read drops the descriptor so the next call starts
 * over.
 */
#include "linux/KeptFile.h"

#include "linux/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vexa::lnx {

KeptFile::KeptFile(std::string path) : path_(std::move(path)) {}

KeptFile::~KeptFile() {
    close();
}

void KeptFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    known_ = false;
}

std::optional<std::string> KeptFile::text() {
    if (fd_ < 0) {
        // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the S_ISREG
        // test then turns away.
        fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0)
            return std::nullopt;
        struct stat st {};
        struct statfs fs {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || ::fstatfs(fd_, &fs) != 0) {
            close();
            return std::nullopt;
        }
        const bool proc = fs.f_type == PROC_SUPER_MAGIC;
        if (!proc && fs.f_type != SYSFS_MAGIC) {
            // Not the kernel's: a file that may be replaced, read as it is now.
            close();
            return readWhole(path_);
        }
        const std::string name = baseName(path_);
        tellsChanges_ = proc && (name == "mountinfo" || name == "swaps");
    } else if (tellsChanges_ && known_) {
        pollfd p{fd_, POLLPRI, 0};
        // Only a plain 0 reuses last_; an event or a poll error leads to a fresh read.
        if (::poll(&p, 1, 0) == 0)
            return last_;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        // The offset is the length gathered so far, 0 and then 4096 after a 4096-byte read, so
        // short reads join without gaps.
        const ssize_t n = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close();
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    last_ = text;
    known_ = true;
    return text;
}

} // namespace vexa::lnx
