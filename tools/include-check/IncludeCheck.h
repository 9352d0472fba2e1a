// The include check: reads the layer order (tools/layers.txt) and the #include lines of every
// source in the layers' folders, and reports each include that reaches a layer the file may not
// depend on, with the file and line.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace rw::layers {

struct Violation {
    std::string file; // relative to the root, with '/'
    int line = 0;
    std::string included;
    std::string message;
};

struct LayerOrder {
    // Folders by level, lowest level first.
    std::vector<std::vector<std::string>> levels;
    // Allowed exceptions: file and included header.
    std::vector<std::pair<std::string, std::string>> exceptions;
    // The build's include folders: for the files below `scope` ("." for every file), an
    // include not found beside the file or from the root is looked for in `folders`, in order.
    struct Search {
        std::string scope;
        std::vector<std::string> folders;
    };
    std::vector<Search> searches;
};

// Parses the layer file's text. A malformed line is reported in `error` and gives false.
bool parseLayerOrder(const std::string& text, LayerOrder& order, std::string& error);

// Checks every .h/.cpp below the layers' folders of `root`.
std::vector<Violation> checkTree(const std::filesystem::path& root, const LayerOrder& order);

// "file:line: message" per violation.
void report(std::ostream& out, const std::vector<Violation>& violations);

} // namespace rw::layers
