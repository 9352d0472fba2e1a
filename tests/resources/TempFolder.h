// A fresh temporary folder, removed with everything in it when the object goes away.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rw::test {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/rwres-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made ? made : "/tmp";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes `content` to `relative`, making the folders on the way.
    std::string write(const std::string& relative, const std::string& content) const {
        const std::string full = file(relative);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary | std::ios::trunc) << content;
        return full;
    }
    std::string write(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
        return write(relative, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::string path_;
};

} // namespace rw::test
