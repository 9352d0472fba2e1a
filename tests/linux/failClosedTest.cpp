// What the backend cannot read or match never counts as free: a mount table longer than any
// fixed buffer, tables that cannot be read, device numbers sysfs does not tell truly. Each case
// is the no-md fixture (drives sda with the root file system, sdb, sdc) copied and changed.
#include "Fixtures.h"
#include "linux/MachineView.h"
#include "linux/Mounts.h"
#include "linux/Plan.h"
#include "linux/Runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using namespace vexa::lnx;
namespace fs = std::filesystem;

// A copy of a fixture tree in a folder of the test's own, removed at the end.
class FixtureCopy {
public:
    // Needs a running test: current_test_info() is null outside one, so no copy can be made at
    // namespace scope or inside cases().
    explicit FixtureCopy(const std::string& fixture) {
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, as in
        // "WhatIsNotKnownFreeIsInUse/no_swap_list", which would make the root a folder within a
        // folder that does not exist.
        std::replace(test.begin(), test.end(), '/', '-');
        root_ = fs::temp_directory_path() /
                ("rw-failclosed-" + std::to_string(::getpid()) + "-" + test);
        // A run that ended before its destructor may have left this folder under a reused process
        // id, and fs::copy throws on files that already exist.
        fs::remove_all(root_);
        fs::copy(rw::test::fixtureRoot(fixture), root_, fs::copy_options::recursive);
        // An empty device folder: no node there to tell a number, links resolved below it.
        fs::create_directories(root_ / "dev");
    }
    ~FixtureCopy() { fs::remove_all(root_); }

    // `relative` must not begin with a slash: operator/ drops the left side for an absolute path,
    // and a case would then change the host's own files.
    fs::path path(const std::string& relative) const { return root_ / relative; }
    // Replaces the whole file, so a case that adds a mount line has to write the root file
    // system's line again as well. Parent folders are made first, which lets a case add a
    // partition's folder. The stream is a temporary and closes at the end of its statement, so the
    // text is on disk before the next read.
    void write(const std::string& relative, const std::string& text) const {
        fs::create_directories(path(relative).parent_path());
        std::ofstream(path(relative), std::ios::binary | std::ios::trunc) << text;
    }
    Settings settings() const {
        Settings s;
        s.sysRoot = (root_ / "sys").string();
        s.procRoot = (root_ / "proc").string();
        s.devRoot = (root_ / "dev").string();
        s.udevDataDir = (root_ / "udev").string();
        return s;
    }
    // Reads the tree anew at each call, so changes made between two calls show in the second. The
    // prober's table is empty: every device reads and holds nothing, and a refusal therefore comes
    // from the tables and sysfs, not from a signature.
    Machine machine() const { return readMachine(settings(), rw::test::tableProber()); }

private:
    fs::path root_;
};

// Mount lines of a host with many containers: overlay mounts that name no drive.
std::string overlayLines(std::size_t count) {
    std::string text = "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";
    // Major 0 marks a mount without a block device, and the minors repeat after 1000 lines. Each
    // line is over 230 bytes long, so 12000 of them make more than 2.7 million bytes, well past
    // the first MiB.
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_string(100 + i) + " 28 0:" + std::to_string(60 + i % 1000) +
                " / /var/lib/containers/storage/overlay/" + std::to_string(i) +
                "/merged rw,relatime shared:5 - overlay overlay "
                "rw,lowerdir=/var/lib/containers/l/ABCDEFGHIJ:/var/lib/containers/l/KLMNOPQRST,"
                "upperdir=/var/lib/containers/u,workdir=/var/lib/containers/w\n";
    return text;
}

// One change to the no-md copy and what must follow from it. The title also becomes the test's
// name, so titles have to stay distinct once everything but letters and digits is an underscore.
struct Case {
    const char* title;
    std::function<void(const FixtureCopy&)> change;
    const char* sdcNote; // expected part of sdc's `unusable`, or "" when it stays usable
    const char* refusal; // expected part of the create plan's refusal over sdb and sdc
};

