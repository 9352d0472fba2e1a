#include "host/qtProgram.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace rw::host {

namespace {

// The folder of the running program, from the kernel (not from argv[0] or the environment).
std::string programFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    const std::string path(buffer.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Beside the program (the build tree), then in the private folder of an installation. Only
// these places: nothing outside the installation decides which program runs.
std::vector<std::string> candidates() {
    const std::string folder = programFolder();
    if (folder.empty())
        return {};
    return {folder + "/" + kQtProgramFile,
            folder + "/" RW_QT_PROGRAM_INSTALL_REL "/" + kQtProgramFile};
}

UiOpening failure(std::string why) {
    UiOpening opening;
    opening.error = std::move(why);
    opening.exitStatus = 1;
    return opening;
}

} // namespace

UiOpening openQtFrontEnd(const UiRequest& request) {
    if (request.argv == nullptr || request.argc == nullptr || *request.argc < 1)
        return failure("the Qt front end needs the program's arguments");
    std::string tried;
    for (const std::string& path : candidates()) {
        if (::access(path.c_str(), X_OK) != 0) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        // Same arguments (argv[0] as the user typed it) and the same environment, in which the
        // command line's settings for the driver library are already set.
        ::execv(path.c_str(), request.argv);
        return failure("the Qt front end " + path + " cannot be started: " + std::strerror(errno));
    }
    return failure("the Qt front end is not installed (looked for " + tried + ")");
}

} // namespace rw::host
