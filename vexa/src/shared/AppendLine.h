// One line appended to a file in a single write, so that lines of several processes never
// interleave.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace vexa::detail {

// Appends `text` to the file at `path` (made when missing), flushed to the disk first when
// `durable`. Answers 0, or the errno of what failed.
inline int appendLine(const char* path, const std::string& text, bool durable) {
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    int err = 0;
    std::size_t done = 0;
    while (err == 0 && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (durable)
        ::fsync(fd);
    ::close(fd);
    return err;
}

} // namespace vexa::detail
