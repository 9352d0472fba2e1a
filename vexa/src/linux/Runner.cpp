/*
 * Carries out a plan step by step and stops at the first failure. runPlan reaches the machine only
 * through Effects: a fresh read for the checks, then the run, write or wait, then another read for
 * the checks after it. systemEffects fills these with the functions here. reread, run and write
 * have to be set when a step needs them, while wait, began and ended may be left empty.
 */
#include "linux/Runner.h"

#include "linux/Files.h"
#include "linux/MachineReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vexa::lnx {

namespace {

std::string shown(const Step& s) {
    return stepLine(s);
}

// `done` is a count, not an index: 2 lists steps 1 and 2.
std::string doneSoFar(const Plan& plan, std::size_t done) {
    if (done == 0)
        return "nothing was changed";
    std::string text = "done before it: ";
    for (std::size_t i = 0; i < done; ++i)
        text += (i ? "; " : "") + std::to_string(i + 1) + ". " + shown(plan.steps[i]);
    return text;
}

// Returns the program's exit status, or -1 with the reason in `output` when it is not found or the
// pipe or fork fails. A failed execve shows as status 127 from the child. An empty argv makes
// at(0) throw.
int runProgram(const std::vector<std::string>& argv, std::string& output) {
    output.clear();
    const std::string path = findProgram(argv.at(0));
    if (path.empty()) {
        output = argv[0] + " is not installed";
        return -1;
    }
    // The pointers borrow the strings of argv, which stay alive through the call. The list is
    // built before the fork so that the child has nothing to allocate.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The caller's environment is not passed on; LC_ALL=C keeps the program's messages
    // untranslated.
    char env0[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char env1[] = "LC_ALL=C";
    char* env[] = {env0, env1, nullptr};
    int pipeFds[2];
    // Both ends close on exec, but the copies dup2 makes on 1 and 2 do not carry the flag, so the
    // program keeps just those.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        output = std::strerror(errno);
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        output = std::strerror(errno);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return -1;
    }
    // The child makes only direct system calls, and leaves with _exit so that it does not flush
    // buffers or run exit handlers inherited from the parent.
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (devNull >= 0)
            ::dup2(devNull, 0);
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::execve(path.c_str(), args.data(), env);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[1024];
    // End of file comes only when no write end is open, which is why the parent closed its own
    // first.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Reading goes on past the limit, as the program would otherwise block on a full pipe. The
        // size is tested before appending, so at most 4095 + 1024 = 5119 bytes are kept.
        if (output.size() < 4096)
            output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    // A program killed by a signal gets the shell's number for it: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string writeAttribute(const std::string& path, const std::string& value) {
    // Without O_CREAT a path that does not exist is an error, and O_NOFOLLOW refuses one whose
    // last part is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::strerror(errno);
    const ssize_t n = ::write(fd, value.data(), value.size());
    // Saved at once because close may change errno.
    const int error = errno;
    ::close(fd);
    if (n != static_cast<ssize_t>(value.size()))
        return n < 0 ? std::strerror(error) : "short write";
    return {};
}

} // namespace

