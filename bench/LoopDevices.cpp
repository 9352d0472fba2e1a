/*
 * Builds partitioned disk images, attaches them as loop devices by running system tools, and takes
 * them down again. It keeps two records of what is attached: a per-object list of names that
 * callers read, and process-wide fixed arrays that the cleanup uses. attach fills both, and the
 * static detachAll works from the arrays alone, so an exit handler or a signal handler can call it
 * without an object. Tools therefore run in two ways: one captures output for error messages and
 * may allocate memory, the other is kept to calls a signal handler may make.
 */
#include "LoopDevices.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rw::bench {

namespace {

namespace fs = std::filesystem;

constexpr int kMostDevices = 256;
// Room for 63 characters and the terminating null, ample for names such as /dev/loop12 or
// /usr/sbin/losetup.
constexpr std::size_t kPathRoom = 64;

// What the cleanup needs, prepared when a device is attached so that a signal handler can
// detach it with fork, execve and waitpid alone.
struct Detach {
    char device[kPathRoom];
};
Detach detaching[kMostDevices];
// Number of filled slots in detaching. It is atomic because a signal handler reads and resets it
// too.
std::atomic<int> attachedCount{0};
char partxPath[kPathRoom], losetupPath[kPathRoom];
// An environment with no entries, so that the cleanup's execve need not touch environ.
char* const emptyEnvironment[] = {nullptr};

// Searches fixed folders and ignores PATH. The first executable match wins, and an empty string
// means none was found. The full path matters because neither execve nor posix_spawn searches for
// a program.
std::string findTool(const std::string& name) {
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const std::string path = folder + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// Runs `path` with `args` (async-signal-safe), its output discarded; its exit status.
int runQuietly(const char* path, const char* const* args) {
    // Gives -1 when the fork fails or the child is killed by a signal, and 127 when the tool
    // cannot be executed. Callers need only compare with 0.
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::execve(path, const_cast<char* const*>(args), emptyEnvironment);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Cleans up first, then restores the default action and raises the same signal again, so that the
// process still ends by that signal and its parent can see so.
void onSignal(int signal) {
    LoopDevices::detachAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Runs a tool, standard input from `input` (or /dev/null), its output kept in `output`;
// true on status 0.
bool run(const std::vector<std::string>& argv, std::string& output, const std::string& input = "") {
    output.clear();
    const std::string path = findTool(argv.at(0));
    if (path.empty()) {
        output = argv[0] + " is not installed";
        return false;
    }
    // posix_spawn takes pointers to mutable characters, hence the copy. The pointers stay valid
    // because args is not changed after they are taken.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    int pipeFds[2];
    // Close-on-exec keeps the original pipe ends out of the child. The copies that dup2 makes on
    // standard output and error lack the flag and survive the exec.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        output = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO,
                                     input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t child = 0;
    const int failed =
        ::posix_spawn(&child, path.c_str(), &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (failed != 0) {
        ::close(pipeFds[0]);
        output = std::strerror(failed);
        return false;
    }
    char buffer[512];
    // Reads to end of file before waiting, since a child blocked on a full pipe would not exit.
    // End of file can come only because the parent has closed its own write end above.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // losetup --show prints a line such as "/dev/loop7\n". Trimmed, it serves directly as a device
    // path.
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Fills the slot before raising the count, so that detachAll does not meet an unfilled one. The
// caller must have checked that the count is below kMostDevices.
void remember(const std::string& device) {
    const int at = attachedCount.load();
    std::snprintf(detaching[at].device, kPathRoom, "%s", device.c_str());
    attachedCount.store(at + 1);
}

} // namespace

std::string LoopDevices::unavailableReason() {
    if (::geteuid() != 0)
        return "needs root to attach loop devices";
    for (const char* tool : {"losetup", "partx", "sfdisk", "mkfs.ext4", "lsblk", "truncate"})
        if (findTool(tool).empty())
            return std::string(tool) + " is not installed (tools/install-deps.sh)";
    if (::access("/dev/loop-control", W_OK) != 0)
        return "this kernel has no loop devices (/dev/loop-control)";
    return {};
}

bool LoopDevices::attach(int count, const std::string& folder, std::string& problem) {
    // Looked up now, before any handler is installed, because detachAll cannot search for tools
    // inside a signal handler.
    std::snprintf(partxPath, kPathRoom, "%s", findTool("partx").c_str());
    std::snprintf(losetupPath, kPathRoom, "%s", findTool("losetup").c_str());
    // A static initialiser runs once per process, so further attach calls do not register the
    // cleanup again. Both hooks are needed: a process killed by a signal does not run its atexit
    // functions.
    static const bool installed = [] {
        std::atexit(detachAll);
        for (const int s : {SIGINT, SIGTERM, SIGHUP})
            std::signal(s, onSignal);
        return true;
    }();
    (void)installed;
    const std::string table = folder + "/table";
    // An sfdisk script, fed to sfdisk as standard input below: a GPT label and one Linux partition
    // with default start and size, which fills the image.
    std::ofstream(table) << "label: gpt\n,,L\n";
    std::string output;
    for (int i = 0; i < count; ++i) {
        if (attachedCount.load() >= kMostDevices) {
            problem = "too many loop devices";
            detachAll();
            return false;
        }
        const std::string image = folder + "/drive" + std::to_string(i) + ".img";
        if (!run({"truncate", "-s", "64M", image}, output) ||
            !run({"sfdisk", "-q", image}, output, table)) {
            problem = image + ": " + output;
            detachAll();
            return false;
        }
        // The signals wait while a device is attached and not yet remembered.
        sigset_t blocked, old;
        // Without the block, a signal between losetup's success and remember would leave a device
        // that detachAll does not know of. The child inherits the mask, so Ctrl-C does not cut
        // losetup short either.
        sigemptyset(&blocked);
        for (const int s : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&blocked, s);
        ::sigprocmask(SIG_BLOCK, &blocked, &old);
        const bool attached = run({"losetup", "--find", "--show", image}, output);
        if (attached)
            remember(output);
        ::sigprocmask(SIG_SETMASK, &old, nullptr);
        if (!attached) {
            problem = "losetup: " + output;
            detachAll();
            return false;
        }
        const std::string device = output;
        devices_.push_back(device);
        std::string stale;
        // Removes partition entries the kernel may already hold for this device, which could make
        // the add below fail. Having none to remove is fine, so the result is ignored.
        run({"partx", "-d", device}, stale);
        // Drives 0, 6, 12 and so on get a file system: 8 of 48. The partition node must exist
        // first, so mkfs.ext4 runs after partx -a.
        if (!run({"partx", "-a", device}, output) ||
            (i % 6 == 0 && !run({"mkfs.ext4", "-q", "-E", "nodiscard", "-L",
                                 "data" + std::to_string(i), device + "p1"},
                                output))) {
            problem = device + ": " + output;
            detachAll();
            return false;
        }
    }
    return true;
}

void LoopDevices::detachAll() {
    // Taking the count and zeroing it in one step makes a later call, such as the one at exit,
    // find nothing to do. With 3 attached, i runs 2, 1, 0, newest first. Partitions are removed
    // before their device is detached.
    for (int i = attachedCount.exchange(0) - 1; i >= 0; --i) {
        const char* partx[] = {partxPath, "-d", detaching[i].device, nullptr};
        runQuietly(partxPath, partx);
        const char* losetup[] = {losetupPath, "-d", detaching[i].device, nullptr};
        if (runQuietly(losetupPath, losetup) != 0) {
            // Plain write is allowed in a signal handler, unlike stdio or streams. The length
            // leaves out the terminating null.
            constexpr char kFailed[] = "rw_process_bench: could not detach a loop device\n";
            (void)!::write(STDERR_FILENO, kFailed, sizeof kFailed - 1);
        }
    }
}

bool LoopDevices::sysfsOfFirst(int count, const std::string& root, std::string& problem) const {
    std::error_code error;
    fs::create_directories(root + "/block", error);
    if (!error)
        fs::create_directory_symlink("/sys/kernel", root + "/kernel", error);
    // A count above the number of attached devices links just those there are and is no error. The
    // first failure ends the loop and is kept in error; an existing link of the same name is such
    // a failure, so root should be a fresh folder.
    for (std::size_t i = 0; i < static_cast<std::size_t>(count) && i < devices_.size() && !error;
         ++i) {
        const std::string name = fs::path(devices_[i]).filename().string();
        fs::create_directory_symlink("/sys/block/" + name, root + "/block/" + name, error);
    }
    if (error)
        problem = root + ": " + error.message();
    return !error;
}

} // namespace rw::bench
