// Where module data comes from: resource scripts on disk and the library's own resources
// built into the library.
#pragma once

#include "platform/resources/Module.h"
#include "platform/resources/ScriptParser.h"

#include <memory>
#include <string>

namespace rw::res {

// `path` made absolute and normal (symbolic links resolved where the file exists).
std::string absoluteModulePath(const std::string& path);

// Reads and parses the resource script at `path`; the files it names are read relative to the
// script's folder. On failure `error` holds "file:line: what was expected" (or "file: ..."
// when the script itself cannot be read). `keep` chooses what of it `out` receives.
bool loadScriptFile(const std::string& path, ResourceSet& out, std::string& error,
                    const ParseKeep& keep = {});

// The library's own module: the built-in script, with the path of the library's file.
std::unique_ptr<Module> makeOwnModule();

// The file that holds this code: the wizard library, or the program it is linked into.
std::string libraryFilePath();

// Whether this code is linked into the running program itself rather than loaded from a
// shared library.
bool linkedIntoProgram();

} // namespace rw::res

namespace rw::res {

// The parse error of the built-in script; empty when it parsed (or there is none).
const std::string& ownModuleError();

} // namespace rw::res
