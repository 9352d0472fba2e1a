#include "host/qtPlugin.h"

#include "frontends/session/QtPlugin.h"

#include <climits>
#include <dlfcn.h>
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

// Beside the program (the build tree), then in the library folder of an installation. Only
// these places: nothing outside the installation decides which code runs.
std::vector<std::string> candidates() {
    const std::string folder = programFolder();
    if (folder.empty())
        return {};
    return {folder + "/" + frontend::kQtPluginFile,
            folder + "/" RW_QT_PLUGIN_INSTALL_REL "/" + frontend::kQtPluginFile};
}

struct Module {
    frontend::QtPluginOpenFunction open = nullptr;
    std::string error;
};

// Loaded once and kept until the process ends: the sessions it opens live in its code.
const Module& module() {
    static const Module loaded = [] {
        Module m;
        std::string tried;
        for (const std::string& path : candidates()) {
            if (::access(path.c_str(), F_OK) != 0) {
                tried += (tried.empty() ? "" : ", ") + path;
                continue;
            }
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* why = ::dlerror();
                m.error = "the Qt front end cannot be loaded: " +
                          std::string(why != nullptr ? why : path);
                return m;
            }
            auto abi = reinterpret_cast<frontend::QtPluginAbiFunction>(
                ::dlsym(handle, frontend::kQtPluginAbiSymbol));
            auto open = reinterpret_cast<frontend::QtPluginOpenFunction>(
                ::dlsym(handle, frontend::kQtPluginOpenSymbol));
            if (abi == nullptr || open == nullptr || abi() != frontend::kQtPluginAbi) {
                m.error = "the Qt front end " + path + " does not belong to this raidwiz";
                return m;
            }
            m.open = open;
            return m;
        }
        m.error = "the Qt front end is not installed (looked for " + tried + ")";
        return m;
    }();
    return loaded;
}

} // namespace

UiOpening openQtPlugin(const UiRequest& request) {
    const Module& m = module();
    UiOpening opening;
    if (m.open == nullptr) {
        opening.error = m.error;
        opening.exitStatus = 1;
        return opening;
    }
    m.open(&request, &opening);
    if (!opening.session && opening.error.empty()) {
        opening.error = "the Qt front end did not start";
        opening.exitStatus = 1;
    }
    return opening;
}

} // namespace rw::host
