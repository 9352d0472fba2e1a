// The query of an update under way (UpdateRecoveryDrive, operation 0) as a console asks it
// (frontends/session/VolumeUpdate.h), over a copy of the continuous fixture whose recovery drive
// sdc is attached for an update: md recovers it while the copy can end, and the query answers
// a failure with the driver's reason, the record no longer saying "running", once it cannot
// (the drive faulty, removed, the array gone).
#include "Fixtures.h"

#include "frontends/session/VolumeUpdate.h"
#include "support/LinuxBackendChosen.h"
#include "vexa/Vexa.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const rw::test::LinuxBackendChosen chosen;

constexpr const char* kRecord = "3a1b2c4d5e6f708192a3b4c5d6e7f809"; // md0's uuid, digits only

class UpdateQuery : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rw-update-query-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::copy(rw::test::fixtureRoot("continuous"), dir_, fs::copy_options::recursive);
        // Device nodes stand in as small empty files: libblkid reads them and finds nothing.
        fs::create_directories(dir_ / "dev");
        for (const char* node : {"sda", "sda1", "sdb", "sdc", "md0"})
            std::ofstream(dir_ / "dev" / node) << std::string(4096, '\0');
        // md recovers sdc, attached again for the update: a quarter is copied.
        put("md/dev-sdc/state", "write_mostly");
        put("md/dev-sdc/recovery_start", "2048");
        put("md/sync_action", "recover");
        put("md/sync_completed", "250 / 1000");
        put("md/degraded", "1");
        fs::create_directories(dir_ / "state/updates");
        std::ofstream(dir_ / "state/updates" / kRecord) << "running\n";
        const std::pair<const char*, fs::path> settings[] = {
            {"VEXA_SYSFS_ROOT", dir_ / "sys"},       {"VEXA_PROC_ROOT", dir_ / "proc"},
            {"VEXA_ETC_ROOT", dir_ / "etc"},         {"VEXA_UDEV_DATA", dir_ / "udev"},
            {"VEXA_DEV_ROOT", dir_ / "dev"},         {"VEXA_STATE_DIR", dir_ / "state"},
            {"VEXA_JOURNAL", dir_ / "journal.jsonl"}};
        for (const auto& [name, path] : settings)
            ::setenv(name, path.c_str(), 1);
    }
    void TearDown() override {
        for (const char* name :
             {"VEXA_SYSFS_ROOT", "VEXA_PROC_ROOT", "VEXA_ETC_ROOT", "VEXA_UDEV_DATA",
              "VEXA_DEV_ROOT", "VEXA_STATE_DIR", "VEXA_JOURNAL", "VEXA_APPLY"})
            ::unsetenv(name);
        fs::remove_all(dir_);
    }

    // Writes an attribute of md0.
    void put(const std::string& attribute, const std::string& value) {
        std::ofstream(dir_ / "sys/block/md0" / attribute, std::ios::trunc) << value << "\n";
    }
    std::string record() const {
        std::ifstream in(dir_ / "state/updates" / kRecord);
        std::string state;
        std::getline(in, state);
        return state;
    }
    std::string journal() const {
        std::ifstream in(dir_ / "journal.jsonl");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::uint32_t volume() {
        Vexa vexa(false);
        return vexa.getHandle("md0");
    }

    fs::path dir_;
};

TEST_F(UpdateQuery, ACopyThatCanEndIsRunningAlsoWhileMdHasNotBegunIt) {
    const std::uint32_t md0 = volume();
    ASSERT_NE(md0, 0u);
    rw::frontend::UpdateStatus status = rw::frontend::queryUpdate(md0);
    ASSERT_TRUE(status.answered);
    EXPECT_TRUE(status.running);
    EXPECT_FALSE(status.failed);
    EXPECT_EQ(status.perMille, 250);
    EXPECT_FALSE(rw::frontend::updateEnd(status).has_value());

    // md copies nothing yet (right after the re-add, or an "idle" written by someone, after
    // which md begins again): not a failure before a minute of it.
    put("md/sync_action", "idle");
    put("md/sync_completed", "none");
    status = rw::frontend::queryUpdate(md0);
    EXPECT_TRUE(status.running);
    EXPECT_FALSE(status.failed);
    EXPECT_EQ(record(), "running");
}

// Faulty: the copy stopped for good. In a dry run the drive is not detached (the plan that
// would is printed and journalled) and the record is left to the process that runs plans.
TEST_F(UpdateQuery, AFaultyRecoveryDriveFailsTheUpdateWithThePlanThatDetachesIt) {
    const std::uint32_t md0 = volume();
    put("md/dev-sdc/state", "faulty,write_mostly");
    put("md/dev-sdc/slot", "none");
    put("md/sync_action", "idle");
    put("md/sync_completed", "none");
    const rw::frontend::UpdateStatus status = rw::frontend::queryUpdate(md0);
    ASSERT_TRUE(status.answered);
    EXPECT_TRUE(status.failed);
    EXPECT_FALSE(status.running);
    EXPECT_EQ(rw::frontend::updateEnd(status), rw::frontend::UpdateEnd::Failed);
    EXPECT_EQ(status.reason,
              "the recovery drive sdc turned faulty in md0 before it "
              "was up to date; it is still attached (a dry run: raidwiz --apply detaches it)");
    const std::string lines = journal();
    EXPECT_NE(lines.find("end the failed update of md0"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"--fail\",\"" + (dir_ / "dev/sdc").string() + "\",\"--remove\""),
              std::string::npos)
        << lines;
    EXPECT_EQ(record(), "running") << "a dry run changes no record";
}

// Gone from the array, or the array itself gone: nothing is left to detach; the update fails
// and its record says so, for every console that asks next.
TEST_F(UpdateQuery, ARemovedRecoveryDriveOrAStoppedArrayFailsTheUpdate) {
    struct Case {
        const char* label;
        std::function<void()> change;
        const char* reason;
    };
    const Case cases[] = {
        {"removed",
         [this] {
             fs::remove_all(dir_ / "sys/block/md0/md/dev-sdc");
             put("md/sync_action", "idle");
             put("md/sync_completed", "none");
         },
         "the recovery drive is no longer attached to md0 (it was removed)"},
        {"array gone", [this] { fs::remove_all(dir_ / "sys/block/md0"); },
         "the array md0 is no longer there (it was stopped)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        ::setenv("VEXA_APPLY", "1", 1);
        const std::uint32_t md0 = volume();
        ASSERT_TRUE(rw::frontend::queryUpdate(md0).running);
        c.change();
        const rw::frontend::UpdateStatus status = rw::frontend::queryUpdate(md0);
        ASSERT_TRUE(status.answered);
        EXPECT_TRUE(status.failed);
        EXPECT_EQ(status.reason, c.reason);
        EXPECT_EQ(record(), "failed");
        EXPECT_EQ(journal().find("\"plan\""), std::string::npos) << "nothing was run";
        // Asked again (another console): still a failure, no longer running.
        const rw::frontend::UpdateStatus again = rw::frontend::queryUpdate(md0);
        EXPECT_FALSE(again.running);
        if (std::string(c.label) == "removed") {
            EXPECT_TRUE(again.failed);
        }
        TearDown();
    }
}

} // namespace
