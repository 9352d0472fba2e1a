/*
 * Collects which block devices are mounted or used as swap, keyed by "major:minor". readUsage goes
 * through the kernel's two tables line by line, decodes the escaped paths and, where the table
 * gives no usable number, looks up the device node below devRoot. A table that cannot be read adds
 * nothing, so the result may be partly or wholly empty.
 */
#include "linux/Mounts.h"

#include "linux/Files.h"

#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vexa::lnx {

namespace {

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// "/dev/x" named by the kernel, as a path below the backend's device root.
std::string underDevRoot(const std::string& path, const std::string& devRoot) {
    constexpr std::string_view kDev = "/dev/";
    // A source such as "proc" or "tmpfs" is no device path and gives an empty string, which
    // deviceNumberOf answers with an empty number.
    if (path.compare(0, kDev.size(), kDev) != 0)
        return {};
    return devRoot + "/" + path.substr(kDev.size());
}

} // namespace

std::string unescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash with three octal digits is decoded, so a cut-off "\04" at the end is
        // copied as it stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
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
    // stat follows symbolic links, so a link to a block device gives the number of its target.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
        return {};
    return std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
}

Usage readUsage(const std::string& procRoot, const std::string& devRoot) {
    Usage usage;
    if (const auto text = readAll(procRoot + "/self/mountinfo")) {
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
            // The number of optional fields varies, so the lone "-" has to be found first; the
            // source is the second field after it.
            for (std::size_t i = 5; i + 2 < fields.size(); ++i)
                if (fields[i] == "-") {
                    source = unescapeMountField(fields[i + 2]);
                    break;
                }
            // Major 0 means the file system has no block device number of its own. The source's
            // number takes its place, and a mount without such a source is left out.
            if (number.rfind("0:", 0) == 0) {
                number = deviceNumberOf(underDevRoot(source, devRoot));
                if (number.empty())
                    continue;
            }
            usage.mounts[number].push_back(mountPoint);
        }
    }
    if (const auto text = readAll(procRoot + "/swaps")) {
        std::istringstream lines(*text);
        std::string line;
        std::getline(lines, line); // the header
        while (std::getline(lines, line)) {
            // The columns are parted by blanks and tabs alike, while split takes a single
            // separator.
            for (char& c : line)
                if (c == '\t')
                    c = ' ';
            const std::vector<std::string> fields = split(line, ' ');
            if (fields.size() < 2 || fields[1].find("partition") == std::string::npos)
                continue;
            const std::string path = unescapeMountField(fields[0]);
            const std::string number = deviceNumberOf(underDevRoot(path, devRoot));
            // Matched by number when the node can be looked at, else by its kernel name.
            usage.swaps.insert(number.empty() ? "name:" + baseName(path) : number);
        }
    }
    return usage;
}

} // namespace vexa::lnx
