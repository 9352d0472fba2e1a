// What Files.h offers on top of its readers of the file system (Files.cpp): trimmed and whole
// texts through readAll, and the pieces of paths and texts. Kept apart so that the fuzz targets
// can put a file system of their own under the same readers.
#include "linux/Files.h"

namespace vexa::lnx {

std::optional<std::string> readWhole(const std::string& path) {
    return readAll(path, std::string::npos);
}

std::optional<std::string> readTrimmed(const std::string& path, std::size_t limit) {
    auto text = readAll(path, limit);
    if (!text)
        return std::nullopt;
    constexpr const char* kBlank = " \t\r\n";
    const std::size_t first = text->find_first_not_of(kBlank);
    if (first == std::string::npos)
        return std::string();
    return text->substr(first, text->find_last_not_of(kBlank) - first + 1);
}

std::string baseName(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    const std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

} // namespace vexa::lnx
