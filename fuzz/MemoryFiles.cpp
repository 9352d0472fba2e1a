/*
 * Answers the backend's file reads from one process-wide set of maps keyed by full path. A harness
 * clears the tree and adds files, links and folders; the functions in vexa::lnx then look them up
 * through memoryTree(). Adding a file or a link records its parent folders too, so that isFolder
 * and entries find them. Lookups compare exact strings: only canonical normalises a path and
 * follows links. The contents stay until clear() is called, so one input's tree would otherwise
 * leak into the next.
 */
#include "fuzz/MemoryFiles.h"

#include "linux/Files.h"

#include <algorithm>
#include <vector>

namespace {

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// "a/./b/../c" -> "a/c"; an absolute path stays absolute.
std::string normal(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    // Runs one step past the end so that the last part is flushed as well. A ".." with nothing
    // left to drop is ignored: "/../x" gives "/x".
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += path[i];
        }
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

} // namespace

namespace rw::fuzz {

void MemoryTree::clear() {
    files_.clear();
    links_.clear();
    folders_.clear();
}

void MemoryTree::folder(const std::string& path) {
    // Stops at the first folder already recorded, because its parents were recorded with it. The
    // root itself is never stored.
    for (std::string p = path; p != "/" && !p.empty(); p = parentOf(p))
        if (!folders_.insert(p).second)
            break;
}

void MemoryTree::file(const std::string& path, const std::string& text) {
    files_[path] = text;
    folder(parentOf(path));
}

void MemoryTree::link(const std::string& path, const std::string& target) {
    links_[path] = target;
    folder(parentOf(path));
}

MemoryTree& memoryTree() {
    static MemoryTree tree;
    return tree;
}

} // namespace rw::fuzz

namespace vexa::lnx {

using rw::fuzz::memoryTree;

std::optional<std::string> readAll(const std::string& path, std::size_t limit) {
    const auto& files = memoryTree().files();
    const auto it = files.find(path);
    if (it == files.end())
        return std::nullopt;
    return it->second.substr(0, std::min(limit, it->second.size()));
}

// A sysfs attribute in memory is read whole as any file is.
std::optional<std::string> readAttribute(const std::string& path) {
    return readTrimmed(path);
}

std::vector<std::string> entries(const std::string& folder) {
    std::set<std::string> names;
    // The closing slash keeps "/s/sdb1" out of the listing of "/s/sdb", and the sorted keys put
    // everything below the folder side by side. For "/s/block", the path "/s/block/sdb/dev" yields
    // "sdb", once however many paths lie below it.
    const std::string prefix = folder + "/";
    auto collect = [&](const auto& container) {
        for (auto it = container.lower_bound(prefix);
             it != container.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
            const std::string rest = it->first.substr(prefix.size());
            names.insert(rest.substr(0, rest.find('/')));
        }
    };
    const auto& folders = memoryTree().folders();
    for (auto it = folders.lower_bound(prefix);
         it != folders.end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
        const std::string rest = it->substr(prefix.size());
        names.insert(rest.substr(0, rest.find('/')));
    }
    collect(memoryTree().files());
    collect(memoryTree().links());
    names.erase("");
    return std::vector<std::string>(names.begin(), names.end());
}

bool isFolder(const std::string& path) {
    return memoryTree().folders().contains(path);
}

bool exists(const std::string& path) {
    return isFolder(path) || memoryTree().files().contains(path) ||
           memoryTree().links().contains(path);
}

std::optional<std::string> linkTarget(const std::string& path) {
    const auto& links = memoryTree().links();
    const auto it = links.find(path);
    if (it == links.end())
        return std::nullopt;
    return it->second;
}

// Follows a link at the whole path only, not at its parent folders, and at most eight hops, so
// that a circle of links ends. From "/d/md/x" the target "../md0" leads to "/d/md0"; if nothing is
// recorded there, the path comes back as given.
std::string canonical(const std::string& path) {
    std::string p = normal(path);
    for (int depth = 0; depth < 8; ++depth) {
        const auto target = linkTarget(p);
        if (!target)
            break;
        p = normal(!target->empty() && target->front() == '/' ? *target
                                                               : parentOf(p) + "/" + *target);
    }
    return exists(p) ? p : path;
}

} // namespace vexa::lnx
