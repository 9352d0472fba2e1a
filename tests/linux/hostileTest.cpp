// Outside text never reaches a terminal raw, and never becomes a command: sysfs entry names,
// mount points (mountinfo's octal escapes), udev values and models with ESC and C1 bytes, over
// `raidwiz show`, a scripted create and the printed plan. The printed plan quotes every argument
// as a shell reads it.
#include "Fixtures.h"
#include "linux/Plan.h"
#include "linux/ShellWords.h"

#include "base/shownText.h"
#include "support/RunOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace vexa::lnx;

// The start of the first line that holds a byte a terminal could take for a control: C0 but
// the newline, DEL, C1 (U+0080 to U+009F) and any byte outside valid UTF-8 (shownText changes
// a text exactly when it holds one); npos when there is none.
std::size_t firstControl(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            const std::string_view line(text.data() + start, i - start);
            if (rw::text::shownText(line) != line)
                return start;
            start = i + 1;
        }
    return std::string::npos;
}

class Hostile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rw-linux-hostile-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(rw::test::fixtureRoot("no-md"), dir_ / "tree", fs::copy_options::recursive);
        const fs::path block = dir_ / "tree/sys/block";
        // A drive whose kernel name clears the screen and starts a line of its own.
        const fs::path evil = block / "sdd\n\x1b[2Jrm -rf x";
        write(evil / "dev", "8:48\n");
        write(evil / "size", "2097152\n");
        write(evil / "removable", "0\n");
        write(evil / "device/model", "EVIL\x1b]0;title\x07 DISK\n");
        // The master's model and bus with ESC and C1 controls (valid UTF-8 and a lone byte).
        write(dir_ / "tree/udev/b8:16", "E:ID_MODEL=FIXTURE\x1b[31m RED\xc2\x9b"
                                        "1m\x9b\n"
                                        "E:ID_SERIAL_SHORT=S\x1b[0m\n"
                                        "E:ID_BUS=a\x1b[5mta\n");
        // The master mounted where mountinfo escapes a newline and an ESC.
        write(dir_ / "tree/proc/self/mountinfo",
              "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
              "40 28 8:16 / /mnt/a\\012b\\033[2Jc rw - ext4 /dev/sdb rw\n");
        fs::create_directories(dir_ / "dev");
        for (const char* node : {"sda", "sda1", "sdb", "sdc"})
            std::ofstream(dir_ / "dev" / node) << std::string(4096, '\0');
        fs::create_directories(dir_ / "guard");
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    Settings settings() const {
        Settings s;
        s.sysRoot = (dir_ / "tree/sys").string();
        s.procRoot = (dir_ / "tree/proc").string();
        s.devRoot = (dir_ / "dev").string();
        s.udevDataDir = (dir_ / "tree/udev").string();
        return s;
    }
    std::string raidwiz(const std::string& arguments) {
        const fs::path root = dir_ / "tree";
        return rw::test::runOutput("env LC_ALL=C RAIDWIZ_GUARD_DIR=" + (dir_ / "guard").string() +
                                   " VEXA_SYSFS_ROOT=" + (root / "sys").string() +
                                   " VEXA_PROC_ROOT=" + (root / "proc").string() +
                                   " VEXA_DEV_ROOT=" + (dir_ / "dev").string() +
                                   " VEXA_UDEV_DATA=" + (root / "udev").string() + " " +
                                   RW_TEST_BIN_DIR + "/raidwiz --backend linux " + arguments +
                                   " 2>" + (dir_ / "errors").string());
    }
    std::string errors() const {
        std::ifstream in(dir_ / "errors", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

TEST_F(Hostile, ShowPrintsNoControlByte) {
    const std::string shown = raidwiz("show");
    SCOPED_TRACE(rw::text::shownText(shown));
    EXPECT_EQ(firstControl(shown), std::string::npos);
    EXPECT_EQ(firstControl(errors()), std::string::npos);
    // Everything is there, escaped.
    EXPECT_NE(shown.find("sdd\\n\\x1b[2Jrm -rf x"), std::string::npos);
    EXPECT_NE(shown.find("/mnt/a\\nb\\x1b[2Jc"), std::string::npos);
    EXPECT_NE(shown.find("FIXTURE\\x1b[31m RED\\xc2\\x9b1m\\x9b"), std::string::npos);
    EXPECT_NE(shown.find("a\\x1b[5mta"), std::string::npos);
    // The drive with that name is listed and said to be unusable.
    EXPECT_NE(shown.find("is not a plain name"), std::string::npos);
}

TEST_F(Hostile, NoPlanTouchesTheDriveWithAnOddNameOrADriveInUse) {
    const Machine m = readMachine(settings(), rw::test::tableProber());
    const Drive* evil = nullptr;
    for (const Drive& d : m.drives)
        if (d.name.rfind("sdd", 0) == 0)
            evil = &d;
    ASSERT_NE(evil, nullptr);
    EXPECT_NE(evil->unusable.find("is not a plain name"), std::string::npos);
    // Refusals keep kernel names as they are; whoever prints one escapes it (the scripted
    // create below).
    const std::string sdb = "the master drive sdb cannot be used: it is mounted at /mnt/a\\nb";
    const std::vector<std::array<std::string, 3>> rows = {
        {"sdc", evil->name, "is not a plain name"},
        {evil->name, "sdc", "is not a plain name"},
        {"sdb", "sdc", sdb},
        {"sdc", "sdb", "the recovery drive sdb cannot be used: it is mounted at /mnt/a\\nb"}};
    for (const auto& [master, recovery, refusal] : rows) {
        const Planned planned = planCreate(m, master, recovery, "Backup", true);
        ASSERT_FALSE(planned.plan) << rw::text::shownText(master + " " + recovery);
        EXPECT_NE(planned.refusal.find(refusal), std::string::npos)
            << rw::text::shownText(planned.refusal);
    }
}

TEST_F(Hostile, AScriptedCreateShowsNoControlByte) {
    // The mounted drive is not offered as master; `show` lists its mount point escaped.
    std::ofstream(dir_ / "script") << "next\ndump\nnext\ndump\n";
    const std::string transcript = raidwiz("--script " + (dir_ / "script").string() + " create");
    SCOPED_TRACE(rw::text::shownText(transcript));
    SCOPED_TRACE(rw::text::shownText(errors()));
    EXPECT_NE(transcript.find("\"class\":\"ThirdPage\""), std::string::npos);
    EXPECT_EQ(transcript.find("Port 1: FIXTURE"), std::string::npos);
    EXPECT_EQ(firstControl(transcript), std::string::npos);
    EXPECT_EQ(firstControl(errors()), std::string::npos);
    const std::string shown = raidwiz("show");
    SCOPED_TRACE(rw::text::shownText(shown));
    EXPECT_EQ(firstControl(shown), std::string::npos);
    EXPECT_NE(shown.find("/mnt/a\\nb\\x1b[2Jc"), std::string::npos);
}

// Every argument vector, printed and read back as a shell reads it, is the same vector.
TEST(ShellWords, PrintedArgumentsReadBackTheSame) {
    const std::vector<std::vector<std::string>> vectors = {
        {"mdadm", "--create", "/dev/md/Backup", "--name=Backup", "--size=1047552"},
        {"mdadm", "/dev/md/a b", "it's", ""},
        {"x", "line\nbreak; rm -rf /", "\x1b[2J", "\xc2\x9b", "\x9b", "caf\xc3\xa9", "\\n"},
        {"$HOME", "`id`", "a\"b", "*", "#c", "~", "a'b\x01'", "\x7f", "\t\r"},
    };
    for (const auto& argv : vectors) {
        const std::string line = shellLine(argv);
        EXPECT_EQ(firstControl(line), std::string::npos) << rw::text::shownText(line);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        const auto back = shellWords(line);
        ASSERT_TRUE(back) << line;
        EXPECT_EQ(*back, argv) << line;
    }
    EXPECT_EQ(shellQuoted("--size=1047552"), "--size=1047552");
    EXPECT_EQ(shellQuoted("a b"), "'a b'");
    EXPECT_EQ(shellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(shellQuoted(""), "''");
    EXPECT_EQ(shellQuoted("a\nb\x1b"), "$'a\\nb\\x1b'");
    EXPECT_EQ(shellQuoted("\xc2\x9b'"), "$'\\xc2\\x9b\\''");
    // What a shell would read otherwise is no line of this form.
    for (const char* line : {"a 'b", "$'\\q'", "a;b", "$(id)", "a\nb", "\"x\""})
        EXPECT_FALSE(shellWords(line)) << line;
}

TEST(ShownText, ControlsEscapedTheRestKept) {
    EXPECT_EQ(rw::text::shownText("a\nb\r\t\x1b\x7f"), "a\\nb\\r\\t\\x1b\\x7f");
    EXPECT_EQ(rw::text::shownText("\xc2\x80\xc2\x9f\xc2\xa0"), "\\xc2\\x80\\xc2\\x9f\xc2\xa0");
    EXPECT_EQ(rw::text::shownText("caf\xc3\xa9 \xe2\x82\xac"), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(rw::text::shownText("\x9b\xff\xc3"), "\\x9b\\xff\\xc3");
    EXPECT_EQ(rw::text::shownText("\xed\xa0\x80"), "\\xed\\xa0\\x80"); // a surrogate
    // Escaping what is escaped changes nothing.
    const std::string once = rw::text::shownText("x\x1b\n\\x1b");
    EXPECT_EQ(rw::text::shownText(once), once);
}

} // namespace
