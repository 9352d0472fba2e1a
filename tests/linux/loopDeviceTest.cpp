// The Linux backend on real loop devices (as root): sparse images with GPT and MBR tables, file
// system labels, a mounted partition, swap in use and a LUKS header; `raidwiz --backend linux
// show` and a scripted create run over them; the prober's partition ids. Every device is detached
// afterwards, also when a check fails.
#include "base/text.h"
#include "linux/Probe.h"
#include "linux/Runner.h"

#include "support/RunOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using vexa::lnx::findProgram;

using rw::test::runOutput;

// Runs a program (found in the system folders) with its output kept; true on status 0.
bool run(const std::vector<std::string>& argv, std::string* output = nullptr) {
    std::string text;
    const int status = vexa::lnx::systemEffects({}).run(argv, text);
    if (output)
        *output = text;
    // The failure is recorded here with the program's output, and the false result lets the caller
    // stop. Steps that are allowed to fail call systemEffects directly instead.
    if (status != 0)
        ADD_FAILURE() << argv[0] << " " << (argv.size() > 1 ? argv[1] : "") << ": " << text;
    return status == 0;
}

// Feeds the table to sfdisk on its standard input. The image path passes through a shell unquoted,
// so it must hold no blanks. pclose gives the exit status, so true means that sfdisk accepted the
// table.
bool partition(const std::string& image, const std::string& table) {
    FILE* pipe = ::popen(("/usr/sbin/sfdisk -q " + image + " >/dev/null").c_str(), "w");
    if (!pipe)
        return false;
    std::fputs(table.c_str(), pipe);
    return ::pclose(pipe) == 0;
}

// Splits on runs of white space, so column padding does not matter, but a cell that contains
// blanks takes up several words.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The line of `table` whose first word is `first`.
std::vector<std::string> row(const std::string& table, const std::string& first) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        const auto w = words(line);
        // The whole first word must match, so asking for loop1 finds neither loop1p1 nor loop10.
        // Without a match the result is empty, which the size checks in the test catch.
        if (!w.empty() && w[0] == first)
            return w;
    }
    return {};
}

