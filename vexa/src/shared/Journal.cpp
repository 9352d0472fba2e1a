#include "shared/Journal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace vexa::detail {

void appendJournal(const nlohmann::ordered_json& line) {
    const char* path = std::getenv("VEXA_JOURNAL");
    if (!path || !*path)
        return;
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    // One write of the whole line to a file opened for appending: lines of several processes
    // never interleave.
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    const int err = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok) {
        static std::mutex m;
        static std::set<std::string> told;
        std::lock_guard guard(m);
        if (told.insert(path).second)
            std::fprintf(stderr, "vexa: cannot write the journal %s: %s\n", path,
                         std::strerror(err));
    }
}

} // namespace vexa::detail
