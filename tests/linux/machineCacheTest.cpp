// The process's read of the machine: kept while the change stamp holds, read again after a
// device event, a mount, a swap or an md change, never kept where the stamp cannot be taken.
// A copy of the continuous fixture tree is given a kernel event number and changed between
// two views.
#include "linux/MachineCache.h"
#include "Fixtures.h"
#include "linux/ChangeStamp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace vexa::lnx;

// The pointer aims into m.drives, so it is good only while the machine, or the view holding it,
// lives. An unknown name gives null, which the callers test before they look at a field.
const Drive* driveNamed(const Machine& m, const std::string& name) {
    for (const Drive& d : m.drives)
        if (d.name == name)
            return &d;
    return nullptr;
}

// Every test works on its own copy of the tree, so it can rewrite files freely. put and add are
// public because the lambdas in the Change table call them from outside the class.
class MachineCacheTest : public testing::Test {
public:
    // Replaces the whole file and makes its folders first. The stream is a temporary that closes
    // at the end of the statement, so the text is written out before the next view is taken.
    void put(const std::string& file, const std::string& text) {
        fs::create_directories((dir_ / file).parent_path());
        std::ofstream(dir_ / file, std::ios::trunc) << text;
    }
    // Appends and makes no folders: the file's folder must already be in the copied tree.
    void add(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / file, std::ios::app) << text;
    }

protected:
    void SetUp() override {
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterized test's name holds a slash, as in AreSeenByTheNextView/0. Left in, it
        // would make a nested folder of the path, so it becomes AreSeenByTheNextView-0.
        for (char& c : test)
            c = c == '/' ? '-' : c;
        dir_ = fs::temp_directory_path() /
               ("rw-linux-cache-" + std::to_string(::getpid()) + "-" + test);
        // A folder left by an ended run with the same process number would make the copy fail,
        // since fs::copy without an overwrite option refuses files that exist.
        fs::remove_all(dir_);
        fs::copy(rw::test::fixtureRoot("continuous"), dir_, fs::copy_options::recursive);
        put("sys/kernel/uevent_seqnum", "4711\n");
        put("proc/mdstat", "Personalities : [raid1]\nmd0 : active raid1 sdc[1](W) sdb[0]\n"
                           "      1048512 blocks super 1.0 [2/2] [UU]\n"
                           "      bitmap: 0/1 pages [0KB], 65536KB chunk\n\n"
                           "unused devices: <none>\n");
        settings_.sysRoot = (dir_ / "sys").string();
        settings_.procRoot = (dir_ / "proc").string();
        settings_.devRoot = (dir_ / "dev").string();
        settings_.udevDataDir = (dir_ / "udev/data").string();
        // Every read of the machine probes sda once with its partition table: that counts the
        // reads.
        prober_ = [this](const std::string& path, bool wholeDrive) {
            // Partition probes and the other drives are not counted, so a read of all three drives
            // adds one to reads_, not three.
            if (wholeDrive && path == settings_.devRoot + "/sda")
                ++reads_;
            Probe p;
            p.read = true;
            return p;
        };
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The caller shares ownership of the view. While a test holds an earlier one, no new view can
    // get its address, so comparing pointers really tells a kept view from a fresh one.
    std::shared_ptr<const MachineView> view() { return MachineCache::view(settings_, prober_); }

    fs::path dir_;
    Settings settings_;
    Prober prober_;
    std::atomic<int> reads_{0};
};

TEST_F(MachineCacheTest, OneReadServesEveryViewWhileNothingChanged) {
    const auto first = view();
    const auto second = view();
    // A sync's progress moves on: nothing a driver object answers changes.
    put("proc/mdstat", "Personalities : [raid1]\nmd0 : active raid1 sdc[1](W) sdb[0]\n"
                       "      1048512 blocks super 1.0 [2/2] [UU]\n"
                       "      bitmap: 1/1 pages [4KB], 65536KB chunk\n\n"
                       "unused devices: <none>\n");
    // Since the second view just the bitmap line has changed, from 0/1 pages to 1/1, and the event
    // number is still 4711. The same object must come back.
    const auto third = view();
    EXPECT_EQ(reads_, 1);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first.get(), third.get());
    EXPECT_EQ(first->machine().drives.size(), 3u);
    // Other settings are another machine.
    Settings loops = settings_;
    loops.loopDevices = true;
    const auto other = MachineCache::view(loops, prober_);
    EXPECT_EQ(reads_, 2);
    EXPECT_NE(other.get(), first.get());
}

TEST_F(MachineCacheTest, NothingIsKeptWithoutAStamp) {
    // No event number (a tree without it), or udevd still at work: every view reads afresh.
    for (const char* step : {"no event number", "udev queue"}) {
        // One side has to be a std::string: two const char pointers would be compared by address,
        // not by text.
        if (step == std::string("no event number"))
            fs::remove(dir_ / "sys/kernel/uevent_seqnum");
        else {
            // The event number the first round removed is put back, so that the queue file alone
            // is what prevents a stamp. The file is empty; that it exists is enough.
            put("sys/kernel/uevent_seqnum", "4711\n");
            put("udev/queue", "");
        }
        // The count runs on through both rounds, so each is measured from its own start: 0 to 2,
        // then 2 to 4.
        const int before = reads_.load();
        const auto first = view();
        const auto second = view();
        EXPECT_EQ(reads_, before + 2) << step;
        EXPECT_FALSE(ChangeStamp::take(settings_).complete()) << step;
    }
}

