#include "strings/strLoad.h"

#include "platform/resources/Module.h"
#include "strings/registryFuncs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

using rw::res::Module;

// Process-wide: read once, at the first construction of a loader.
std::uint32_t localeDebug = 0;
bool localeDebugRead = false;

constexpr const char* kSettingsKey = "SOFTWARE\\Zentar\\Zentar Corvane Console";
constexpr const char* kLocaleDebugValue = "LocaleDebug";
constexpr std::uint32_t kRegistryBufferSize = 260;
constexpr int kPathRoom = 261;
constexpr int kCapacityStep = 10;

void readLocaleDebug() {
    unsigned char data[kRegistryBufferSize] = {};
    std::uint32_t size = sizeof data;
    std::uint32_t type = 0;
    long result = rw::readRegistryValue(rw::RegistryRoot::LocalMachine, kSettingsKey,
                                        kLocaleDebugValue, &type, data, &size);
    if (result == rw::settings::ERROR_FILE_NOT_FOUND) {
        std::memset(data, 0, sizeof data);
        size = sizeof data;
        result = rw::readRegistryValue(rw::RegistryRoot::CurrentUser, kSettingsKey,
                                       kLocaleDebugValue, &type, data, &size);
        if (result == rw::settings::ERROR_FILE_NOT_FOUND) {
            localeDebug = 0;
            return;
        }
    }
    // The first four bytes as a little-endian number, whatever the value's type.
    if (result == rw::settings::ERROR_SUCCESS)
        localeDebug =
            static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
            static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

// Decorates `text` in place as "[text (#id,file)]", keeping at most `capacity` bytes, and
// returns the length of the result. Without a text, returns the length the decoration of a
// single space would have: the room the decoration needs.
int decorate(char* text, int capacity, const Module* module, int id) {
    std::string name = module ? module->fileName() : std::string();
    if (name.empty())
        name = "ERROR";
    const char* body = text ? text : " ";
    if (!text) {
        const int length = std::snprintf(nullptr, 0, "[%s (#%d,%s)]", body, id, name.c_str());
        return length < 0 ? 0 : length;
    }
    if (capacity <= 0)
        return 0;
    // Callers decorate only texts whose decorated form fits `capacity`, so the scratch block
    // never cuts it; snprintf keeps it within the block whatever happens.
    const std::size_t scratchSize =
        static_cast<std::size_t>(capacity) + static_cast<std::size_t>(kPathRoom);
    const std::unique_ptr<char[]> scratch(new (std::nothrow) char[scratchSize]());
    if (!scratch)
        return static_cast<int>(std::strlen(text));
    std::snprintf(scratch.get(), scratchSize, "[%s (#%d,%s)]", body, id, name.c_str());
    std::memcpy(text, scratch.get(), static_cast<std::size_t>(capacity));
    text[capacity - 1] = '\0';
    return static_cast<int>(std::strlen(text));
}

int decorationRoom(const Module* module, int id) {
    return localeDebug ? decorate(nullptr, 0, module, id) : 0;
}

} // namespace

namespace rw {

std::uint32_t localeDebugSetting() {
    return localeDebug;
}

void resetLocaleDebugForTests() {
    localeDebug = 0;
    localeDebugRead = false;
}

} // namespace rw

StringLoader::StringLoader(rw::res::Module* moduleToUse) {
    if (moduleToUse) {
        savedModule = rw::res::currentResourceModule();
        module = moduleToUse;
        rw::res::setCurrentResourceModule(moduleToUse);
    }
    if (!localeDebugRead) {
        localeDebugRead = true;
        readLocaleDebug();
    }
}

StringLoader::~StringLoader() {
    texts.clear();
    if (savedModule)
        rw::res::setCurrentResourceModule(savedModule);
    savedModule = nullptr;
    module = nullptr;
}

const char* StringLoader::load(int id, rw::res::Module* fallbackModule) {
    rw::res::Module* from = module ? module : fallbackModule;
    if (!from)
        return nullptr;
    const int room = decorationRoom(from, id);

    // Buffers of 10, 20, 30, ... characters until the text fits with ten to spare and, when
    // decorated, with its decoration and terminator. The buffer that holds it is kept.
    std::unique_ptr<char[]> buffer;
    int capacity = 0;
    int n = 0;
    for (capacity = kCapacityStep;; capacity += kCapacityStep) {
        buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(capacity)]());
        if (!buffer)
            return nullptr;
        n = from->loadString(id, buffer.get(), capacity);
        if (n < capacity - kCapacityStep && room + n < capacity)
            break;
    }
    if (n == 0)
        return nullptr;
    if (localeDebug)
        decorate(buffer.get(), capacity, from, id);
    try {
        texts.push_back(std::move(buffer));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return texts.back().get();
}

int StringLoader::loadInto(rw::res::Module* from, int id, char* buffer, int capacity) {
    if (!from || !buffer || capacity <= 0)
        return 0;
    const int n = from->loadString(id, buffer, capacity);
    if (n > 0 && localeDebug && decorationRoom(from, id) + n < capacity)
        return decorate(buffer, capacity, from, id);
    return n;
}