class LoopDevices : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to attach loop devices";
        // A package build (debian/rules) runs the tests as whoever builds, root included, and
        // changes nothing of the machine it builds on.
        if (const char* no = std::getenv("RW_TEST_NO_LOOP_DEVICES"); no != nullptr && *no != '\0')
            GTEST_SKIP() << "RW_TEST_NO_LOOP_DEVICES is set: no loop device is attached";
        for (const char* tool : {"losetup", "partx", "sfdisk", "mkfs.ext4", "mkfs.vfat", "mkswap",
                                 "swapon", "cryptsetup", "mount"})
            if (findProgram(tool).empty())
                GTEST_SKIP() << tool << " is not installed (tools/install-deps.sh)";
        char folder[] = "/tmp/rw-loop-test.XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
        std::string probe;
        if (vexa::lnx::systemEffects({}).run({"losetup", "--find"}, probe) != 0)
            GTEST_SKIP() << "no free loop device: " << probe;

        // The master's partitions leave room at its end for md and the GPT's backup header.
        master_ = attach("master.img", "1G", "label: gpt\n,512M,L\n,400M,S\n");
        spare_ = attach("spare.img", "1G", "label: dos\n,,c\n");
        busy_ = attach("busy.img", "1G", "label: gpt\n,256M,L\n,256M,S\n");
        ASSERT_FALSE(master_.empty() || spare_.empty() || busy_.empty());
        ASSERT_TRUE(run({"mkfs.ext4", "-q", "-L", "MASTERDATA", master_ + "p1"}));
        ASSERT_TRUE(run({"sfdisk", "-q", "--part-label", master_, "1", "masterdata"}));
        ASSERT_TRUE(run({"mkfs.vfat", "-n", "SPARE", spare_ + "p1"}));
        ASSERT_TRUE(run({"mkfs.ext4", "-q", "-L", "MOUNTED", busy_ + "p1"}));
        ASSERT_TRUE(run({"mkswap", "-q", busy_ + "p2"}));
        ASSERT_TRUE(run({"mkdir", dir_ + "/mnt"}));
        ASSERT_TRUE(run({"mount", busy_ + "p1", dir_ + "/mnt"}));
        mounted_ = true;
        ASSERT_TRUE(run({"swapon", busy_ + "p2"}));
        swapOn_ = true;

        // A LUKS header on a whole image: a key file, the quickest key derivation.
        std::ofstream(dir_ + "/key") << "not a secret, a test key";
        ASSERT_TRUE(run({"truncate", "-s", "64M", dir_ + "/luks.img"}));
        ASSERT_TRUE(run({"cryptsetup", "luksFormat", "--batch-mode", "--type", "luks2", "--pbkdf",
                         "pbkdf2", "--pbkdf-force-iterations", "1000", "--key-file", dir_ + "/key",
                         dir_ + "/luks.img"}));
        luks_ = attach("luks.img", "", "");
        ASSERT_FALSE(luks_.empty());
    }

    void TearDown() override {
        std::string ignored;
        const auto effects = vexa::lnx::systemEffects({});
        // Swap and mount go first, since a loop device cannot be let go while its partitions are
        // in use. Failures here are ignored so that the later steps still run.
        if (swapOn_)
            effects.run({"swapoff", busy_ + "p2"}, ignored);
        if (mounted_)
            effects.run({"umount", dir_ + "/mnt"}, ignored);
        // The kernel keeps partitions added by partx after a detach: they go first.
        for (const std::string& loop : loops_) {
            effects.run({"partx", "-d", loop}, ignored);
            if (effects.run({"losetup", "-d", loop}, ignored) != 0)
                ADD_FAILURE() << "could not detach " << loop << ": " << ignored;
        }
        // This comes last because the mount point lies inside dir_: with the file system still
        // mounted, rm would descend into it.
        if (!dir_.empty())
            effects.run({"rm", "-rf", dir_}, ignored);
    }

    // A sparse image of `size` with `table`, attached, its partitions added.
    std::string attach(const std::string& name, const std::string& size, const std::string& table) {
        const std::string image = dir_ + "/" + name;
        if (!size.empty() && (!run({"truncate", "-s", size, image}) || !partition(image, table)))
            return {};
        // losetup prints the device it chose. Callers append p1 straight to this text, so it has
        // to arrive without a trailing newline.
        std::string loop;
        if (!run({"losetup", "--find", "--show", image}, &loop))
            return {};
        // Noted before anything else can fail, so TearDown detaches the device even when adding
        // its partitions goes wrong.
        loops_.push_back(loop);
        std::string stale;
        // Partitions left over from an earlier use of the same loop number would clash with the
        // new ones. Usually there are none and partx fails, so its result is ignored.
        vexa::lnx::systemEffects({}).run({"partx", "-d", loop}, stale);
        if (!table.empty() && !run({"partx", "-a", loop}))
            return {};
        return loop;
    }

    // Turns /dev/loop3 into loop3. Without a slash, rfind gives npos, which wraps to 0 when 1 is
    // added, and the whole text is kept.
    static std::string name(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    // A loop device's port number is its own number: /dev/loop3 sits at port 3.
    static std::string loopNumber(const std::string& path) { return name(path).substr(4); }

    // Without an errFile, standard error is mixed into the returned text; with one it goes to that
    // file, which keeps the transcript apart from the printed plan.
    std::string raidwiz(const std::string& arguments, const std::string& errFile = "") {
        return runOutput("RAIDWIZ_GUARD_DIR=" + dir_ + "/guard VEXA_BACKEND=linux " +
                         std::string(RW_TEST_BIN_DIR) +
                         "/raidwiz --backend linux --with-loop-devices " + arguments +
                         (errFile.empty() ? " 2>&1" : " 2>" + errFile));
    }

    std::string dir_, master_, spare_, busy_, luks_;
    std::vector<std::string> loops_;
    bool mounted_ = false, swapOn_ = false;
};

