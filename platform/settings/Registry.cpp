/*
 * Answers registry reads from one text file per root. openKey checks the access mask, locates the
 * file through registryFilePath, parses it whole and hands back a RegistryKey with a copy of one
 * key's values. queryValue then answers from that copy and touches no file, so later edits to the
 * file show up only after another openKey.
 */
#include "platform/settings/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace rw::settings {

namespace {

// Far larger than any settings file; a larger one is not read.
constexpr std::uintmax_t kMaxFileSize = 1024u * 1024u;

// A variable set to an empty text counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? std::string(entry->pw_dir) : std::string();
}

#ifdef RW_SYSCONFDIR
const char* const kSysconfDir = RW_SYSCONFDIR; // the installation's (CMAKE_INSTALL_SYSCONFDIR)
#else
const char* const kSysconfDir = "/etc";
#endif

// Each prefix ends in a backslash, so what remains after parse strips it starts at the first key
// name.
std::vector<std::string> rootPrefixes(Root root) {
    if (root == Root::LocalMachine)
        return {"HKEY_LOCAL_MACHINE\\", "HKLM\\"};
    return {"HKEY_CURRENT_USER\\", "HKCU\\"};
}

} // namespace

std::string registryFilePath(Root root) {
    if (root == Root::LocalMachine)
        return envOr("RAIDWIZ_SYSCONFDIR", kSysconfDir) + "/raidwiz/registry.reg";
    // XDG_CONFIG_HOME counts only when it is an absolute path.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/raidwiz/registry.reg";
    // With no home folder the path stays empty, which openKey reports as ERROR_FILE_NOT_FOUND.
    const std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config/raidwiz/registry.reg";
}

long RegistryKey::queryValue(const std::string& name, std::uint32_t* type, std::uint8_t* data,
                             std::uint32_t* size) const {
    const auto it = values_.find(RegistryFile::normalName(name));
    if (it == values_.end())
        return ERROR_FILE_NOT_FOUND;
    const RegistryValue& value = it->second;
    if (!value.valid)
        return ERROR_INVALID_DATA;
    // Set before the size checks, so the caller learns the type even when the result is
    // ERROR_MORE_DATA.
    if (type)
        *type = value.type;
    const auto length = static_cast<std::uint32_t>(value.data.size());
    if (!data) {
        if (size)
            *size = length;
        return ERROR_SUCCESS;
    }
    if (!size)
        return ERROR_INVALID_PARAMETER;
    // Nothing is copied when the buffer is short: a 4-byte value with *size 3 sets *size to 4, and
    // the caller can retry with that much room.
    if (*size < length) {
        *size = length;
        return ERROR_MORE_DATA;
    }
    if (length > 0)
        std::memcpy(data, value.data.data(), length);
    *size = length;
    return ERROR_SUCCESS;
}

long openKey(Root root, const std::string& subKey, std::uint32_t access,
             std::unique_ptr<RegistryKey>& key) {
    // Cleared first, so every failure below leaves the caller with a null key.
    key.reset();
    if ((access & ~(KEY_READ | KEY_WOW64_64KEY | KEY_WOW64_32KEY)) != 0)
        return ERROR_ACCESS_DENIED;
    const std::string path = registryFilePath(root);
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return ERROR_FILE_NOT_FOUND;
    if (!std::filesystem::is_regular_file(status))
        return ERROR_ACCESS_DENIED;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    // Checked before reading, to bound the memory used; a file of exactly 1 MiB still passes.
    if (ec || fileSize > kMaxFileSize)
        return ERROR_ACCESS_DENIED;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ERROR_ACCESS_DENIED;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad())
        return ERROR_ACCESS_DENIED;
    const RegistryFile file = RegistryFile::parse(text.str(), rootPrefixes(root));
    const RegistryFile::Values* values = file.findKey(subKey);
    if (!values)
        return ERROR_FILE_NOT_FOUND;
    // The key gets its own copy because `values` points into `file`, which ends with this
    // function.
    key = std::make_unique<RegistryKey>(*values);
    return ERROR_SUCCESS;
}

} // namespace rw::settings
