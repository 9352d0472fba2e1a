/*
 * Looks up resources by id in parsed modules and manages how long those modules live. loadModule
 * and freeModule share one list of file modules, keyed by absolute path and counted by reference,
 * while the library's own module stays outside that list. currentModule points to one of them
 * without owning it, and null stands for the library's own. None of this shared state is locked
 * here.
 */
#include "platform/resources/Module.h"

#include "platform/resources/ModuleFiles.h"
#include "platform/resources/ScriptParser.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace rw::res {

Module::Module(std::string path, ResourceSet resources)
    : path_(std::move(path)), resources_(std::move(resources)) {}

std::string Module::fileName() const {
    const std::size_t slash = path_.rfind('/');
    // A path without a slash is already a bare file name.
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

const std::string* Module::findString(int id) const {
    const auto it = resources_.strings.find(id);
    return it == resources_.strings.end() ? nullptr : &it->second;
}

int Module::loadString(int id, char* buffer, int capacity) const {
    // Without room for even the terminator, nothing is written.
    if (!buffer || capacity <= 0)
        return 0;
    const std::string* text = findString(id);
    if (!text || text->empty()) {
        buffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator. With capacity 3 and the bytes 61 C3 A9, n starts at 2,
    // moves back to 1 because A9 continues a character, and the result is "a" with length 1.
    std::size_t n = std::min(text->size(), static_cast<std::size_t>(capacity - 1));
    // A cut text ends before the character that does not fit whole, so that the buffer
    // always holds valid UTF-8.
    while (n > 0 && n < text->size() && (static_cast<unsigned char>((*text)[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

const DialogTemplate* Module::dialog(int id) const {
    const auto it = resources_.dialogs.find(id);
    return it == resources_.dialogs.end() ? nullptr : &it->second;
}

const Bitmap* Module::bitmap(int id) const {
    const auto it = resources_.bitmaps.find(id);
    return it == resources_.bitmaps.end() ? nullptr : &it->second;
}

const Icon* Module::icon(int id) const {
    const auto it = resources_.icons.find(id);
    return it == resources_.icons.end() ? nullptr : &it->second;
}

namespace {

// Modules loaded from files. Loading a path that is already loaded hands out the same module
// and counts one more reference, as the platform's module loading does; the module goes away
// when every reference has been released.
struct LoadedModule {
    // Held by pointer so that the Module keeps its address when the list grows or entries shift;
    // callers keep that address as their handle.
    std::unique_ptr<Module> module;
    std::string key;
    int references = 0;
};

// The list is created on first use, so it is ready even for a call made during static
// initialisation.
std::vector<LoadedModule>& loadedModules() {
    static std::vector<LoadedModule> modules;
    return modules;
}

Module* currentModule = nullptr; // null: the library's own

} // namespace

const std::string& ownModulePath() {
    static const std::string path = libraryFilePath();
    return path;
}

Module* ownModule() {
    // Built once and released on purpose from its owner: it is not destroyed, so the pointer stays
    // good until the process ends.
    static Module* const own = makeOwnModule().release();
    return own;
}

Module* loadModule(const std::string& path, std::string* error) {
    const std::string key = absoluteModulePath(path);
    std::vector<LoadedModule>& modules = loadedModules();
    const auto it = std::find_if(modules.begin(), modules.end(),
                                 [&](const LoadedModule& m) { return m.key == key; });
    if (it != modules.end()) {
        // The file is not read again, so changes made to it since the first load do not show. Each
        // such call needs its own freeModule.
        ++it->references;
        return it->module.get();
    }
    ResourceSet resources;
    std::string message;
    // The list is only touched after a successful parse, so a failed load leaves no entry behind.
    if (!loadScriptFile(path, resources, message)) {
        if (error)
            *error = message;
        return nullptr;
    }
    LoadedModule loaded;
    loaded.module = std::make_unique<Module>(key, std::move(resources));
    loaded.key = key;
    loaded.references = 1;
    // Taken before the move below, which empties loaded.module.
    Module* module = loaded.module.get();
    modules.push_back(std::move(loaded));
    if (error)
        error->clear();
    return module;
}

// Prefers a module that is already loaded and takes no reference on it. Otherwise the script is
// parsed into a temporary set that is dropped on return, so the list of loaded modules does not
// change.
std::optional<std::uint16_t> dialogLanguage(const std::string& path, int dialogId) {
    const std::string key = absoluteModulePath(path);
    const std::vector<LoadedModule>& modules = loadedModules();
    const auto it = std::find_if(modules.begin(), modules.end(),
                                 [&](const LoadedModule& m) { return m.key == key; });
    if (it != modules.end()) {
        const DialogTemplate* layout = it->module->dialog(dialogId);
        return layout ? std::optional<std::uint16_t>(layout->language) : std::nullopt;
    }
    ResourceSet resources;
    std::string message;
    // Only one dialog's language is wanted, so the parse is told to keep that dialog and not the
    // strings or the other dialogs.
    ParseKeep keep;
    keep.strings = false;
    keep.dialogs = false;
    keep.dialog = dialogId;
    if (!loadScriptFile(path, resources, message, keep))
        return std::nullopt;
    const auto layout = resources.dialogs.find(dialogId);
    if (layout == resources.dialogs.end())
        return std::nullopt;
    return layout->second.language;
}

void freeModule(Module* module) {
    if (!module || module == ownModule())
        return;
    std::vector<LoadedModule>& modules = loadedModules();
    const auto it = std::find_if(modules.begin(), modules.end(),
                                 [&](const LoadedModule& m) { return m.module.get() == module; });
    // An unknown pointer is ignored, and the count drops only for a module that was found. After
    // two loads the first release leaves 1 and returns; the second reaches 0 and goes on.
    if (it == modules.end() || --it->references > 0)
        return;
    // The current module never dangles: releasing it puts the library's own back.
    if (currentModule == module)
        currentModule = nullptr;
    // Destroys the Module, so strings, dialogs, bitmaps and icons obtained from it by pointer must
    // no longer be used.
    modules.erase(it);
}

Module* currentResourceModule() {
    return currentModule ? currentModule : ownModule();
}

// Takes no reference: the caller's own must last as long as the module is current. Null switches
// back to the library's own.
void setCurrentResourceModule(Module* module) {
    currentModule = module;
}

} // namespace rw::res
