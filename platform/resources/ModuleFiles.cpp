#include "platform/resources/ModuleFiles.h"

#include "platform/resources/EmbeddedResources.h"
#include "platform/resources/ScriptParser.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

namespace rw::res {

namespace fs = std::filesystem;

namespace {

// No script or image of a module comes near this; anything larger is not one.
constexpr std::uintmax_t kMaxFileSize = 16u * 1024u * 1024u;

std::optional<std::vector<std::uint8_t>> readRegularFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxFileSize)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size()))
        return std::nullopt;
    return bytes;
}

std::string& ownError() {
    static std::string error;
    return error;
}

std::string normalName(const std::string& name) {
    return fs::path(name).lexically_normal().generic_string();
}

const char kMarker = 0; // an address inside this library, for dladdr

} // namespace

std::string absoluteModulePath(const std::string& path) {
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

bool loadScriptFile(const std::string& path, ResourceSet& out, std::string& error) {
    const std::optional<std::vector<std::uint8_t>> bytes = readRegularFile(path);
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
    return parseResourceScript(text, path, reader, out, error);
}

std::string libraryFilePath() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(&kMarker, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 && map &&
        map->l_name && map->l_name[0] != '\0')
        return absoluteModulePath(map->l_name);
    // The main program's own entry has no name: this code is linked into the program.
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

bool linkedIntoProgram() {
    Dl_info info{};
    link_map* map = nullptr;
    // The main program's own entry in the link map has no name.
    return dladdr1(&kMarker, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
           map != nullptr && (map->l_name == nullptr || map->l_name[0] == '\0');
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
                if (normalName(f.name) == wanted)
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
    return std::make_unique<Module>(libraryFilePath(), std::move(resources));
}

const std::string& ownModuleError() {
    ownModule();
    return ownError();
}

} // namespace rw::res
