#include "linux/Runner.h"

#include "linux/MachineReader.h"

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

std::string doneSoFar(const Plan& plan, std::size_t done) {
    if (done == 0)
        return "nothing was changed";
    std::string text = "done before it: ";
    for (std::size_t i = 0; i < done; ++i)
        text += (i ? "; " : "") + std::to_string(i + 1) + ". " + shown(plan.steps[i]);
    return text;
}

int runProgram(const std::vector<std::string>& argv, std::string& output) {
    output.clear();
    const std::string path = findProgram(argv.at(0));
    if (path.empty()) {
        output = argv[0] + " is not installed";
        return -1;
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    char env0[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char env1[] = "LC_ALL=C";
    char* env[] = {env0, env1, nullptr};
    int pipeFds[2];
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
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (output.size() < 4096)
            output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    while (!output.empty() && (output.back() == '\n' || output.back() == ' '))
        output.pop_back();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string writeAttribute(const std::string& path, const std::string& value) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::strerror(errno);
    const ssize_t n = ::write(fd, value.data(), value.size());
    const int error = errno;
    ::close(fd);
    if (n != static_cast<ssize_t>(value.size()))
        return n < 0 ? std::strerror(error) : "short write";
    return {};
}

} // namespace

std::string findProgram(const std::string& name) {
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
        if (!step.checks.empty()) {
            const Machine now = effects.reread();
            for (const Check& check : step.checks)
                if (const auto why = failedCheck(check, now)) {
                    report.ok = false;
                    report.error = which + " was not run: " + *why + "; " + doneSoFar(plan, i);
                    return report;
                }
        }
        std::string failure;
        if (step.isWrite()) {
            failure = effects.write(step.path, step.value);
        } else {
            std::string output;
            const int status = effects.run(step.argv, output);
            if (status != 0)
                failure = (status < 0 ? std::string("could not be started")
                                      : "exited with status " + std::to_string(status)) +
                          (output.empty() ? "" : ": " + output);
        }
        if (!failure.empty()) {
            report.ok = false;
            report.error = which + " failed: " + failure + "; " + doneSoFar(plan, i);
            return report;
        }
        report.stepsDone = i + 1;
    }
    return report;
}

Effects systemEffects(const Settings& settings) {
    Effects e;
    e.reread = [settings] { return readMachine(settings, blkidProbe); };
    e.run = runProgram;
    e.write = writeAttribute;
    return e;
}

} // namespace vexa::lnx
