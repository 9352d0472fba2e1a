// Small readers of sysfs and proc files: a file's text, a folder's entries, a link's target.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexa::lnx {

// The file's text with the blanks and newlines around it dropped; nullopt when it cannot be
// read. At most `limit` bytes are read.
std::optional<std::string> readTrimmed(const std::string& path, std::size_t limit = 65536);
// The text of a file, at most `limit` bytes of it; nullopt when it cannot be read.
std::optional<std::string> readAll(const std::string& path, std::size_t limit = 1 << 20);
// The whole text of a file however long it is (the kernel's tables: mountinfo, swaps), read
// until its end; nullopt when it cannot be read to its end.
std::optional<std::string> readWhole(const std::string& path);
// The entries of a folder, sorted, without "." and ".."; empty when it cannot be read.
std::vector<std::string> entries(const std::string& folder);
bool isFolder(const std::string& path);
bool exists(const std::string& path);
// The target of a symbolic link, as written; nullopt when `path` is no link.
std::optional<std::string> linkTarget(const std::string& path);
// The canonical path (links resolved), or `path` itself when it cannot be resolved.
std::string canonical(const std::string& path);
// The last component of a path.
std::string baseName(const std::string& path);
// Splits `text` at `separator`, dropping empty pieces.
std::vector<std::string> split(const std::string& text, char separator);
// A sysfs attribute's text, trimmed as readTrimmed does; nullopt when it cannot be read. One
// open and, for an attribute shorter than a page (all of them but a few), one read: sysfs hands
// an attribute out whole, so a read that does not fill the buffer has reached its end (as it
// has in a regular file, which test trees hold).
std::optional<std::string> readAttribute(const std::string& path);

} // namespace vexa::lnx