TEST_F(LoopDevices, ShowAndAScriptedCreateListThem) {
    const std::string shown = raidwiz("show");
    SCOPED_TRACE(shown);
    // Drive Number Port(2 words) Transport Model(3) Serial Capacity(2) System Encrypted Table
    // Array
    const auto master = row(shown, name(master_));
    const auto spare = row(shown, name(spare_));
    const auto busy = row(shown, name(busy_));
    const auto luks = row(shown, name(luks_));
    ASSERT_EQ(master.size(), 15u);
    ASSERT_EQ(spare.size(), 15u);
    ASSERT_EQ(busy.size(), 15u);
    ASSERT_EQ(luks.size(), 15u);
    EXPECT_EQ(master[2] + " " + master[3], "Internal " + loopNumber(master_));
    EXPECT_EQ(master[8], "master.img");
    EXPECT_EQ(master[9] + " " + master[10], "1.0 GB");
    EXPECT_EQ(luks[9] + " " + luks[10], "64 MB");
    EXPECT_EQ((std::vector<std::string>{master[11], master[12], master[13]}),
              (std::vector<std::string>{"no", "no", "gpt"}));
    EXPECT_EQ((std::vector<std::string>{spare[11], spare[12], spare[13]}),
              (std::vector<std::string>{"no", "no", "dos"}));
    // Active swap makes the drive a system drive.
    EXPECT_EQ((std::vector<std::string>{busy[11], busy[12]}),
              (std::vector<std::string>{"yes", "no"}));
    EXPECT_EQ((std::vector<std::string>{luks[11], luks[12]}),
              (std::vector<std::string>{"no", "yes"}));

    EXPECT_EQ(row(shown, name(master_) + "p1"),
              (std::vector<std::string>{name(master_) + "p1", "512", "MB", "ext4", "MASTERDATA",
                                        "masterdata", "-"}));
    EXPECT_EQ(
        row(shown, name(spare_) + "p1"),
        (std::vector<std::string>{name(spare_) + "p1", "1023", "MB", "vfat", "SPARE", "-", "-"}));
    EXPECT_EQ(row(shown, name(busy_) + "p1"),
              (std::vector<std::string>{name(busy_) + "p1", "256", "MB", "ext4", "MOUNTED", "-",
                                        dir_ + "/mnt"}));
    EXPECT_EQ(
        row(shown, name(busy_) + "p2"),
        (std::vector<std::string>{name(busy_) + "p2", "256", "MB", "swap", "-", "-", "swap"}));

    // The wizard lists the first 50 drives: loop devices attached by other users of this machine
    // can push ours out of its lists.
    std::size_t attached = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/block", error))
        if (std::filesystem::exists(entry.path() / "loop" / "backing_file", error))
            ++attached;
    if (attached > 50)
        GTEST_SKIP() << attached << " loop devices are attached: the wizard's lists hold 50";

    // The create wizard over them: master and recovery drive chosen by their lines.
    const std::string script = dir_ + "/create.script";
    std::ofstream(script) << "next\n"
                          << "select 1005 \"Port " << loopNumber(master_) << ": Loop device "
                          << name(master_) << "\"\n"
                          << "dump\nnext\n"
                          << "select 1006 \"Port " << loopNumber(spare_) << ": Loop device "
                          << name(spare_) << "\"\n"
                          << "dump\nnext\ndump\nnext\ndump\nfinish\n";
    const std::string errors = dir_ + "/errors";
    const std::string transcript = raidwiz("--script " + script + " create", errors);
    std::ifstream errorStream(errors);
    const std::string printed((std::istreambuf_iterator<char>(errorStream)),
                              std::istreambuf_iterator<char>());
    SCOPED_TRACE(transcript);
    SCOPED_TRACE(printed);
    EXPECT_NE(transcript.find("\"Partition\",\"MASTERDATA (" + name(master_) + "p1) - ext4 \""),
              std::string::npos);
    EXPECT_NE(transcript.find("\"Partition\",\"SPARE (" + name(spare_) + "p1) - vfat \""),
              std::string::npos);
    EXPECT_NE(transcript.find("\"Serial Number\",\"master.img\""), std::string::npos);
    // Every page was walked; Finish ends in the wizard's failure message.
    EXPECT_NE(transcript.find("\"class\":\"OutroPage\""), std::string::npos);
    EXPECT_NE(transcript.find("Creation of recovery volume failed."), std::string::npos);
    // The plan was printed, with the exact command.
    EXPECT_NE(printed.find("mdadm --create /dev/md/Recovery_0000 --run --level=1 "
                           "--raid-devices=2 --metadata=1.0 --bitmap=internal "
                           "--name=Recovery_0000 --size=1047552 " +
                           master_ + " --write-mostly " + spare_),
              std::string::npos);
    const bool md = access("/proc/mdstat", F_OK) == 0;
    EXPECT_NE(printed.find(md ? "dry run: nothing was changed"
                              : "Linux software RAID (md) is not available in this kernel"),
              std::string::npos);
}

// The prober gives each entry of a table its id as sfdisk reads it from the image: a GPT
// partition's GUID, and for a DOS table the disk identifier with the partition's number.
TEST_F(LoopDevices, ProbeGivesThePartitionIds) {
    auto trimmed = [](std::string text) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        return text;
    };
    std::string gptId, diskId;
    ASSERT_TRUE(run({"sfdisk", "--part-uuid", master_, "2"}, &gptId));
    ASSERT_TRUE(run({"sfdisk", "--disk-id", spare_}, &diskId));
    gptId = trimmed(gptId);
    diskId = trimmed(diskId);
    ASSERT_EQ(gptId.size(), 36u) << gptId;
    ASSERT_EQ(diskId.rfind("0x", 0), 0u) << diskId;

    const vexa::lnx::Probe master = vexa::lnx::blkidProbe(master_, true);
    ASSERT_EQ(master.entries.size(), 2u);
    EXPECT_EQ(master.entries[1].number, 2u);
    EXPECT_TRUE(rw::text::equalsIgnoringAsciiCase(master.entries[1].uuid, gptId))
        << master.entries[1].uuid << " / " << gptId;
    EXPECT_NE(master.entries[0].uuid, master.entries[1].uuid);
    EXPECT_EQ(master.entries[0].name, "masterdata");

    const vexa::lnx::Probe spare = vexa::lnx::blkidProbe(spare_, true);
    ASSERT_EQ(spare.entries.size(), 1u);
    EXPECT_EQ(spare.entries[0].uuid, diskId.substr(2) + "-01");
}

} // namespace
