/*
 * Wraps the POSIX calls for reading files, folders and links. Failure shows in the return value:
 * no text, an empty list, false, or for canonical the path as given. The two text readers differ
 * in when they stop: readAll goes on to the end of the file or its limit, readAttribute ends at
 * the first short read.
 */
#include "linux/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa::lnx {

std::optional<std::string> readAll(const std::string& path, std::size_t limit) {
    // O_NONBLOCK keeps the open from waiting, as it would on a FIFO without a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Checks the open descriptor rather than the path, so the file tested is the one read.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    while (text.size() < limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Reads come in blocks of up to 4096 bytes and can overshoot: with a limit of 100, a 5000 byte
    // file may yield 4096 bytes, cut here to 100.
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting gives callers a stable one.
    std::sort(names.begin(), names.end());
    return names;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat does not follow links, so a dangling link exists here, whereas isFolder follows them.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> linkTarget(const std::string& path) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (n < 0)
        return std::nullopt;
    // readlink adds no terminating zero, so the length must come from n.
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string canonical(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

std::optional<std::string> readAttribute(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // A short read saves a further call to find the end. A text of exactly 4096 bytes needs a
        // second read, which returns 0 and ends the loop.
        if (static_cast<std::size_t>(n) < sizeof buffer || text.size() >= 65536)
            break;
    }
    ::close(fd);
    if (text.size() > 65536)
        text.resize(65536);
    constexpr const char* kBlank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlank);
    // A blank file gives an empty string, distinct from nullopt for an unreadable one.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

} // namespace vexa::lnx
