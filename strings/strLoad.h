// Loads the wizard's texts by id from a resource module; while it lives, its module is the
// process's current resource module. With LocaleDebug set, every text is decorated with its id
// and the name of the module it came from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rw::res {
class Module;
}

class StringLoader {
public:
    explicit StringLoader(rw::res::Module* module);
    ~StringLoader();
    StringLoader(const StringLoader&) = delete;
    StringLoader& operator=(const StringLoader&) = delete;

    // Text `id` from `module` (or `fallbackModule` when built without one), owned by the loader
    // and valid until it is destroyed; null when the id has no text or memory ran out.
    const char* load(int id, rw::res::Module* fallbackModule = nullptr);
    // Text `id` into a caller's buffer of `capacity` characters; returns the characters
    // written, 0 when the id has no text.
    int loadInto(rw::res::Module* module, int id, char* buffer, int capacity);

private:
    // Every text handed out, each in the buffer it was loaded into.
    std::vector<std::unique_ptr<char[]>> texts;
    rw::res::Module* savedModule = nullptr;
    rw::res::Module* module = nullptr;
};

namespace rw {

// The process-wide LocaleDebug setting as the loaders read it (0 until the first loader).
std::uint32_t localeDebugSetting();
// For tests: forget the setting, so that the next loader reads the registry again.
void resetLocaleDebugForTests();

} // namespace rw