// The cases are of two kinds. With an empty note the use of sdc is still found, by number or by
// source name, and the refusal says what it is. With a note something could not be read or
// matched, and the refusal says only that the use cannot be told.
std::vector<Case> cases() {
    // Names sdc twice, by the number 8:32 and by the source /dev/sdc, so it can still be matched
    // when sysfs gives another number.
    const std::string srv = "900 28 8:32 / /srv rw,relatime - ext4 /dev/sdc rw\n";
    return {
        {"a mount beyond the first MiB of mountinfo",
         [srv](const FixtureCopy& f) { f.write("proc/self/mountinfo", overlayLines(12000) + srv); },
         "", "is mounted at /srv"},
        {"no mountinfo", [](const FixtureCopy& f) { fs::remove(f.path("proc/self/mountinfo")); },
         "mountinfo cannot be read to its end", "its use cannot be told"},
        {"mountinfo that is a folder",
         [](const FixtureCopy& f) {
             // The file has to go before a folder can take its name. Linux opens a folder for
             // reading but fails the read itself, so this takes another path than the missing file
             // above.
             fs::remove(f.path("proc/self/mountinfo"));
             fs::create_directories(f.path("proc/self/mountinfo"));
         },
         "mountinfo cannot be read to its end", "its use cannot be told"},
        {"no swap list", [](const FixtureCopy& f) { fs::remove(f.path("proc/swaps")); },
         "swaps cannot be read to its end", "its use cannot be told"},
        {"an empty device number", [](const FixtureCopy& f) { f.write("sys/block/sdc/dev", ""); },
         "sysfs gives sdc no device number", "its use cannot be told"},
        {"no device number", [](const FixtureCopy& f) { fs::remove(f.path("sys/block/sdc/dev")); },
         "sysfs gives sdc no device number", "its use cannot be told"},
        {"a device number that is none",
         [](const FixtureCopy& f) { f.write("sys/block/sdc/dev", "8:x32\n"); },
         "the device number \"8:x32\", which is none", "its use cannot be told"},
        {"a device number with major 0",
         [](const FixtureCopy& f) { f.write("sys/block/sdc/dev", "0:44\n"); },
         "which no block device has", "its use cannot be told"},
        {"another device's number",
         [](const FixtureCopy& f) { f.write("sys/block/sdc/dev", "8:16\n"); },
         "which another device has too", "its use cannot be told"},
        {"a partition without a device number",
         [](const FixtureCopy& f) {
             // The partition gets everything but its `dev` file. The doubt about sdc1 must reach
             // the whole drive: the note is expected on sdc.
             f.write("sys/block/sdc/sdc1/partition", "1\n");
             f.write("sys/block/sdc/sdc1/start", "2048\n");
             f.write("sys/block/sdc/sdc1/size", "2048\n");
         },
         "sysfs gives sdc1 no device number", "its use cannot be told"},
        // sysfs names a number the mount table does not know; the mount's source still names
        // the drive.
        {"a wrong number, the mount found by its source",
         [srv](const FixtureCopy& f) {
             f.write("sys/block/sdc/dev", "8:99\n");
             f.write("proc/self/mountinfo", "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n" + srv);
         },
         "", "is mounted at /srv"},
        // A link below /dev names the device it resolves to.
        {"a mount through a link in /dev",
         [](const FixtureCopy& f) {
             // With 8:99 in sysfs the mount's 8:32 no longer leads to sdc, which leaves only the
             // link to find it by.
             f.write("sys/block/sdc/dev", "8:99\n");
             f.write("dev/sdc", "");
             fs::create_directories(f.path("dev/disk/by-label"));
             // The target is relative to the link's own folder: from dev/disk/by-label, ../../sdc
             // is the copy's dev/sdc, the empty file written above.
             fs::create_symlink("../../sdc", f.path("dev/disk/by-label/DATA"));
             f.write("proc/self/mountinfo",
                     "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                     "901 28 8:32 / /data rw - ext4 /dev/disk/by-label/DATA rw\n");
         },
         "", "is mounted at /data"},
        {"swap found by its source's name",
         [](const FixtureCopy& f) {
             f.write("sys/block/sdc/dev", "8:99\n");
             // The swap list has no device numbers, only paths, so the match rests on the name sdc
             // whatever sysfs says.
             f.write("proc/swaps",
                     "Filename\tType\tSize\tUsed\tPriority\n"
                     "/dev/sdc                                partition\t1020\t0\t-2\n");
         },
         "", "holds the running system"},
    };
}

class FailClosed : public testing::TestWithParam<Case> {};

TEST_P(FailClosed, WhatIsNotKnownFreeIsInUse) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.title);
    const FixtureCopy fixture("no-md");
    // The change has to come before machine() below, which reads the tree once; the view and the
    // plan both work from that one read.
    c.change(fixture);
    const MachineView view(fixture.machine());
    const Machine& m = view.machine();
    const Drive* sdc = m.drive("sdc");
    ASSERT_NE(sdc, nullptr);
    // Here the drive itself raises no doubt, and its use shows only in the plan's refusal below.
    if (*c.sdcNote == '\0') {
        EXPECT_EQ(sdc->unusable, "");
    } else {
        EXPECT_NE(sdc->unusable.find(c.sdcNote), std::string::npos) << sdc->unusable;
        // Listed, never offered.
        std::vector<VexaHandle> all, free;
        ASSERT_TRUE(view.list(Disk, 0, -1, -1, all));
        ASSERT_TRUE(view.list(Disk, 0, -1, 8, free));
        const VexaHandle handle = view.diskHandle(sdc->index);
        EXPECT_NE(std::find(all.begin(), all.end(), handle), all.end());
        EXPECT_EQ(std::find(free.begin(), free.end(), handle), free.end());
        EXPECT_FALSE(m.notes.empty());
    }
    const Planned planned = planCreate(m, "sdb", "sdc", "Backup", true);
    // The message is evaluated only when the assertion fails, that is when there is a plan to
    // describe.
    ASSERT_FALSE(planned.plan) << describe(*planned.plan);
    EXPECT_NE(planned.refusal.find(c.refusal), std::string::npos) << planned.refusal;
}

