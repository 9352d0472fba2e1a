// Reading one registry value, as the string loader reads its LocaleDebug setting.
#pragma once

#include "platform/settings/Registry.h"

#include <cstdint>

namespace rw {

using RegistryRoot = settings::Root;

// The access bit that asks for the 64-bit registry view. The settings files hold a single view
// and there is no system version to read, so none is asked for: 0.
std::uint32_t registryViewFlag();

// Reads value `valueName` of key `subKey` below `root`. `size` is in/out: the capacity of `data`
// in bytes in, the bytes stored out (with `data` null: the value's length). `type` (may be
// null) receives the value's type. Returns 0 on success, else the platform's error code:
// 2 for a missing key or value, 234 when `data` is too small, 122 when no scratch block can be
// had, 87 for a missing `size`.
long readRegistryValue(RegistryRoot root, const char* subKey, const char* valueName,
                       std::uint32_t* type, void* data, std::uint32_t* size);

} // namespace rw
