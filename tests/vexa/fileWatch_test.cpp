// The driver library's file watch: a change made after a watch began is seen by it (and by every
// other watch of the same file), never one made before; a file replaced by rename, as a save
// replaces it, counts as changed; every watch of the process shares one inotify instance.
#include "simulated/FileWatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vexa::detail {
namespace {

namespace fs = std::filesystem;

class FileWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rw-filewatch-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ + "/machine.json";
        write(file_, "{}\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::trunc) << text;
    }
    // As a save does: a new file renamed over the old one.
    void replace(const std::string& text) const {
        write(dir_ + "/.new", text);
        fs::rename(dir_ + "/.new", file_);
    }
    // The inotify instances this process has open.
    static int inotifyInstances() {
        int count = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            if (fs::read_symlink(entry.path(), ec).string() == "anon_inode:inotify")
                ++count;
        }
        return count;
    }

    std::string dir_, file_;
};

TEST_F(FileWatchTest, SeesChangesMadeAfterItBeganOnly) {
    FileWatch first(file_);
    FileWatch second(file_);
    EXPECT_TRUE(first.unchanged());
    EXPECT_TRUE(second.unchanged());

    std::ofstream(file_, std::ios::app) << " ";
    EXPECT_FALSE(first.unchanged());
    EXPECT_FALSE(second.unchanged());
    FileWatch later(file_);
    EXPECT_TRUE(later.unchanged()) << "a change before the watch began is not its change";
    EXPECT_FALSE(first.unchanged()) << "once changed, changed for good";

    replace("{\"disks\":[]}\n");
    EXPECT_FALSE(later.unchanged()) << "a file replaced by rename is a changed file";
    FileWatch onTheNewFile(file_);
    EXPECT_TRUE(onTheNewFile.unchanged());
}

TEST_F(FileWatchTest, WatchesThatEndDoNotDisturbTheOthers) {
    FileWatch kept(file_);
    {
        FileWatch shortLived(file_);
        FileWatch another(file_);
        EXPECT_TRUE(shortLived.unchanged());
    }
    EXPECT_TRUE(kept.unchanged());
    FileWatch moved(file_);
    FileWatch target = std::move(moved);
    EXPECT_TRUE(target.unchanged());
    EXPECT_FALSE(moved.unchanged()) << "a moved-from watch watches nothing";
    target = FileWatch(file_);
    EXPECT_TRUE(target.unchanged());
    std::ofstream(file_, std::ios::app) << " ";
    EXPECT_FALSE(kept.unchanged());
    EXPECT_FALSE(target.unchanged());
}

TEST_F(FileWatchTest, AFileThatCannotBeWatchedIsAlwaysChanged) {
    FileWatch missing(dir_ + "/no-such-file");
    EXPECT_FALSE(missing.unchanged());
    FileWatch none;
    EXPECT_FALSE(none.unchanged());
}

TEST_F(FileWatchTest, EveryWatchSharesOneInstance) {
    FileWatch a(file_);
    replace("{}\n");
    FileWatch b(file_);
    FileWatch c(dir_);
    EXPECT_EQ(inotifyInstances(), 1);
}

} // namespace
} // namespace vexa::detail
