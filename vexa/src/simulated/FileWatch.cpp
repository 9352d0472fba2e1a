#include "simulated/FileWatch.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/inotify.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace vexa::detail {

namespace {

constexpr std::uint32_t kEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;

// The process's one inotify instance and what it has reported. Closing an instance makes the
// kernel retire its watches, and a close that follows another soon waits for a whole grace
// period of the kernel's (15 to 25 ms on this kind of machine): with an instance per watch,
// every run that saved a change paid that at exit. So the instance is opened once and closed
// by the kernel when the process ends; each FileWatch is a watch descriptor on it.
struct Watches {
    struct Watch {
        std::uint64_t events = 0; // events read for this descriptor
        int users = 0;            // FileWatch objects on it
    };
    std::mutex mutex;
    int fd = -2; // -2: not opened yet; -1: cannot be opened
    std::unordered_map<int, Watch> byDescriptor;
    std::uint64_t overflows = 0; // the queue overflowed or could not be read: all changed
};

// Never destroyed: FileWatch objects held by other statics (the driver's cache) go after it at
// exit. It lives in static storage, so nothing is left unreachable.
Watches& watches() {
    alignas(Watches) static unsigned char storage[sizeof(Watches)];
    static Watches* const instance = new (storage) Watches;
    return *instance;
}

// Counts every queued event against its watch descriptor. Called with the mutex held.
void drain(Watches& w) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(w.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            ++w.overflows;
            return;
        }
        std::size_t at = 0;
        while (at + sizeof(inotify_event) <= static_cast<std::size_t>(n)) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if ((event.mask & IN_Q_OVERFLOW) != 0)
                ++w.overflows;
            else if (const auto it = w.byDescriptor.find(event.wd); it != w.byDescriptor.end())
                ++it->second.events;
            at += sizeof(inotify_event) + event.len;
        }
    }
}

} // namespace

FileWatch::FileWatch(const std::string& path) {
    Watches& w = watches();
    std::lock_guard lock(w.mutex);
    if (w.fd == -2)
        w.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w.fd < 0)
        return;
    // What is queued so far happened before this watch began.
    drain(w);
    const int wd = ::inotify_add_watch(w.fd, path.c_str(), kEvents);
    if (wd < 0)
        return;
    // The same file watched again shares its descriptor with the earlier watches.
    Watches::Watch& watch = w.byDescriptor[wd];
    ++watch.users;
    wd_ = wd;
    events_ = watch.events;
    overflows_ = w.overflows;
}

FileWatch::~FileWatch() {
    if (wd_ < 0)
        return;
    Watches& w = watches();
    std::lock_guard lock(w.mutex);
    const auto it = w.byDescriptor.find(wd_);
    if (it != w.byDescriptor.end() && --it->second.users == 0) {
        w.byDescriptor.erase(it);
        ::inotify_rm_watch(w.fd, wd_);
    }
}

FileWatch::FileWatch(FileWatch&& other) noexcept
    : wd_(std::exchange(other.wd_, -1)), events_(other.events_), overflows_(other.overflows_),
      changed_(other.changed_) {}

FileWatch& FileWatch::operator=(FileWatch&& other) noexcept {
    if (this != &other) {
        FileWatch old(std::move(*this));
        wd_ = std::exchange(other.wd_, -1);
        events_ = other.events_;
        overflows_ = other.overflows_;
        changed_ = other.changed_;
    }
    return *this;
}

bool FileWatch::unchanged() {
    if (wd_ < 0 || changed_)
        return false;
    Watches& w = watches();
    std::lock_guard lock(w.mutex);
    drain(w);
    const auto it = w.byDescriptor.find(wd_);
    // An event for the file, a lost event, or a watch the kernel dropped counts as a change.
    if (it == w.byDescriptor.end() || it->second.events != events_ || w.overflows != overflows_) {
        changed_ = true;
        return false;
    }
    return true;
}

} // namespace vexa::detail
