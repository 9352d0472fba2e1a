/*
 * Finds the quoted includes that go against the layer order. parseLayerOrder turns the layer
 * file's text into a LayerOrder and has to succeed before checkTree can use it. checkTree then
 * gathers the sources below the layers' folders, resolves each include to a path relative to the
 * root, and maps both the including file and that path to a layer through layerOf. An include may
 * stay in its own folder's layer or go to a lower level; the rest become violations, which report
 * prints.
 */
#include "IncludeCheck.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>

namespace rw::layers {

namespace fs = std::filesystem;

namespace {

// Splits at runs of white space, so no word is empty and a blank line gives an empty list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// A text shorter than the prefix compares unequal and gives false; it does not throw.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The level is an index into LayerOrder::levels, so a larger number means a higher layer.
struct Layer {
    std::string folder;
    std::size_t level;
};

// The layer whose folder holds `path` (relative, with '/'): the longest matching folder.
std::optional<Layer> layerOf(const LayerOrder& order, const std::string& path) {
    // The slash added to the folder keeps "vexa" from claiming "vexatious/a.h". For
    // "vexa/include/vexa/Vexa.h" both "vexa" and "vexa/include" match, and the longer wins
    // whatever its level. A folder listed twice keeps its first, lower level.
    std::optional<Layer> best;
    for (std::size_t level = 0; level < order.levels.size(); ++level)
        for (const std::string& folder : order.levels[level])
            if (startsWith(path, folder + "/") && (!best || folder.size() > best->folder.size()))
                best = Layer{folder, level};
    return best;
}

// Works on the text of the paths alone, so both must start from the same root. The result has '/'
// on every platform, which the folder comparisons rely on.
std::string relativeName(const fs::path& path, const fs::path& root) {
    return path.lexically_relative(root).generic_string();
}

// The file an include names, relative to the root, as the build finds it: from the including
// file's folder or a folder above it within its layer (a layer's own include folders, such as
// vexa/src for "linux/Probe.h"), from the root, else from the include folders that the layer
// file gives for the file's place; the path as written when none has it (a header made at
// build time).
std::string resolvedName(const fs::path& root, const LayerOrder& order, const fs::path& file,
                         const std::string& layerFolder, const std::string& included) {
    // The climb ends here. With layer folder vexa, "linux/Probe.h" included from
    // vexa/src/linux/A.cpp is tried in vexa/src/linux, then found from vexa/src, giving
    // "vexa/src/linux/Probe.h".
    const fs::path top = root / layerFolder;
    for (fs::path from = file.parent_path();; from = from.parent_path()) {
        if (fs::exists(from / included))
            return relativeName((from / included).lexically_normal(), root);
        // Tested after the lookup, so the layer's own folder is searched too. The other two
        // conditions end the loop at the top of a path, where the parent is empty or the path
        // itself.
        if (from == top || !from.has_parent_path() || from.parent_path() == from)
            break;
    }
    const std::string name = relativeName(file, root);
    if (fs::exists(root / included))
        return fs::path(included).lexically_normal().generic_string();
    // Entries are tried in the order of the layer file, and the first folder that has the header
    // decides.
    for (const LayerOrder::Search& search : order.searches) {
        if (search.scope != "." && !startsWith(name, search.scope + "/"))
            continue;
        for (const std::string& folder : search.folders)
            if (fs::exists(root / folder / included))
                return (fs::path(folder) / included).lexically_normal().generic_string();
    }
    // layerOf then judges the written path, so a header made at build time has a layer only if its
    // path begins with a layer's folder.
    return included;
}

} // namespace

// Adds to `order` line by line without clearing it, so after a failure it still holds the lines
// before the bad one.
bool parseLayerOrder(const std::string& text, LayerOrder& order, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A comment may follow other words or fill the line; a line left empty is skipped but
        // still counted, which keeps the numbers in the messages right.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        if (w[0] == "search") {
            if (w.size() < 3) {
                error = "line " + std::to_string(number) + ": search needs a scope and a folder";
                return false;
            }
            order.searches.push_back({w[1], std::vector<std::string>(w.begin() + 2, w.end())});
            continue;
        }
        if (w[0] == "except") {
            if (w.size() != 3) {
                error = "line " + std::to_string(number) + ": except needs a file and a header";
                return false;
            }
            order.exceptions.emplace_back(w[1], w[2]);
            continue;
        }
        for (const std::string& folder : w)
            if (folder.empty() || folder.back() == '/' || folder.front() == '/') {
                error = "line " + std::to_string(number) + ": \"" + folder + "\" is no folder";
                return false;
            }
        // Folders on one line share a level, and each further line is one level higher: "a b"
        // followed by "c" puts a and b at 0 and c at 1.
        order.levels.push_back(w);
    }
    if (order.levels.empty()) {
        error = "no layers";
        return false;
    }
    return true;
}

std::vector<Violation> checkTree(const fs::path& root, const LayerOrder& order) {
    // Matches quoted includes only, with blanks allowed around the '#'; includes in angle brackets
    // are passed over. Group 1 is the path between the quotes.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Violation> found;
    std::vector<fs::path> files;
    for (const auto& level : order.levels)
        for (const std::string& folder : level) {
            // Errors land here instead of being thrown: a folder that cannot be opened adds no
            // files, and an error on the way ends the walk of that folder.
            std::error_code ec;
            for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end;
                 it.increment(ec)) {
                const fs::path& p = it->path();
                if (it->is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp"))
                    files.push_back(p);
            }
        }
    // Layers can nest, so walking vexa and vexa/include meets the same file twice. unique drops
    // only neighbours and therefore needs the sort, which also gives the violations a fixed order.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());

    for (const fs::path& file : files) {
        const std::string name = relativeName(file, root);
        const std::optional<Layer> own = layerOf(order, name);
        if (!own)
            continue;
        std::ifstream in(file);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            // Exceptions are matched against the include as written, before it is resolved, so the
            // layer file must spell the header just as the source does.
            const std::string included = m[1].str();
            if (std::find(order.exceptions.begin(), order.exceptions.end(),
                          std::make_pair(name, included)) != order.exceptions.end())
                continue;
            // Of the layer of the file it names: a layer may hold layers of its own below it
            // (vexa holds vexa/include and the backends' rooms).
            const std::optional<Layer> target =
                layerOf(order, resolvedName(root, order, file, own->folder, included));
            if (!target) {
                found.push_back({name, number, included,
                                 "\"" + included + "\" belongs to no layer of tools/layers.txt"});
                continue;
            }
            if (target->folder == own->folder)
                continue;
            // Lower layers are allowed. With a and b at level 0 and c at 1, c may include a, while
            // a to b is reported as beside and a to c as above.
            if (target->level < own->level)
                continue;
            const char* how = target->level == own->level ? "beside" : "above";
            found.push_back({name, number, included,
                             "\"" + included + "\" is in layer " + target->folder + ", " + how +
                                 " layer " + own->folder + " of this file (tools/layers.txt)"});
        }
    }
    return found;
}

// Keeps the order it is given, which from checkTree is by file and then by line.
void report(std::ostream& out, const std::vector<Violation>& violations) {
    for (const Violation& v : violations)
        out << v.file << ":" << v.line << ": " << v.message << "\n";
}

} // namespace rw::layers
