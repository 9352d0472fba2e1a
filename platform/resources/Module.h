// Resource modules: the library's own resources (built in) and satellite language modules
// loaded at run time from resource scripts. Loading a module only parses data; it runs nothing.
// A Module* plays the part of a module handle: modules stay loaded for the life of the process
// unless released with freeModule.
#pragma once

#include "platform/resources/ResourceTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rw::res {

class Module {
public:
    Module(std::string path, ResourceSet resources);

    const std::string& path() const { return path_; }
    // The part of the path after its last '/'.
    std::string fileName() const;

    // The text of string `id`, or nothing when the table has no such id.
    const std::string* findString(int id) const;
    // As the platform's string loading: copies at most capacity - 1 bytes of text `id` and a
    // terminator into `buffer`; returns the number of bytes copied, 0 when there is no text.
    int loadString(int id, char* buffer, int capacity) const;

    const DialogTemplate* dialog(int id) const;
    const Bitmap* bitmap(int id) const;
    const Icon* icon(int id) const;
    const ResourceSet& resources() const { return resources_; }

private:
    std::string path_;
    ResourceSet resources_;
};

// The library's own module (the English resources built into the library). Its path is the
// file of the wizard library itself.
Module* ownModule();
// The path of ownModule(), known without reading the module's resources.
const std::string& ownModulePath();

// Loads a satellite or console language module (a resource script). Returns null and fills
// `error` ("file:line: what was expected") when the file is missing or does not parse.
Module* loadModule(const std::string& path, std::string* error = nullptr);
// Releases a module loaded by loadModule; ownModule() is never released.
void freeModule(Module* module);

// The language of dialog `dialogId` in the module at `path`: what loadModule(path) followed by
// dialog(dialogId)->language and freeModule gives, nothing when the module does not load or
// lacks the dialog. A module that is not loaded is read and checked whole, as loadModule
// reads it, but only that dialog is kept, and only until the answer is known.
std::optional<std::uint16_t> dialogLanguage(const std::string& path, int dialogId);

// The process's current resource module: where page layouts and texts are taken from.
// Starts as ownModule().
Module* currentResourceModule();
void setCurrentResourceModule(Module* module);

} // namespace rw::res
