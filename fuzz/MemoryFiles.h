// A file system in memory under the Linux backend's readers (vexa/src/linux/Files.h): the fuzz
// targets build a sysfs, proc and udev tree from their input here, so that one run costs no
// system call. Linked instead of Files.cpp; FileText.cpp and everything above it is the
// project's own code.
#pragma once

#include <map>
#include <set>
#include <string>

namespace rw::fuzz {

class MemoryTree {
public:
    void clear();
    // A file with its text; its folders come into being with it.
    void file(const std::string& path, const std::string& text);
    void folder(const std::string& path);
    // A symbolic link to `target` (relative to the link's folder, or absolute).
    void link(const std::string& path, const std::string& target);

    const std::map<std::string, std::string>& files() const { return files_; }
    const std::map<std::string, std::string>& links() const { return links_; }
    const std::set<std::string>& folders() const { return folders_; }

private:
    std::map<std::string, std::string> files_, links_;
    std::set<std::string> folders_;
};

// The tree the readers see.
MemoryTree& memoryTree();

} // namespace rw::fuzz