std::string findProgram(const std::string& name) {
    // A name with a slash is refused, so a program can only come from the four folders, tried in
    // this order.
    if (name.empty() || name.find('/') != std::string::npos)
        return {};
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        const std::string path = folder + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

RunReport runPlan(const Plan& plan, const Effects& effects) {
    RunReport report;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const Step& step = plan.steps[i];
        const std::string which = "step " + std::to_string(i + 1) + " of " +
                                  std::to_string(plan.steps.size()) + " (" + shown(step) + ")";
        // For a step that did not succeed: i is the number of steps before it, so doneSoFar leaves
        // the step itself out.
        auto stop = [&](const std::string& error) {
            report.ok = false;
            report.error = error + "; " + doneSoFar(plan, i);
            if (effects.ended)
                effects.ended(i, error);
            return report;
        };
        if (effects.began)
            effects.began(i);
        if (!step.checks.empty()) {
            // Earlier steps may have changed the machine, so it is read anew; one read serves all
            // checks of this step.
            const Machine now = effects.reread();
            for (const Check& check : step.checks)
                if (const auto why = failedCheck(check, now))
                    return stop(which + " was not run: " + *why);
        }
        std::string failure;
        if (step.isWait()) {
            failure = effects.wait ? effects.wait(step.waitArray, step.waitMember)
                                   : "no way to wait here";
        } else if (step.isWrite()) {
            failure = effects.write(step.path, step.value);
        } else {
            std::string output;
            const int status = effects.run(step.argv, output);
            // Only a status below 0 means the program never ran; any other nonzero one is its own
            // exit.
            if (status != 0)
                failure = (status < 0 ? std::string("could not be started")
                                      : "exited with status " + std::to_string(status)) +
                          (output.empty() ? "" : ": " + output);
        }
        if (!failure.empty())
            return stop(which + " failed: " + failure);
        if (!step.after.empty()) {
            const Machine now = effects.reread();
            for (const Check& check : step.after)
                if (const auto why = failedCheck(check, now)) {
                    // It ran: it counts as done, and what it did not do is the failure.
                    report.stepsDone = i + 1;
                    report.ok = false;
                    report.error = which + " ran, but " + *why + "; " + doneSoFar(plan, i + 1);
                    if (effects.ended)
                        effects.ended(i, which + " ran, but " + *why);
                    return report;
                }
        }
        report.stepsDone = i + 1;
        if (effects.ended)
            effects.ended(i, "");
    }
    return report;
}

std::string waitForArray(const Settings& settings, const std::string& array,
                         const std::string& member, int pollMs, int stallMs) {
    // A new array is named: its device is the target of mdadm's link.
    std::string md = array;
    // "md127" is found in sysfs and kept; a name such as "data" is resolved through
    // <devRoot>/md/data to the device behind it. This happens once, before the polling.
    if (!isFolder(settings.sysRoot + "/block/" + md + "/md"))
        md = baseName(canonical(settings.devRoot + "/md/" + array));
    int idleMs = 0, missingMs = 0;
    for (;;) {
        const std::vector<MdArray> arrays = readArrays(settings.sysRoot);
        const MdArray* a = nullptr;
        for (const MdArray& candidate : arrays)
            if (candidate.device == md)
                a = &candidate;
        if (!a)
            return "the array " + array + " is not there";
        const MdMember* m = nullptr;
        for (const MdMember& candidate : a->members)
            if (candidate.device == member)
                m = &candidate;
        if (!member.empty() && m && m->faulty)
            return member + " became faulty";
        // Without a member only the array's own sync counts; with one, it must also be in sync and
        // recovered.
        const bool memberReady = member.empty() || (m && m->inSync && m->recovered);
        if (memberReady && a->inSync())
            return {};
        // md takes a moment to begin a recovery after a re-add; a member that is not there at
        // all for long was not added.
        missingMs = !member.empty() && !m ? missingMs + pollMs : 0;
        // Counts rounds in a row without the member and starts over once it is seen: at 500 ms a
        // round, the 20th reaches 10000.
        if (missingMs >= std::min(10000, stallMs))
            return member + " is not a member of " + md;
        // Goes back to 0 while md is syncing, so a long recovery is never cut off; by default 120
        // idle rounds in a row reach the 60000 limit.
        idleMs = a->syncing() ? 0 : idleMs + pollMs;
        if (idleMs >= stallMs)
            return "md began no resync or recovery of " + md + " (array state " + a->arrayState +
                   ")";
        ::usleep(static_cast<useconds_t>(pollMs) * 1000);
    }
}

Effects systemEffects(const Settings& settings) {
    Effects e;
    // Settings are captured by value, so the effects can outlive the reference passed in.
    e.reread = [settings] { return readMachine(settings, blkidProbe); };
    e.run = runProgram;
    e.write = writeAttribute;
    e.wait = [settings](const std::string& array, const std::string& member) {
        return waitForArray(settings, array, member);
    };
    return e;
}

} // namespace vexa::lnx
