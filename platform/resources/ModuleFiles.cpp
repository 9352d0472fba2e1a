#include "platform/resources/ModuleFiles.h"

#include "platform/resources/EmbeddedResources.h"
#include "platform/resources/ScriptParser.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace rw::res {

namespace fs = std::filesystem;

namespace {

// No script or image of a module comes near this; anything larger is not one.
constexpr std::uintmax_t kMaxFileSize = 16u * 1024u * 1024u;

// A regular file's bytes, read with one open and as few reads as its size needs. Anything that
// is not a regular file (a folder, a pipe, a device) is refused before it is opened.
std::optional<std::vector<std::uint8_t>> readRegularFile(const char* path) {
    struct stat before {};
    if (::stat(path, &before) != 0 || !S_ISREG(before.st_mode) ||
        static_cast<std::uintmax_t>(before.st_size) > kMaxFileSize)
        return std::nullopt;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    std::optional<std::vector<std::uint8_t>> result;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        static_cast<std::uintmax_t>(opened.st_size) <= kMaxFileSize) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(opened.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (done == bytes.size())
            result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

std::optional<std::vector<std::uint8_t>> readRegularFile(const fs::path& path) {
    return readRegularFile(path.c_str());
}

// The absolute path of an existing file with every symbolic link resolved, as the kernel names
// the file it opened: one open, one readlink and one close, instead of a lookup per component.
// `openError` receives the open's errno when the file cannot be opened, 0 otherwise.
std::optional<std::string> resolvedPathOfOpenFile(const std::string& path, int flags,
                                                  int& openError) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC | flags);
    openError = fd < 0 ? errno : 0;
    if (fd < 0)
        return std::nullopt;
    char link[32];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    ::close(fd);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target || target[0] != '/')
        return std::nullopt;
    const std::string_view resolved(target, static_cast<std::size_t>(n));
    // A file removed after it was opened is named with this mark; the slow way decides then.
    constexpr std::string_view kDeleted = " (deleted)";
    if (resolved.size() >= kDeleted.size() &&
        resolved.substr(resolved.size() - kDeleted.size()) == kDeleted)
        return std::nullopt;
    return std::string(resolved);
}

std::string& ownError() {
    static std::string error;
    return error;
}

std::string normalName(const std::string& name) {
    return fs::path(name).lexically_normal().generic_string();
}

// A file that is not there, named by a plain name in a folder that is (a satellite that is not
// installed): the folder resolved, the name after it, as weakly_canonical gives it.
std::optional<std::string> resolvedPathOfMissingFile(const std::string& path) {
    // A bare name stays as it is written (weakly_canonical keeps it relative): the slow way.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string name = path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    int openError = 0;
    const std::optional<std::string> folder =
        resolvedPathOfOpenFile(parent, O_DIRECTORY, openError);
    if (!folder)
        return std::nullopt;
    return *folder == "/" ? "/" + name : *folder + "/" + name;
}

const char kMarker = 0; // an address inside this library, for dladdr

} // namespace

std::string absoluteModulePath(const std::string& path) {
    int openError = 0;
    if (std::optional<std::string> resolved = resolvedPathOfOpenFile(path, 0, openError))
        return std::move(*resolved);
    if (openError == ENOENT) {
        if (std::optional<std::string> resolved = resolvedPathOfMissingFile(path))
            return std::move(*resolved);
    }
    std::error_code ec;
    fs::path result = fs::weakly_canonical(fs::path(path), ec);
    if (ec) {
        result = fs::absolute(fs::path(path), ec);
        if (ec)
            return path;
        result = result.lexically_normal();
    }
    return result.string();
}

bool loadScriptFile(const std::string& path, ResourceSet& out, std::string& error,
                    const ParseKeep& keep) {
    const std::optional<std::vector<std::uint8_t>> bytes = readRegularFile(path.c_str());
    if (!bytes) {
        error = path + ": expected a readable resource script";
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    const ResourceFileReader reader = [&folder](const std::string& name) {
        const fs::path p(name);
        return readRegularFile(p.is_absolute() ? p : folder / p);
    };
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return parseResourceScript(text, path, reader, out, error, keep);
}

namespace {

// The file name the dynamic loader has for the object that holds this code; nothing when it is
// the main program (its own entry in the link map has no name).
const char* loadedObjectName() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(&kMarker, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 && map &&
        map->l_name && map->l_name[0] != '\0')
        return map->l_name;
    return nullptr;
}

} // namespace

std::string libraryFilePath() {
    if (const char* name = loadedObjectName())
        return absoluteModulePath(name);
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

bool linkedIntoProgram() {
    return loadedObjectName() == nullptr;
}

std::unique_ptr<Module> makeOwnModule() {
    ResourceSet resources;
    if (embedded::fileCount > 0) {
        const embedded::File& script = embedded::files[0];
        const ResourceFileReader reader =
            [](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
            const std::string wanted = normalName(name);
            for (std::size_t i = 1; i < embedded::fileCount; ++i) {
                const embedded::File& f = embedded::files[i];
                // Names written as the script names them need no normalising to compare.
                if (name == f.name || normalName(f.name) == wanted)
                    return std::vector<std::uint8_t>(f.data, f.data + f.size);
            }
            return std::nullopt;
        };
        const std::string_view text(reinterpret_cast<const char*>(script.data), script.size);
        if (!parseResourceScript(text, script.name, reader, resources, ownError())) {
            // A built-in script that does not parse is a defect of the build; say so once.
            std::fprintf(stderr, "RaidWizTando: built-in resources: %s\n", ownError().c_str());
        }
    }
#ifdef RW_OWN_LIBRARY_FILE
    // Linked into a program, the resources are still the wizard library's: transcripts and
    // decorated texts name the library's file, as they do when it is loaded from it.
    if (linkedIntoProgram())
        return std::make_unique<Module>(ownModulePath(), std::move(resources), RW_OWN_LIBRARY_FILE);
#endif
    return std::make_unique<Module>(ownModulePath(), std::move(resources));
}

const std::string& ownModuleError() {
    ownModule();
    return ownError();
}

} // namespace rw::res
