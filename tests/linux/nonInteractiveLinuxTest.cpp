// The wizard commands without a person at the wizard over the Linux backend's md fixture trees:
// drives named by device path, --check ending in the plan with nothing changed, a driver that
// cannot do the change named in the failure; and `show --json`, which the Ansible facts read.
#include "Fixtures.h"

#include "support/RunOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class NonInteractiveLinux : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rw-linux-batch-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // Device nodes stand in as small empty files: libblkid reads them and finds nothing.
        fs::create_directories(dir_ / "dev");
        for (const char* node : {"sda", "sda1", "sdb", "sdc"})
            std::ofstream(dir_ / "dev" / node) << std::string(4096, '\0');
        fs::create_directories(dir_ / "guard");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // raidwiz --backend linux ARGUMENTS over the fixture; standard output, the status in
    // `status`, standard error in dir_/errors.
    std::string raidwiz(const std::string& fixture, const std::string& arguments, int& status) {
        const std::string root = rw::test::fixtureRoot(fixture);
        const std::string command =
            "env LC_ALL=C RAIDWIZ_GUARD_DIR=" + (dir_ / "guard").string() +
            " VEXA_SYSFS_ROOT=" + root + "/sys VEXA_PROC_ROOT=" + root +
            "/proc VEXA_DEV_ROOT=" + (dir_ / "dev").string() + " VEXA_UDEV_DATA=" + root +
            "/udev VEXA_JOURNAL=" + (dir_ / "journal").string() + " " + RW_TEST_BIN_DIR +
            "/raidwiz --backend linux " + arguments + " 2>" + (dir_ / "errors").string() +
            "; echo $? >" + (dir_ / "status").string();
        const std::string out = rw::test::runOutput(command);
        std::ifstream(dir_ / "status") >> status;
        return out;
    }
    std::string errors() {
        std::ifstream in(dir_ / "errors");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool journalled() const { return fs::exists(dir_ / "journal"); }

    fs::path dir_;
};

TEST_F(NonInteractiveLinux, CheckOfASwapEndsInThePlanAndChangesNothing) {
    int status = -1;
    const Json j = Json::parse(raidwiz("continuous", "modify md0 --swap --check --json", status),
                               nullptr, false);
    SCOPED_TRACE(errors());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(j["outcome"], "checked");
    ASSERT_EQ(j["sent"].size(), 1u) << j.dump(1);
    const Json& sent = j["sent"][0];
    EXPECT_EQ(sent["action"], "SwapMasterAndRecovery");
    // The recovery drive holds all the data before the roles change.
    EXPECT_EQ(sent["plan"]["steps"][0]["wait"], "md0");
    EXPECT_EQ(sent["plan"]["steps"][1]["value"], "writemostly");
    EXPECT_EQ(sent["plan"]["steps"][2]["value"], "-writemostly");
    EXPECT_EQ(j["volume"], j["before"]) << "a dry run changes nothing";
    EXPECT_EQ(j["before"]["master"]["device"], "/dev/sdb");
    EXPECT_FALSE(journalled()) << "the journal given gets nothing of a check";
}

TEST_F(NonInteractiveLinux, DrivesByDevicePathAndTheDriversReasonWhenItCannot) {
    int status = -1;
    raidwiz("no-md", "create --name Backup --master /dev/sdb --recovery /dev/sdc --check", status);
    // The fixture has no md: the plan is made, and the run would fail for that reason.
    EXPECT_EQ(status, 5);
    EXPECT_NE(errors().find("raidwiz: Creation of recovery volume failed. (the driver: Linux "
                            "software RAID (md) is not available in this kernel)"),
              std::string::npos)
        << errors();

    raidwiz("no-md", "create --name Backup --master /dev/sdz --recovery /dev/sdc", status);
    EXPECT_EQ(status, 4);
    EXPECT_NE(errors().find("raidwiz: no drive of this machine is /dev/sdz (the master drive)"),
              std::string::npos)
        << errors();
}

TEST_F(NonInteractiveLinux, ShowJsonIsTheDocumentOfTheSimulatedMachineOverWhatTheDriverLists) {
    int status = -1;
    const Json j = Json::parse(raidwiz("continuous", "show --json", status), nullptr, false);
    EXPECT_EQ(status, 0) << errors();
    ASSERT_TRUE(j.is_object());
    EXPECT_TRUE(j["machine"].is_null()) << "no machine file";
    EXPECT_EQ(j["system"]["maxVolumes"], 32);
    ASSERT_EQ(j["drives"].size(), 3u) << j["drives"].dump(1);
    EXPECT_EQ(j["drives"][1]["serial"], "FIX0001");
    EXPECT_EQ(j["drives"][1]["array"], "md0");
    ASSERT_EQ(j["arrays"].size(), 1u);
    EXPECT_EQ(j["arrays"][0]["members"], (Json{"Port 1", "Port 2"}));
    ASSERT_EQ(j["volumes"].size(), 1u);
    EXPECT_EQ(j["volumes"][0]["name"], "md0");
    EXPECT_EQ(j["volumes"][0]["level"], "recovery");
    EXPECT_EQ(j["volumes"][0]["policy"], "continuous");
    EXPECT_EQ(j["volumes"][0]["master"], "Port 1");
}

} // namespace
