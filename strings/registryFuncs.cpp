/*
 * Reads a registry value in two queries, one for its length and one that fetches the bytes into a
 * scratch block, with the capacity check between them so that a buffer too small is refused before
 * it is touched.
 */
#include "strings/registryFuncs.h"

#include <cstring>
#include <memory>
#include <new>

namespace rw {

std::uint32_t registryViewFlag() {
    return 0;
}

long readRegistryValue(RegistryRoot root, const char* subKey, const char* valueName,
                       std::uint32_t* type, void* data, std::uint32_t* size) {
    if (!subKey || !valueName)
        return settings::ERROR_INVALID_PARAMETER;
    if (data && !size)
        return settings::ERROR_INVALID_PARAMETER;
    std::unique_ptr<settings::RegistryKey> key;
    long result = settings::openKey(root, subKey, settings::KEY_READ | registryViewFlag(), key);
    if (result != settings::ERROR_SUCCESS)
        result = settings::openKey(root, subKey, settings::KEY_READ, key);
    if (result != settings::ERROR_SUCCESS)
        return result;

    // The value's type and length, without its data.
    std::uint32_t length = 0;
    const long query = key->queryValue(valueName, type, nullptr, &length);
    // `length` starts at 0, so a failed query that leaves it alone passes this test and reports
    // its own code below. On this path `*size` keeps the caller's capacity.
    if (data && *size < length) {
        result = settings::ERROR_MORE_DATA;
    } else if (query != settings::ERROR_SUCCESS) {
        result = query;
    } else if (!data) {
        if (size)
            *size = length;
        result = settings::ERROR_SUCCESS;
    } else {
        std::memset(data, 0, *size);
        // The extra byte keeps the block non-empty for a value of length 0; a 4-byte value gets 5.
        std::unique_ptr<std::uint8_t[]> scratch(new (std::nothrow) std::uint8_t[length + 1]());
        if (!scratch) {
            result = settings::ERROR_INSUFFICIENT_BUFFER;
        } else {
            std::uint32_t stored = length + 1;
            result = key->queryValue(valueName, type, scratch.get(), &stored);
            if (result == settings::ERROR_SUCCESS) {
                // Bytes past the stored ones stay zero, so a caller that takes four little-endian
                // bytes from a 1-byte value 01 gets 1.
                std::memset(data, 0, *size);
                std::memcpy(data, scratch.get(), stored);
                *size = stored;
            }
        }
    }
    return result; // the key closes as it goes out of scope
}

} // namespace rw
