// Mounts and active swap from proc: escaped mount points, optional fields, tabs in the swap list.
#include "linux/Mounts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(Mounts, MountPointsBySourceNumberAndSwapByName) {
    const fs::path proc = fs::temp_directory_path() / ("rw-proc-" + std::to_string(::getpid()));
    fs::create_directories(proc / "self");
    std::ofstream(proc / "self/mountinfo")
        << "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        << "40 28 8:17 / /media/My\\040Disk rw,relatime - vfat /dev/sdb1 rw\n"
        << "41 28 8:1 /srv /srv/bind rw - ext4 /dev/sda1 rw\n"
        << "42 28 0:21 / /proc rw - proc proc rw\n"
        << "short line\n";
    std::ofstream(proc / "swaps")
        << "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
        << "/dev/sdc2                               partition\t1020\t0\t-2\n"
        << "/swapfile                               file\t\t1020\t0\t-3\n";
    const vexa::lnx::Usage usage = vexa::lnx::readUsage(proc.string(), (proc / "nodev").string());
    fs::remove_all(proc);
    EXPECT_EQ(usage.mounts.at("8:1"), (std::vector<std::string>{"/", "/srv/bind"}));
    EXPECT_EQ(usage.mounts.at("8:17"), (std::vector<std::string>{"/media/My Disk"}));
    EXPECT_FALSE(usage.mounts.contains("0:21"));
    // Without its device node the swap partition is known by its kernel name; swap files are
    // no partitions of their own.
    EXPECT_EQ(usage.swaps, (std::set<std::string>{"name:sdc2"}));
}

TEST(Mounts, EscapesDecoded) {
    EXPECT_EQ(vexa::lnx::unescapeMountField("a\\040b\\011c\\134d"), "a b\tc\\d");
    EXPECT_EQ(vexa::lnx::unescapeMountField("trailing\\04"), "trailing\\04");
}

} // namespace
