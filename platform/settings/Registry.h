// The registry of the platform, kept in two settings files in the .reg text form
// (RegistryFile.h): the local-machine root in $RAIDWIZ_SYSCONFDIR/raidwiz/registry.reg
// (default: the configured CMAKE_INSTALL_FULL_SYSCONFDIR, /etc for a /usr build) and the
// current-user root in $XDG_CONFIG_HOME/raidwiz/registry.reg (default
// ~/.config). Keys are opened for reading only; the files are read when a key is opened.
// Results are the platform's error codes.
#pragma once

#include "platform/settings/RegistryFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rw::settings {

enum class Root { LocalMachine, CurrentUser };

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_DATA = 13;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr long ERROR_MORE_DATA = 234;

inline constexpr std::uint32_t KEY_READ = 0x20019;
// The two registry views. A settings file holds one view, which both names reach.
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
inline constexpr std::uint32_t KEY_WOW64_32KEY = 0x0200;

// The settings file of `root`; empty when no folder can be found for it.
std::string registryFilePath(Root root);

// An open key: the values it held when it was opened.
class RegistryKey {
public:
    explicit RegistryKey(RegistryFile::Values values) : values_(std::move(values)) {}

    // As the platform's value query: with `data` null, stores the value's byte length in
    // `size`; otherwise copies the value when `*size` is large enough (else ERROR_MORE_DATA)
    // and stores the bytes copied. `type` (may be null) receives the value's type. A missing
    // value is ERROR_FILE_NOT_FOUND, a value line that could not be read ERROR_INVALID_DATA.
    long queryValue(const std::string& name, std::uint32_t* type, std::uint8_t* data,
                    std::uint32_t* size) const;

private:
    RegistryFile::Values values_;
};

// Opens `subKey` below `root` with `access` (read access, optionally with a view bit; other
// rights are refused with ERROR_ACCESS_DENIED). A missing file or key is
// ERROR_FILE_NOT_FOUND; a file that exists but cannot be read, ERROR_ACCESS_DENIED.
long openKey(Root root, const std::string& subKey, std::uint32_t access,
             std::unique_ptr<RegistryKey>& key);

} // namespace rw::settings
