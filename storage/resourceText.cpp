/*
 * Loads texts through the wizard record's loader when there is one, else through a temporary
 * loader, and returns them as strings of their own.
 */
#include "storage/resourceText.h"

#include "entry/WizardData.h"
#include "platform/resources/Module.h"
#include "strings/strLoad.h"

#include <vector>

namespace rw {

namespace {

res::Module* recordModule() {
    // A record without a module falls back to the current resource module.
    res::Module* module = wizardRecord()->resourceModule;
    return module != nullptr ? module : res::currentResourceModule();
}

} // namespace

std::string resourceText(int id) {
    WizardData& data = *wizardRecord();
    if (data.strings != nullptr) {
        const char* text = data.strings->load(id, data.resourceModule);
        return text != nullptr ? std::string(text) : std::string();
    }
    StringLoader loader(recordModule());
    const char* text = loader.load(id, recordModule());
    // Copied before the local loader is destroyed on return.
    return text != nullptr ? std::string(text) : std::string();
}

std::string resourceTextInto(int id, int capacity) {
    // Must precede the buffer: a negative capacity would become a huge size in the cast.
    if (capacity <= 0)
        return {};
    std::vector<char> buffer(static_cast<std::size_t>(capacity), '\0');
    WizardData& data = *wizardRecord();
    int written = 0;
    if (data.strings != nullptr) {
        written = data.strings->loadInto(recordModule(), id, buffer.data(), capacity);
    } else {
        StringLoader loader(recordModule());
        written = loader.loadInto(recordModule(), id, buffer.data(), capacity);
    }
    if (written <= 0)
        return {};
    // Guarantees a terminator inside the buffer: capacity 5 yields at most 4 characters.
    buffer.back() = '\0';
    return std::string(buffer.data());
}

} // namespace rw
