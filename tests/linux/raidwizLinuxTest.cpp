// raidwiz with the Linux backend over the md fixture trees: the table, and the wizards' requests
// turned into plans that are printed and journalled, ending in the wizard's failure message
// (a dry run, or md absent).
#include "Fixtures.h"

#include "support/RunOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class RaidwizLinux : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rw-linux-raidwiz-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // Device nodes stand in as small empty files: libblkid reads them and finds nothing.
        fs::create_directories(dir_ / "dev");
        for (const char* node : {"sda", "sda1", "sdb", "sdc"})
            std::ofstream(dir_ / "dev" / node) << std::string(4096, '\0');
        // A guard of this test's own: wizards of tests running at the same time do not meet.
        fs::create_directories(dir_ / "guard");
        fs::permissions(dir_ / "guard", fs::perms::all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs raidwiz (the built one, or `program`) over the fixture (a tree, or the name of one
    // under fixtures/), as `as` when given (e.g. "setpriv --reuid=65534 ..."); standard error
    // goes to dir_/errors.
    std::string raidwiz(const std::string& fixture, const std::string& arguments,
                        const std::string& as = "",
                        const std::string& program = std::string(RW_TEST_BIN_DIR) + "/raidwiz") {
        const std::string root =
            fixture.find('/') == std::string::npos ? rw::test::fixtureRoot(fixture) : fixture;
        const std::string command =
            as + " env RAIDWIZ_GUARD_DIR=" + (dir_ / "guard").string() +
            " VEXA_SYSFS_ROOT=" + root + "/sys VEXA_PROC_ROOT=" + root +
            "/proc VEXA_DEV_ROOT=" + (dir_ / "dev").string() + " VEXA_UDEV_DATA=" + root +
            "/udev VEXA_JOURNAL=" + (dir_ / "journal").string() + " " + program +
            " --backend linux " + arguments + " 2>" + (dir_ / "errors").string();
        return rw::test::runOutput(command);
    }
    std::string script(const std::string& text) {
        const fs::path path = dir_ / "script";
        std::ofstream(path) << text;
        return path.string();
    }
    std::string errors() {
        std::ifstream in(dir_ / "errors");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<Json> journal() {
        std::vector<Json> lines;
        std::ifstream in(dir_ / "journal");
        for (std::string line; std::getline(in, line);)
            lines.push_back(Json::parse(line));
        return lines;
    }
    const Json* action(const std::vector<Json>& lines, const std::string& name) {
        for (const Json& l : lines)
            if (l["action"] == name)
                return &l;
        return nullptr;
    }

    fs::path dir_;
};

TEST_F(RaidwizLinux, ShowListsDrivesAndTheRecoveryVolume) {
    const std::string shown = raidwiz("continuous", "show");
    SCOPED_TRACE(shown);
    EXPECT_NE(shown.find("Linux software RAID (md): available"), std::string::npos);
    EXPECT_NE(shown.find("  sda    0       Internal 0  -          SYSTEM DISK"), std::string::npos);
    std::istringstream lines(shown);
    bool found = false;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  md0", 0) == 0) {
            found = true;
            EXPECT_NE(line.find("recovery  clean  continuous  sdb     sdc"), std::string::npos)
                << line;
            EXPECT_NE(line.find("sdb (in sync), sdc (in sync, write-mostly)"), std::string::npos)
                << line;
        }
    EXPECT_TRUE(found);
}

TEST_F(RaidwizLinux, ModifyEndsInAPrintedPlanAndTheFailureMessage) {
    const std::string transcript =
        raidwiz("continuous",
                "--script " +
                    script("next\ntype 1035 Backup\nclick 1017\nnext\nclick 1003\nnext\nfinish\n") +
                    " modify md0");
    SCOPED_TRACE(transcript);
    SCOPED_TRACE(errors());
    EXPECT_NE(transcript.find("Modification of recovery volume failed."), std::string::npos);
    const auto lines = journal();
    const Json* swap = action(lines, "SwapMasterAndRecovery");
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ((*swap)["backend"], "linux");
    EXPECT_EQ((*swap)["result"], 7);
    // The recovery drive holds all the data before the roles change.
    EXPECT_EQ((*swap)["plan"]["steps"][0]["wait"], "md0");
    EXPECT_EQ((*swap)["plan"]["steps"][0]["member"], "sdc");
    EXPECT_EQ((*swap)["plan"]["steps"][1]["value"], "writemostly");
    EXPECT_EQ((*swap)["plan"]["steps"][2]["value"], "-writemostly");
    EXPECT_NE(errors().find("dry run: nothing was changed"), std::string::npos);
    // Nothing succeeded, so no rename followed.
    for (const Json& l : lines)
        EXPECT_NE(l["action"], "ModifyVolume") << l.dump();
}

TEST_F(RaidwizLinux, CreateWithoutMdPrintsThePlanAndFails) {
    const std::string transcript =
        raidwiz("no-md", "--script " +
                             script("next\nselect 1005 \"Port 1: FIXTURE\"\nnext\nselect 1006 "
                                    "\"Port 2: \"\nnext\nnext\nfinish\n") +
                             " create");
    SCOPED_TRACE(transcript);
    SCOPED_TRACE(errors());
    EXPECT_NE(transcript.find("Creation of recovery volume failed."), std::string::npos);
    const auto lines = journal();
    // The questions before Finish work without md.
    const Json* name = action(lines, "CheckName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ((*name)["result"], 0);
    const Json* size = action(lines, "QuerySize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ((*size)["request"]["volumeSizeMb"], 1023);
    const Json* create = action(lines, "CreateVolume");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ((*create)["result"], 8);
    EXPECT_EQ((*create)["error"], "Linux software RAID (md) is not available in this kernel");
    const Json& argv = (*create)["plan"]["steps"][1]["argv"];
    ASSERT_GE(argv.size(), 3u);
    EXPECT_EQ(argv[1], "--create");
    EXPECT_EQ(argv.back(), (dir_ / "dev" / "sdc").string());
    EXPECT_NE(errors().find("Linux software RAID (md) is not available in this kernel"),
              std::string::npos);
    EXPECT_EQ(errors().find("md arrays exist here"), std::string::npos) << "no array, no note";
}

// The create wizard opens only while there is no volume: before it refuses (with its own text,
// which names only drives), the command line names the md array that keeps it closed, in the
// consoles' words (frontends/session/CreateBlockers.h).
TEST_F(RaidwizLinux, CreateWhileAnArrayExistsNamesItBeforeTheWizardRefuses) {
    const std::string transcript = raidwiz("continuous", "--script " + script("") + " create");
    SCOPED_TRACE(transcript);
    EXPECT_NE(transcript.find("A recovery volume cannot be created"), std::string::npos);
    EXPECT_EQ(errors(),
              "raidwiz: The Create Recovery Volume Wizard opens only while the system has no "
              "volume, and md arrays exist here: md0 (md0, raid1). It refuses even when drives "
              "are free.\n");

    // Said by the program that calls the wizard, once: not by raidwiz before it hands a run
    // with windows to raidwiz-qt, nor when no wizard is called (no display, or no Qt built in).
    raidwiz("continuous", "--ui qt create", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(errors().find("md arrays exist here"), std::string::npos) << errors();
    EXPECT_NE(errors().find("raidwiz: "), std::string::npos) << "the reason it did not run";
}

// With --apply, a user who may not change block devices gets a clear error and nothing runs.
// Read (and, for folders, enter) for every account, `root` and everything below it: the
// checkout and the caller's umask may allow only their owner.
void openForEveryone(const fs::path& root) {
    constexpr auto readable =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    constexpr auto enterable =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(root, readable | enterable, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        fs::permissions(entry.path(), entry.is_directory() ? readable | enterable : readable,
                        fs::perm_options::add);
}

TEST_F(RaidwizLinux, ApplyWithoutRootChangesNothing) {
    // A copy of the tree, so that no step could reach the project's own fixture.
    const fs::path tree = dir_ / "tree";
    fs::copy(rw::test::fixtureRoot("continuous"), tree, fs::copy_options::recursive);
    std::string as;
    std::string program = std::string(RW_TEST_BIN_DIR) + "/raidwiz";
    if (::geteuid() == 0) {
        // Run as nobody, which may not be able to enter the build tree: raidwiz, and the
        // libraries beside it that a build over the shared libraries (RW_STATIC_PROGRAM off)
        // loads, are copied into the test's folder, which every account can read.
        const fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        for (const auto& entry : fs::directory_iterator(RW_TEST_BIN_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "raidwiz" || name.rfind("libRaidWizTando.so", 0) == 0 ||
                name == "libVexalib.so")
                fs::copy(entry.path(), bin / name, fs::copy_options::copy_symlinks);
        }
        openForEveryone(dir_);
        program = (bin / "raidwiz").string();
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    const std::string transcript = raidwiz(
        tree.string(),
        "--apply --script " + script("next\nclick 1017\nnext\nnext\nfinish\n") + " modify md0", as,
        program);
    SCOPED_TRACE(transcript);
    SCOPED_TRACE(errors());
    EXPECT_NE(errors().find("changing block devices needs root; nothing was changed"),
              std::string::npos);
    EXPECT_NE(transcript.find("Modification of recovery volume failed."), std::string::npos);
    std::ifstream state(tree / "sys/block/md0/md/dev-sdb/state");
    std::string flags;
    state >> flags;
    EXPECT_EQ(flags, "in_sync");
}

TEST_F(RaidwizLinux, BackendOptionsAreChecked) {
    const std::string raidwiz = std::string(RW_TEST_BIN_DIR) + "/raidwiz";
    for (const char* arguments : {"--backend other show", "--dry-run --apply show"}) {
        const int status = std::system((raidwiz + " " + arguments + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << arguments;
        EXPECT_EQ(WEXITSTATUS(status), 2) << arguments;
    }
}

TEST_F(RaidwizLinux, ResetIsRefused) {
    raidwiz("no-md", "reset");
    EXPECT_NE(errors().find("reset puts the simulated machine back"), std::string::npos);
}

} // namespace
