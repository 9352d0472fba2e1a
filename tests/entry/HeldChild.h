// A child process that does its work, reports one byte to the parent and then holds on until
// the parent lets it go (closes the pipe) or kills it.
#pragma once

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace rw::test {

class HeldChild {
public:
    // What the child runs: `report(c)` sends the parent one byte, `hold()` waits for the parent.
    // The child's exit status is what `body` returns.
    using Body = std::function<int(const std::function<void(char)>& report,
                                   const std::function<void()>& hold)>;

    explicit HeldChild(const Body& body) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const auto report = [&](char c) {
                if (::write(ready[1], &c, 1) != 1)
                    ::_exit(98);
            };
            const auto hold = [&] {
                char dummy = 0;
                while (::read(go[0], &dummy, 1) > 0) {
                }
            };
            ::_exit(body(report, hold));
        }
        ::close(ready[1]);
        ::close(go[0]);
        readyFd_ = ready[0];
        goFd_ = go[1];
    }
    ~HeldChild() {
        if (pid_ > 0)
            kill9();
        if (readyFd_ >= 0)
            ::close(readyFd_);
    }
    HeldChild(const HeldChild&) = delete;
    HeldChild& operator=(const HeldChild&) = delete;

    pid_t pid() const { return pid_; }
    // The byte the child reported, or -1 when it reported none.
    int reported() {
        char c = 0;
        return ::read(readyFd_, &c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
    }
    // Lets the child go on; its exit status, or -1 when it did not exit normally.
    int release() {
        if (goFd_ >= 0)
            ::close(goFd_);
        goFd_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill9() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (goFd_ >= 0)
            ::close(goFd_);
        goFd_ = -1;
    }

private:
    pid_t pid_ = -1;
    int readyFd_ = -1;
    int goFd_ = -1;
};

} // namespace rw::test
