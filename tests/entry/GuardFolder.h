// A fresh guard folder for one test, put in force through RAIDWIZ_GUARD_DIR. The folder itself
// is left for the guard to make, so that it gets the guard's own mode (1777) and every account
// can use it.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace rw::test {

class GuardFolder {
public:
    GuardFolder() {
        static std::atomic<int> serial{0};
        path_ = "/tmp/rwguard-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        ::setenv("RAIDWIZ_GUARD_DIR", path_.c_str(), 1);
    }
    ~GuardFolder() {
        ::unsetenv("RAIDWIZ_GUARD_DIR");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    GuardFolder(const GuardFolder&) = delete;
    GuardFolder& operator=(const GuardFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace rw::test
