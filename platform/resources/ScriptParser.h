// Parses the text of a resource script into a ResourceSet. Files that BITMAP and ICON name are
// fetched through `readFile` with the name as written (relative to the script's folder).
// Errors read "<scriptName>:<line>: <what was expected>".
#pragma once

#include "platform/resources/ResourceTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::res {

using ResourceFileReader =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)>;

// What a parse keeps of the resources it reads. The whole script is read and checked whatever
// is kept, so a script that one parse refuses every parse refuses, with the same message.
struct ParseKeep {
    bool strings = true;
    bool dialogs = true;
    int dialog = -1; // with `dialogs` false: the one dialog kept all the same (-1: none)
};

// True on success; on failure `error` holds the message and `out` is left empty.
bool parseResourceScript(std::string_view text, const std::string& scriptName,
                         const ResourceFileReader& readFile, ResourceSet& out, std::string& error,
                         const ParseKeep& keep = {});

} // namespace rw::res