INSTANTIATE_TEST_SUITE_P(Linux, FailClosed, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.title;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names: "no swap list" becomes "no_swap_list". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The check before each step reads the machine the same way: a drive that is no longer known
// to be free stops the plan before it runs.
TEST(FailClosedChecks, AStepStopsWhenTheMachineCanNoLongerBeRead) {
    const FixtureCopy fixture("no-md");
    const Machine before = fixture.machine();
    // Planned while sdc is still free; the mount is added only afterwards, so the refusal has to
    // come from runPlan and not from planCreate.
    const Planned planned = planCreate(before, "sdb", "sdc", "Backup", true);
    ASSERT_TRUE(planned.plan) << planned.refusal;
    fixture.write("proc/self/mountinfo",
                  overlayLines(12000) + "900 28 8:32 / /srv rw - ext4 /dev/sdc rw\n");
    std::vector<std::string> ran;
    Effects effects;
    // Hands runPlan the copy as it is at that moment, not `before`, which is how the new mount
    // reaches the check.
    effects.reread = [&] { return fixture.machine(); };
    // Records the program instead of starting it and reports status 0, so a stopped plan cannot be
    // put down to a failed command.
    effects.run = [&](const std::vector<std::string>& argv, std::string&) {
        ran.push_back(argv[0]);
        return 0;
    };
    effects.write = [](const std::string&, const std::string&) { return std::string(); };
    const RunReport report = runPlan(*planned.plan, effects);
    EXPECT_FALSE(report.ok);
    // Not even the first step may have run: the check comes ahead of it.
    EXPECT_TRUE(ran.empty());
    EXPECT_NE(report.error.find("is mounted at /srv"), std::string::npos) << report.error;
}

TEST(FailClosedReading, TablesAreReadWholeHoweverLong) {
    const FixtureCopy fixture("no-md");
    const std::string text = overlayLines(30000) + "900 28 8:32 / /srv rw - ext4 /dev/sdc rw\n";
    // Guards the test's premise: 4u << 20 is 4194304 bytes, and 30000 lines of over 230 bytes come
    // to about 7 million, with the one line that matters at the very end.
    ASSERT_GT(text.size(), 4u << 20);
    fixture.write("proc/self/mountinfo", text);
    const Usage usage = readUsage(fixture.path("proc").string(), fixture.path("dev").string());
    EXPECT_EQ(usage.problem, "");
    // The same mount is filed under the device number and, below, under the source's name without
    // /dev/. Comparing whole lists also shows that no overlay line was counted to sdc.
    EXPECT_EQ(usage.mounts.at("8:32"), std::vector<std::string>{"/srv"});
    EXPECT_EQ(usage.mountsByName.at("sdc"), std::vector<std::string>{"/srv"});
}

} // namespace
