// Which md arrays keep the create wizard closed (frontends/session/CreateBlockers.h): every md
// device the kernel holds, assembled or inactive, of any level; not an array whose superblock is
// only on drives (not assembled). The note names them in the consoles' words, and the machine in
// force is read through the driver: the arrays named are the volumes the driver lists, which
// the wizard's rule counts.
#include "Fixtures.h"
#include "support/LinuxBackendChosen.h"

#include "frontends/session/CreateBlockers.h"
#include "frontends/session/MachineSnapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rw::frontend::BlockingArray;

const rw::test::LinuxBackendChosen chosen;

std::vector<std::string> described(const std::vector<BlockingArray>& arrays) {
    std::vector<std::string> out;
    for (const BlockingArray& a : arrays)
        out.push_back(a.device + " " + a.name + " " + a.level);
    return out;
}

// A copy of a fixture tree of the test's own, removed at the end.
class FixtureCopy {
public:
    explicit FixtureCopy(const std::string& fixture) {
        root_ = fs::temp_directory_path() /
                ("rw-create-blockers-" + std::to_string(::getpid()) + "-" + fixture);
        fs::remove_all(root_);
        fs::copy(rw::test::fixtureRoot(fixture), root_, fs::copy_options::recursive);
    }
    ~FixtureCopy() { fs::remove_all(root_); }
    FixtureCopy(const FixtureCopy&) = delete;
    FixtureCopy& operator=(const FixtureCopy&) = delete;
    const fs::path& root() const { return root_; }
    vexa::lnx::Settings settings() const {
        vexa::lnx::Settings s = rw::test::fixtureSettings("no-md");
        s.sysRoot = (root_ / "sys").string();
        s.procRoot = (root_ / "proc").string();
        s.etcRoot = (root_ / "etc").string();
        s.udevDataDir = (root_ / "udev").string();
        return s;
    }

private:
    fs::path root_;
};

TEST(CreateBlockers, EveryMdDeviceOfTheKernelAndNoArrayThatIsNotAssembled) {
    struct Case {
        const char* fixture;
        std::vector<std::string> blocking;
    };
    const Case cases[] = {
        {"continuous", {"md0 md0 raid1"}},
        {"on-request", {"md0 Backup raid1"}},
        {"raid1", {"md0 md0 raid1"}},
        {"raid5", {"md0 md0 raid5"}},
        {"no-md", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            described(rw::frontend::arraysBlockingCreate(rw::test::fixtureMachine(c.fixture))),
            c.blocking)
            << c.fixture;

    // An array the kernel holds inactive (assembled in part at boot) is a volume all the same.
    FixtureCopy inactive("continuous");
    const fs::path md = inactive.root() / "sys/block/md0/md";
    std::ofstream(md / "level") << "\n";
    std::ofstream(md / "array_state") << "inactive\n";
    const vexa::lnx::Machine held =
        vexa::lnx::readMachine(inactive.settings(), rw::test::tableProber());
    EXPECT_EQ(described(rw::frontend::arraysBlockingCreate(held)),
              std::vector<std::string>{"md0 md0 inactive"});

    // Drives that carry the superblock of an array that is not assembled: they are its members
    // (never offered), but no md device exists and the wizard may open.
    const vexa::lnx::Machine notAssembled =
        vexa::lnx::readMachine(rw::test::fixtureSettings("no-md"),
                               rw::test::tableProber({{"/dev/sdb", rw::test::detachedMember()},
                                                      {"/dev/sdc", rw::test::detachedMember()}}));
    ASSERT_NE(notAssembled.drive("sdb"), nullptr);
    ASSERT_EQ(notAssembled.drive("sdb")->foreignArray, "Backup") << "the fixture's premise";
    EXPECT_TRUE(rw::frontend::arraysBlockingCreate(notAssembled).empty());
}

TEST(CreateBlockers, TheNoteNamesEachArrayWithItsNameAndLevelEscaped) {
    const rw::frontend::ConsoleTexts english{rw::frontend::EnglishOnly{}};
    EXPECT_EQ(rw::frontend::createBlockedNote({}, english), "");
    EXPECT_EQ(rw::frontend::createBlockedNote({{"md0", "root", "raid1"},
                                               {"md127", "Vault\x1b[2J%1", "inactive"},
                                               {"md_x\ny", "x", "raid5"}},
                                              english),
              "The Create Recovery Volume Wizard opens only while the system has no volume, and "
              "md arrays exist here: md0 (root, raid1), md127 (Vault\\x1b[2J%1, inactive), "
              "md_x\\ny (x, raid5). It refuses even when drives are free.");
}

// The machine in force, through the driver: the arrays named are the driver's volumes.
TEST(CreateBlockers, TheMachineInForceNamesTheVolumesTheDriverLists) {
    const fs::path dev =
        fs::temp_directory_path() / ("rw-create-blockers-dev-" + std::to_string(::getpid()));
    fs::remove_all(dev);
    fs::create_directories(dev);
    // Device nodes stand in as small empty files: libblkid reads them and finds nothing.
    for (const char* node : {"sda", "sda1", "sdb", "sdc", "md0"})
        std::ofstream(dev / node) << std::string(4096, '\0');
    struct Case {
        const char* fixture;
        std::vector<std::string> blocking;
    };
    const Case cases[] = {{"continuous", {"md0 md0 raid1"}}, {"no-md", {}}};
    for (const Case& c : cases) {
        const std::string root = rw::test::fixtureRoot(c.fixture);
        ::setenv("VEXA_SYSFS_ROOT", (root + "/sys").c_str(), 1);
        ::setenv("VEXA_PROC_ROOT", (root + "/proc").c_str(), 1);
        ::setenv("VEXA_ETC_ROOT", (root + "/etc").c_str(), 1);
        ::setenv("VEXA_UDEV_DATA", (root + "/udev").c_str(), 1);
        ::setenv("VEXA_DEV_ROOT", dev.c_str(), 1);
        const std::vector<BlockingArray> blocking = rw::frontend::arraysBlockingCreate();
        EXPECT_EQ(described(blocking), c.blocking) << c.fixture;
        const rw::frontend::MachineSnapshot snapshot = rw::frontend::readMachine();
        ASSERT_EQ(snapshot.volumes.size(), blocking.size()) << c.fixture;
        for (std::size_t i = 0; i < blocking.size(); ++i)
            EXPECT_EQ(snapshot.volumes[i].name, blocking[i].name) << c.fixture;
    }
    for (const char* name :
         {"VEXA_SYSFS_ROOT", "VEXA_PROC_ROOT", "VEXA_ETC_ROOT", "VEXA_UDEV_DATA", "VEXA_DEV_ROOT"})
        ::unsetenv(name);
    fs::remove_all(dev);
}

} // namespace