struct Change {
    const char* what;
    std::function<void(MachineCacheTest&)> make;
    // What the read after the change shows of it.
    std::function<bool(const Machine&)> seen;
};

// MachineCacheTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MachineCacheChanges : public MachineCacheTest, public testing::WithParamInterface<Change> {};

TEST_P(MachineCacheChanges, AreSeenByTheNextView) {
    const Change& c = GetParam();
    const auto before = view();
    // Were the change already visible in the untouched tree, the check after it would prove
    // nothing.
    EXPECT_FALSE(c.seen(before->machine())) << c.what;
    c.make(*this);
    const auto after = view();
    EXPECT_EQ(reads_, 2) << c.what;
    EXPECT_TRUE(c.seen(after->machine())) << c.what;
    // And that read is kept in its turn.
    EXPECT_EQ(view().get(), after.get()) << c.what;
    EXPECT_EQ(reads_, 2) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MachineCacheChanges,
    testing::Values(Change{"a drive appears: a device event",
                           [](MachineCacheTest& tree) {
                               tree.put("sys/block/sdd/dev", "8:48\n");
                               tree.put("sys/block/sdd/size", "2097152\n");
                               // This is the one change that moves the event number. In the other
                               // three it stays at 4711, so they must be noticed by other means.
                               tree.put("sys/kernel/uevent_seqnum", "4712\n");
                           },
                           [](const Machine& m) { return driveNamed(m, "sdd") != nullptr; }},
                    Change{"the array is mounted",
                           [](MachineCacheTest& tree) {
                               // The third field, 9:0, is the device number that ties the mount to
                               // md0; /srv is the mount point.
                               tree.add("proc/self/mountinfo",
                                        "40 28 9:0 / /srv rw - ext4 /dev/md0 rw\n");
                           },
                           [](const Machine& m) {
                               return !m.arrays.empty() &&
                                      m.arrays[0].mountPoints == std::vector<std::string>{"/srv"};
                           }},
                    Change{"swap is turned on",
                           [](MachineCacheTest& tree) {
                               tree.add("proc/swaps", "/dev/sdc      partition\t1048572\t0\t-2\n");
                           },
                           [](const Machine& m) {
                               const Drive* d = driveNamed(m, "sdc");
                               return d && d->swap;
                           }},
                    Change{"a member turns faulty",
                           [](MachineCacheTest& tree) {
                               tree.put("sys/block/md0/md/dev-sdc/state", "faulty,write_mostly\n");
                               // Beside the (F) flag, [2/1] and [U_] say that one of two members
                               // is still working.
                               tree.put("proc/mdstat",
                                        "Personalities : [raid1]\nmd0 : active raid1 "
                                        "sdc[1](W)(F) sdb[0]\n      1048512 blocks super 1.0 "
                                        "[2/1] [U_]\n\nunused devices: <none>\n");
                           },
                           [](const Machine& m) {
                               const Drive* d = driveNamed(m, "sdc");
                               return d && d->memberFaulty;
                           }}),
    [](const testing::TestParamInfo<Change>& param) { return std::to_string(param.index); });

TEST(MdState, LeavesOutProgressOnly) {
    // The two texts differ in the bar, the percentage, the block count, the finish time, the speed
    // and the bitmap pages, all of which move by themselves during a sync.
    const std::string running = "md0 : active raid1 sdc[1](W) sdb[0]\n"
                                "      1048512 blocks super 1.0 [2/2] [UU]\n"
                                "      [=>...................]  resync =  8.9% (93696/1048512) "
                                "finish=0.6min speed=23424K/sec\n"
                                "      bitmap: 1/1 pages [4KB], 65536KB chunk\n";
    const std::string later = "md0 : active raid1 sdc[1](W) sdb[0]\n"
                              "      1048512 blocks super 1.0 [2/2] [UU]\n"
                              "      [====>................]  resync = 21.4% (224384/1048512) "
                              "finish=0.4min speed=24000K/sec\n"
                              "      bitmap: 0/1 pages [0KB], 65536KB chunk\n";
    EXPECT_EQ(mdStateOf(running), mdStateOf(later));
    // The progress line shrinks to the kind of sync and the bitmap line to its bare presence; the
    // array and block lines stay word for word.
    EXPECT_EQ(mdStateOf(running), "md0 : active raid1 sdc[1](W) sdb[0]\n"
                                  "      1048512 blocks super 1.0 [2/2] [UU]\n"
                                  "resync running\nbitmap\n");
    // Another sync, its end, a member's flag or the array's state are changes.
    std::string recovery = running;
    // The 8 is the length of "resync =". Were the text not found, replace would throw instead of
    // leaving the string unchanged.
    recovery.replace(recovery.find("resync ="), 8, "recovery =");
    std::string idle = "md0 : active raid1 sdc[1](W) sdb[0]\n"
                       "      1048512 blocks super 1.0 [2/2] [UU]\n"
                       "      bitmap: 0/1 pages [0KB], 65536KB chunk\n";
    std::string faulty = running;
    faulty.replace(faulty.find("(W)"), 3, "(W)(F)");
    // A sync that is waiting has no percentage, and must not pass for one that is running. The
    // loop compares each variant with running, not with one another.
    std::string delayed = idle + "      resync=DELAYED\n";
    for (const std::string& other : {recovery, idle, faulty, delayed})
        EXPECT_NE(mdStateOf(running), mdStateOf(other)) << other;
}

} // namespace
