/*
 * Tells whether a file has changed since a watch was put on it, without reading or stat'ing the
 * file. A change is remembered, so after one, or when the watch could not be set up, unchanged()
 * keeps answering false until a new watch is assigned.
 */
#include "FileWatch.h"

#include <cerrno>
#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>
#include <utility>

namespace vexa::detail {

FileWatch::FileWatch(const std::string& path) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0)
        return;
    // The watch follows the inode, not the path: a file renamed over this one shows up through the
    // old inode's IN_ATTRIB or IN_DELETE_SELF.
    const std::uint32_t events =
        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
    if (::inotify_add_watch(fd_, path.c_str(), events) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileWatch::~FileWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileWatch::FileWatch(FileWatch&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), changed_(other.changed_) {}

FileWatch& FileWatch::operator=(FileWatch&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        changed_ = other.changed_;
    }
    return *this;
}

bool FileWatch::unchanged() {
    if (fd_ < 0 || changed_)
        return false;
    alignas(inotify_event) char events[4096];
    const ssize_t n = ::read(fd_, events, sizeof events);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return true;
    // An event (or a failed read, or a queue overflow) counts as a change.
    changed_ = true;
    return false;
}

} // namespace vexa::detail
