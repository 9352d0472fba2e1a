// /etc/fstab entries that name a partition of an md member drive: the continuous fixture (md0 over
// the whole drives sdb and sdc) is copied and given the mirrored table's partitions sdb1 and sdc1,
// and its etc/fstab names them by UUID, by path and by a label with a control byte, next to
// entries that name other things; the drives' tables give each partition an id (PARTUUID=).
#include "linux/FstabCheck.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using vexa::lnx::Machine;
using vexa::lnx::Probe;

namespace {

class FstabCheck : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rw-linux-fstab-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::copy(rw::test::fixtureRoot("continuous"), dir_, fs::copy_options::recursive);
        for (const auto& [drive, part, number] :
             {std::tuple{"sdb", "sdb1", "8:17"}, std::tuple{"sdc", "sdc1", "8:33"}}) {
            const fs::path folder = dir_ / "sys/block" / drive / part;
            fs::create_directories(folder);
            put(folder / "dev", std::string(number) + "\n");
            put(folder / "partition", "1\n");
            put(folder / "start", "2048\n");
            put(folder / "size", "1024000\n");
        }
        settings_ = rw::test::fixtureSettings("continuous");
        settings_.sysRoot = (dir_ / "sys").string();
        settings_.procRoot = (dir_ / "proc").string();
        settings_.devRoot = (dir_ / "dev").string();
        settings_.etcRoot = (dir_ / "etc").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void put(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static Probe fileSystem(const std::string& uuid, const std::string& label) {
        Probe p;
        p.read = true;
        p.type = "ext4";
        p.uuid = uuid;
        p.label = label;
        return p;
    }
    // A drive's partition table with one entry, its partition id `uuid`.
    static Probe table(const std::string& type, const std::string& uuid) {
        Probe p;
        p.read = true;
        p.tableType = type;
        p.entries.push_back({1, "", uuid});
        return p;
    }
    Machine machine() {
        const std::string dev = settings_.devRoot;
        return vexa::lnx::readMachine(
            settings_,
            rw::test::tableProber(
                {{dev + "/sda", table("dos", "7e1f2a3b-01")},
                 {dev + "/sdb", table("gpt", "6a1d9c2e-4b7f-4e21-9d3a-0c5e8f1b2a01")},
                 {dev + "/sdc", table("dos", "0a0b0c0d-01")},
                 {dev + "/sda1", fileSystem("0b1c2d3e-0000-4000-8000-00000000a001", "SYSTEM")},
                 {dev + "/sdb1", fileSystem("0B1C2D3E-0000-4000-8000-00000000B001", "ev\001il")},
                 {dev + "/sdc1", fileSystem("0b1c2d3e-0000-4000-8000-00000000c001", "DATA")}}));
    }

    fs::path dir_;
    vexa::lnx::Settings settings_;
};

TEST_F(FstabCheck, showNotesEveryEntryThatReachesAMemberAndNoOther) {
    const Machine m = machine();
    ASSERT_EQ(m.drive("sdb")->mdArray, "md0");
    std::vector<std::string> warnings;
    for (const std::string& note : m.notes)
        if (note.find("/fstab line ") != std::string::npos)
            warnings.push_back(note);
    ASSERT_EQ(warnings.size(), 3u) << testing::PrintToString(m.notes);
    const std::string fstab = settings_.etcRoot + "/fstab";
    EXPECT_EQ(warnings[0].rfind(fstab + " line 4 mounts UUID=0b1c2d3e-0000-4000-8000-00000000b001, "
                                        "the partition sdb1 of sdb, a member of md0: ",
                                0),
              0u)
        << warnings[0];
    EXPECT_EQ(warnings[1].rfind(fstab + " line 5 mounts /dev/sdc1, the partition sdc1 of sdc", 0),
              0u)
        << warnings[1];
    // Outside text is shown with its control bytes escaped.
    EXPECT_EQ(warnings[2].rfind(fstab + " line 6 mounts LABEL=ev\\x01il, the partition sdb1", 0),
              0u)
        << warnings[2];
    for (const std::string& w : warnings)
        EXPECT_EQ(w.find('\001'), std::string::npos) << w;
}

// The table's partition ids (GPT's partition GUID, a DOS table's "disk id-NN"), by PARTUUID=
// or udev's by-partuuid link, in either case; only a member's partition is named.
TEST_F(FstabCheck, partitionIdsReachAMembersPartitionInEitherCase) {
    const Machine m = machine();
    ASSERT_EQ(m.drive("sdb")->partitions.at(0).partUuid, "6a1d9c2e-4b7f-4e21-9d3a-0c5e8f1b2a01");
    struct Case {
        std::string source;
        std::string partition; // the member's partition named, empty for none
    };
    const Case cases[] = {
        {"PARTUUID=6a1d9c2e-4b7f-4e21-9d3a-0c5e8f1b2a01", "sdb1 of sdb"},
        {"PARTUUID=6A1D9C2E-4B7F-4E21-9D3A-0C5E8F1B2A01", "sdb1 of sdb"},
        {"/dev/disk/by-partuuid/6a1d9c2e-4b7f-4e21-9d3a-0c5e8f1b2a01", "sdb1 of sdb"},
        {"PARTUUID=0A0B0C0D-01", "sdc1 of sdc"},
        {"/dev/disk/by-partuuid/0a0b0c0d-01", "sdc1 of sdc"},
        // sda is no member; a number the table does not have, a part of an id, no id.
        {"PARTUUID=7e1f2a3b-01", ""},
        {"/dev/disk/by-partuuid/7E1F2A3B-01", ""},
        {"PARTUUID=0a0b0c0d-02", ""},
        {"PARTUUID=0a0b0c0d", ""},
        {"PARTUUID=", ""},
        // A file system's uuid is not a partition's id, nor the other way round.
        {"PARTUUID=0b1c2d3e-0000-4000-8000-00000000b001", ""},
        {"UUID=0a0b0c0d-01", ""},
    };
    for (const Case& c : cases) {
        const auto warnings = vexa::lnx::fstabWarnings(m, c.source + " /srv ext4 defaults 0 2\n");
        if (c.partition.empty()) {
            EXPECT_TRUE(warnings.empty()) << c.source << ": " << testing::PrintToString(warnings);
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << c.source;
        EXPECT_EQ(warnings[0].rfind(settings_.etcRoot + "/fstab line 1 mounts " + c.source +
                                        ", the partition " + c.partition + ", a member of md0: ",
                                    0),
                  0u)
            << warnings[0];
    }
}

TEST_F(FstabCheck, readsAnyTextWithoutHarm) {
    const Machine m = machine();
    struct Case {
        std::string text;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"", 0},
        {"#UUID=0b1c2d3e-0000-4000-8000-00000000b001 /x ext4\n", 0},
        {"/dev/sdc1", 1}, // no newline at the end, no other field
        {"\t /dev/disk/by-uuid/0b1c2d3e-0000-4000-8000-00000000c001 /x ext4 defaults\n", 1},
        {"PARTLABEL= /x\nLABEL= /y\nUUID= /z\n/dev/ /w\n\\ /v\n\\0 /u\n", 0},
        {std::string(200000, 'x') + "\n/dev/sdb1 /big ext4\n", 1},
        {std::string("/dev/sd\0b1 /x\n", 14), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vexa::lnx::fstabWarnings(m, c.text).size(), c.warnings)
            << testing::PrintToString(c.text.substr(0, 80));
    // No fstab at all: nothing to say.
    fs::remove(dir_ / "etc/fstab");
    EXPECT_TRUE(vexa::lnx::fstabWarnings(m).empty());
}

} // namespace
