/*
 * Collects which block devices are mounted or serve as swap, from the kernel's mount table and
 * swap list. readUsage() decodes the paths in each line and files the device under its number,
 * found by deviceNumberOf(), and under its name, found by kernelNameOf(), so that one still
 * matches when the other cannot be had. A table that cannot be read is noted in Usage::problem and
 * so differs from an empty one.
 */
#include "linux/Mounts.h"

#include "linux/Files.h"

#include <algorithm>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vexa::lnx {

namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

constexpr std::string_view kDev = "/dev/";

// "/dev/x" named by the kernel, as a path below the backend's device root.
std::string underDevRoot(const std::string& path, const std::string& devRoot) {
    // A source such as "tmpfs" or "proc" is no path below /dev/ and gives an empty string, which
    // the callers take as no device.
    if (path.compare(0, kDev.size(), kDev) != 0)
        return {};
    return devRoot + "/" + path.substr(kDev.size());
}

void addOnce(std::vector<std::string>& points, const std::string& point) {
    if (std::find(points.begin(), points.end(), point) == points.end())
        points.push_back(point);
}

} // namespace

std::string unescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands. "\040" gives 0 *
        // 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            const int value =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out += static_cast<char>(value);
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string deviceNumberOf(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link below /dev/disk gives the number of the device behind it.
    // Anything but a block device gives an empty result.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return {};
    return std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
}

std::string kernelNameOf(const std::string& path, const std::string& devRoot) {
    if (path.compare(0, kDev.size(), kDev) != 0)
        return {};
    // A link (/dev/disk/by-uuid/..., /dev/mapper/...) names the device it resolves to.
    const std::string root = canonical(devRoot);
    const std::string resolved = canonical(underDevRoot(path, devRoot));
    // The resolved path must lie exactly one level below the root: with root "/dev", "/dev/sdb1"
    // gives "sdb1". The test for the slash keeps "/dev2/sdb" from passing as a path below "/dev".
    if (resolved.size() > root.size() + 1 && resolved.compare(0, root.size(), root) == 0 &&
        resolved[root.size()] == '/' && resolved.find('/', root.size() + 1) == std::string::npos)
        return resolved.substr(root.size() + 1);
    // When the path does not resolve that way, its own last part still serves, provided it stands
    // directly below /dev.
    const std::string rest = path.substr(kDev.size());
    return rest.find('/') == std::string::npos ? rest : std::string();
}

Usage readUsage(const std::string& procRoot, const std::string& devRoot) {
    Usage usage;
    const std::string mountinfo = procRoot + "/self/mountinfo";
    if (const auto text = readWhole(mountinfo)) {
        std::istringstream lines(*text);
        std::string line;
        while (std::getline(lines, line)) {
            const std::vector<std::string> fields = split(line, ' ');
            // id parent major:minor root mountpoint options [optional...] - type source ...
            if (fields.size() < 5)
                continue;
            std::string number = fields[2];
            const std::string mountPoint = unescapeMountField(fields[4]);
            std::string source;
            // The number of optional fields varies, so the source is found from the "-" before it.
            // In "36 35 8:17 / /mnt rw shared:1 - ext4 /dev/sdb1 rw" the dash is field 7 and the
            // source field 9.
            for (std::size_t i = 5; i + 2 < fields.size(); ++i)
                if (fields[i] == "-") {
                    source = unescapeMountField(fields[i + 2]);
                    break;
                }
            // A mount numbered 0:N (btrfs, ...) is matched through its source device alone.
            if (number.rfind("0:", 0) == 0)
                number = deviceNumberOf(underDevRoot(source, devRoot));
            if (!number.empty())
                addOnce(usage.mounts[number], mountPoint);
            if (const std::string name = kernelNameOf(source, devRoot); !name.empty())
                addOnce(usage.mountsByName[name], mountPoint);
        }
    } else {
        usage.problem = mountinfo + " cannot be read to its end";
    }
    const std::string swaps = procRoot + "/swaps";
    if (const auto text = readWhole(swaps)) {
        std::istringstream lines(*text);
        std::string line;
        std::getline(lines, line); // the header
        while (std::getline(lines, line)) {
            // The columns are padded with blanks and tabs, and split() takes a single separator.
            for (char& c : line)
                if (c == '\t')
                    c = ' ';
            const std::vector<std::string> fields = split(line, ' ');
            // A swap file names no block device of its own and is passed over.
            if (fields.size() < 2 || fields[1].find("partition") == std::string::npos)
                continue;
            const std::string path = unescapeMountField(fields[0]);
            if (const std::string number = deviceNumberOf(underDevRoot(path, devRoot));
                !number.empty())
                usage.swaps.insert(number);
            const std::string name = kernelNameOf(path, devRoot);
            // The prefix keeps names apart from the device numbers in the same set. A path without
            // a kernel name is entered under its last part, so the swap is not lost.
            usage.swaps.insert("name:" + (name.empty() ? baseName(path) : name));
        }
    } else if (usage.problem.empty()) {
        usage.problem = swaps + " cannot be read to its end";
    }
    return usage;
}

} // namespace vexa::lnx
