// Driver objects of one process over this Linux machine (as root): a loop device attached, its
// partition mounted and unmounted, the device detached, each between two Vexa objects, is seen
// by the second one and by the partition lookup after it, although the process keeps its read
// of the machine while nothing changes.
#include "support/RunOutput.h"
#include "vexa/Backend.h"
#include "vexa/RecordLayout.h"
#include "vexa/Vexa.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace L = vexa::layout;
namespace O = vexa::layout::object;

// The backend is chosen once per process, at its first driver object: before any test.
struct LinuxBackendChosen {
    LinuxBackendChosen() {
        ::setenv("VEXA_BACKEND", "linux", 1);
        ::setenv("VEXA_LOOP_DEVICES", "1", 1);
        for (const char* name : {"VEXA_SYSFS_ROOT", "VEXA_PROC_ROOT", "VEXA_DEV_ROOT",
                                 "VEXA_UDEV_DATA", "VEXA_APPLY", "VEXA_JOURNAL"})
            ::unsetenv(name);
    }
};
const LinuxBackendChosen chosen;

bool installed(const std::string& tool) {
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"})
        if (::access((folder + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs a command line of this test's own; true on status 0.
bool sh(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// What a new driver object tells of the loop device `name` ("loop7"): its drive number, when
// it is listed.
std::optional<std::uint32_t> driveNumberOf(const std::string& name) {
    Vexa vexa(false);
    std::array<VexaHandle, 256> handles{};
    std::uint32_t bytes = sizeof handles;
    if (vexa.getHandles(handles.data(), &bytes, Disk, 0, -1, -1) != 0)
        return std::nullopt;
    for (std::uint32_t i = 0; i < bytes / sizeof(VexaHandle); ++i) {
        std::array<std::uint8_t, L::kObjectRecordSize> record{};
        L::writeU32(record.data(), O::size, L::kObjectRecordSize);
        if (vexa.getTable(ObjectTable, record.data(), handles[i]) != 0 ||
            L::readText(record.data(), O::model) != "Loop device " + name)
            continue;
        std::array<std::uint8_t, L::kDriveNumberRequestSize> request{};
        L::writeU32(request.data(), L::driveNumberRequest::size, L::kDriveNumberRequestSize);
        if (vexa.applyAction(handles[i], QueryDriveNumber, request.data()) != 0)
            return std::nullopt;
        return L::readU32(request.data(), L::driveNumberRequest::driveNumber);
    }
    return std::nullopt;
}

// Where the partition lookup places the first partition of the loop device `name`, by the
// drive number a new driver object gives it: its mount point or its device name. Drive numbers
// are places in the list of drives, so a device that others attach or detach meanwhile moves
// them: asked again until the number stays the same around the lookup.
std::optional<std::string> firstPartitionPlace(const std::string& name) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const auto number = driveNumberOf(name);
        if (!number)
            return std::nullopt;
        const auto partitions = vexa::partitionsOfDrive(*number);
        if (driveNumberOf(name) != number)
            continue;
        if (!partitions || partitions->empty() || (*partitions)[0].logicalDisks.empty())
            return std::string();
        return (*partitions)[0].logicalDisks[0].deviceId;
    }
    return std::nullopt;
}

class DriverObjects : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to attach loop devices";
        for (const char* tool : {"losetup", "partx", "sfdisk", "mkfs.ext4", "mount", "umount"})
            if (!installed(tool))
                GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh)";
        char folder[] = "/tmp/rw-driver-objects.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
        image_ = dir_ + "/drive.img";
        ASSERT_TRUE(sh("truncate -s 64M " + image_));
        ASSERT_TRUE(sh("echo ',,L' | sfdisk -q --label gpt " + image_));
    }
    void TearDown() override {
        if (mounted_)
            sh("umount " + dir_ + "/mnt");
        if (!loop_.empty()) {
            sh("partx -d " + loop_);
            EXPECT_TRUE(sh("losetup -d " + loop_)) << "could not detach " << loop_;
        }
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    std::string dir_, image_, loop_;
    bool mounted_ = false;
};

TEST_F(DriverObjects, SeeTheMachineChangeBetweenThem) {
    // The process's first read of the machine, before the device is there.
    {
        Vexa first(false);
        first.getCount(Disk, 0, -1, -1);
    }

    loop_ = rw::test::runOutput("losetup --find --show " + image_);
    while (!loop_.empty() && loop_.back() == '\n')
        loop_.pop_back();
    ASSERT_EQ(loop_.rfind("/dev/loop", 0), 0u) << loop_;
    const std::string name = loop_.substr(5);
    ASSERT_TRUE(sh("partx -a " + loop_));
    ASSERT_TRUE(sh("mkfs.ext4 -q -E nodiscard " + loop_ + "p1"));
    EXPECT_EQ(firstPartitionPlace(name), name + "p1")
        << name << " attached but not seen by the next driver object";

    ASSERT_TRUE(sh("mkdir " + dir_ + "/mnt"));
    ASSERT_TRUE(sh("mount " + loop_ + "p1 " + dir_ + "/mnt"));
    mounted_ = true;
    EXPECT_EQ(firstPartitionPlace(name), dir_ + "/mnt");

    ASSERT_TRUE(sh("umount " + dir_ + "/mnt"));
    mounted_ = false;
    EXPECT_EQ(firstPartitionPlace(name), name + "p1");

    sh("partx -d " + loop_);
    ASSERT_TRUE(sh("losetup -d " + loop_));
    loop_.clear();
    EXPECT_FALSE(driveNumberOf(name)) << name << " detached but still listed";
}

} // namespace
