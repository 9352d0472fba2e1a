#include "frontends/terminal/HeldStandardError.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rw::terminal {

namespace {

// The real standard error while it is held, and the file that holds what is written meanwhile
// (-1 for both while nothing is held). Read by a signal handler, so plain values.
volatile std::sig_atomic_t gRealError = -1;
volatile std::sig_atomic_t gHeld = -1;

bool sameTerminal(int a, int b) {
    if (::isatty(a) != 1 || ::isatty(b) != 1)
        return false;
    struct stat sa {
    }, sb{};
    if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0)
        return false;
    return S_ISCHR(sa.st_mode) && S_ISCHR(sb.st_mode) && sa.st_rdev == sb.st_rdev;
}

// An unlinked file of the temporary folder, open for reading and writing and closed on exec
// (standard error, made from it with dup2, stays open in what the process starts).
int temporaryFile() {
    const char* env = std::getenv("TMPDIR");
    const std::string folder = env != nullptr && *env == '/' ? env : "/tmp";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without O_TMPFILE: a named file, unlinked at once.
    std::string name = folder + "/raidwiz-stderr-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

void writeAll(int fd, const char* data, ssize_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, data, static_cast<std::size_t>(n));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return; // the terminal is gone: nothing more can be shown
        data += done;
        n -= done;
    }
}

} // namespace

HeldStandardError::HeldStandardError(int screenFd) {
    if (gHeld >= 0 || !sameTerminal(screenFd, STDERR_FILENO))
        return;
    const int held = temporaryFile();
    if (held < 0)
        return;
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (real < 0) {
        ::close(held);
        return;
    }
    // What the streams still buffer goes to the terminal before the screen is drawn.
    std::clog.flush();
    std::cerr.flush();
    std::fflush(stderr);
    if (::dup2(held, STDERR_FILENO) < 0) {
        ::close(real);
        ::close(held);
        return;
    }
    gRealError = real;
    gHeld = held;
}

HeldStandardError::~HeldStandardError() {
    release();
}

bool HeldStandardError::holding() {
    return gHeld >= 0;
}

void HeldStandardError::release() {
    if (gHeld < 0)
        return;
    std::clog.flush();
    std::cerr.flush();
    std::fflush(stderr);
    // A signal that ends the process while the text is being written back would find half
    // of it written; the signals wait until it is all out.
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    releaseInHaste();
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void HeldStandardError::releaseInHaste() {
    const int held = gHeld;
    const int real = gRealError;
    if (held < 0 || real < 0)
        return;
    gHeld = -1;
    gRealError = -1;
    const int savedErrno = errno;
    ::dup2(real, STDERR_FILENO);
    ::close(real);
    // Read by position: standard error and what the process started share the file's offset.
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(held, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        writeAll(STDERR_FILENO, buffer, n);
        at += n;
    }
    ::close(held);
    errno = savedErrno;
}

} // namespace rw::terminal
