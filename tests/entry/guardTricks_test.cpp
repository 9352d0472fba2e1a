// What used to switch the machine-wide guard off for everyone: its folder or its lock file
// replaced by a file, a link, a FIFO or a folder. Nothing that anyone puts into the file system
// may let a second wizard open.
#include "HeldChild.h"
#include "entry/GuardFolder.h"
#include "platform/guard/NamedGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using rw::guard::claimNamedGuard;
using rw::guard::kGuardHeld;
using rw::guard::kGuardOwned;

constexpr const char* kName = "Global\\RAID_WIZARD_ACTIVE";

// A process that claims the guard, reports the result and holds what it got until killed.
class Holder {
public:
    explicit Holder(const char* name)
        : child_([name](const auto& report, const auto& hold) {
              rw::guard::GuardClaim claim = claimNamedGuard(name);
              report(static_cast<char>('0' + claim.result));
              hold();
              return 0;
          }) {}
    int result() {
        const int c = child_.reported();
        return c < 0 ? -1 : c - '0';
    }

private:
    rw::test::HeldChild child_;
};

class GuardTest : public ::testing::Test {
protected:
    rw::test::GuardFolder folder;
};

// What used to switch the guard off: its folder or its lock file replaced by something else.
// Whatever lies at the scope's path, two claims still meet and the first one wins; nothing
// there is followed, opened or waited on.
TEST_F(GuardTest, NothingPutInTheFileSystemSwitchesTheGuardOff) {
    const std::string path = folder.path();
    const std::string target = path + "-target";
    struct Trick {
        const char* label;
        std::function<void()> make;
    };
    const std::vector<Trick> tricks = {
        {"folder is a file", [&] { std::ofstream(path) << "x"; }},
        {"folder is a symbolic link",
         [&] {
             std::filesystem::create_directory(target);
             std::filesystem::create_directory_symlink(target, path);
         }},
        {"folder is a dangling link",
         [&] { std::filesystem::create_symlink(target + "-no", path); }},
        {"folder is unwritable",
         [&] {
             std::filesystem::create_directory(path);
             ::chmod(path.c_str(), 0);
         }},
        {"lock file is a folder",
         [&] { std::filesystem::create_directories(path + "/Global%5CRAID_WIZARD_ACTIVE.lock"); }},
        {"lock file is a FIFO",
         [&] {
             std::filesystem::create_directory(path);
             ::mkfifo((path + "/Global%5CRAID_WIZARD_ACTIVE.lock").c_str(), 0644);
         }},
        {"lock file is a symbolic link",
         [&] {
             std::filesystem::create_directory(path);
             std::filesystem::create_symlink("/etc/passwd",
                                             path + "/Global%5CRAID_WIZARD_ACTIVE.lock");
         }},
    };
    for (const Trick& trick : tricks) {
        SCOPED_TRACE(trick.label);
        std::error_code ec;
        ::chmod(path.c_str(), 0700);
        std::filesystem::remove_all(path, ec);
        std::filesystem::remove_all(target, ec);
        trick.make();
        rw::guard::GuardClaim first = claimNamedGuard(kName);
        EXPECT_EQ(first.result, kGuardOwned);
        EXPECT_TRUE(first.handle.held()) << "the first wizard runs unguarded";
        Holder child(kName);
        EXPECT_EQ(child.result(), kGuardHeld) << "a second wizard would open";
        EXPECT_EQ(claimNamedGuard(kName).result, kGuardHeld);
    }
    ::chmod(path.c_str(), 0700);
    std::error_code ec;
    std::filesystem::remove_all(target, ec);
}

} // namespace
