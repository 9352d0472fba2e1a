// md arrays read from small sysfs trees and mapped to recovery and RAID 1 volumes and records.
#include "Fixtures.h"
#include "linux/MachineView.h"
#include "support/ParamName.h"
#include "vexa/RecordLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <unistd.h>

namespace {

using namespace vexa::lnx;
namespace L = vexa::layout;
namespace O = vexa::layout::object;

// Reads md arrays and drives from small sysfs and procfs trees and checks what comes out at two
// levels: the Machine that readMachine returns, and the binary records and handle lists that
// MachineView makes from it. A Case pairs one fixture tree with the values expected at both
// levels, and the parameterised test runs once for each. The remaining tests read a Machine
// directly, some with a changed probe answer for one device, and one builds its own device tree.
// Probe answers come from a table, so no real drive is needed.
struct Case {
    const char* fixture;
    VolumeForm form;
    bool continuous;
    std::uint32_t recordLevel;
    std::uint32_t volumeState;
    std::uint32_t recoveryDiskState;
    std::uint32_t policy;
    const char* master;
    const char* recovery;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << rw::test::paramName(c.fixture);
}

// The instantiated tests belong to the suite Forms/MdFixtures, so the plain tests below can use
// the name MdFixtures without mixing two fixture classes in one suite.
class MdFixtures : public testing::TestWithParam<Case> {};

TEST_P(MdFixtures, MapToVolumesAndRecords) {
    const Case& c = GetParam();
    const MachineView view(rw::test::fixtureMachine(c.fixture));
    const Machine& m = view.machine();
    EXPECT_TRUE(m.mdAvailable);
    ASSERT_EQ(m.arrays.size(), 1u);
    const MdArray& a = m.arrays[0];
    EXPECT_EQ(a.form, c.form);
    EXPECT_EQ(a.continuous, c.continuous);
    EXPECT_EQ(a.master, c.master);
    EXPECT_EQ(a.recovery, c.recovery);

    std::array<std::uint8_t, L::kObjectRecordSize> record{};
    // The record's size field is filled in before the view is asked to fill the rest, and 0 is the
    // result for success.
    L::writeU32(record.data(), O::size, L::kObjectRecordSize);
    ASSERT_EQ(view.fill(ObjectTable, record.data(), view.volumeHandle(0)), 0);
    EXPECT_EQ(L::readU32(record.data(), O::raidLevel), c.recordLevel);
    EXPECT_EQ(L::readU32(record.data(), O::volumeState), c.volumeState);
    EXPECT_EQ(L::readU32(record.data(), O::updatePolicy), c.policy);
    // One side is made a std::string so that the text is compared and not the pointers.
    EXPECT_EQ(L::readText(record.data(), O::volumeName),
              c.fixture == std::string("on-request") ? "Backup" : "md0");
    EXPECT_EQ(L::readU32(record.data(), O::arrayHandle), view.arrayHandle(0));

    // Both drives are members (a detached recovery drive too); the master carries its mark.
    std::vector<VexaHandle> members;
    ASSERT_TRUE(view.list(ArrayMember, view.arrayHandle(0), -1, -1, members));
    EXPECT_EQ(members.size(), 2u);
    for (std::size_t i = 0; i < m.drives.size(); ++i) {
        const Drive& d = m.drives[i];
        // The same buffer serves each drive. Clearing it stops values of the previous record from
        // passing for new ones, and also wipes the size, which must be written again.
        record.fill(0);
        L::writeU32(record.data(), O::size, L::kObjectRecordSize);
        ASSERT_EQ(view.fill(ObjectTable, record.data(), view.diskHandle(i)), 0);
        const bool master = (L::readU8(record.data(), O::diskFlags) & L::kMasterDisk) != 0;
        // The mark is expected on a single drive, and only in the Recovery form; the RAID 1 and
        // RAID 5 cases name no master and expect none.
        EXPECT_EQ(master, d.name == std::string(c.master) && c.form == VolumeForm::Recovery)
            << d.name;
        // sdc is the recovery drive in the Recovery cases, and only the faulty one expects it to
        // have failed.
        if (d.name == "sdc") {
            EXPECT_EQ(L::readU32(record.data(), O::diskState), c.recoveryDiskState);
        }
    }
}

// Recovery volumes are recorded with level 5, a plain mirror with 1 and the RAID 5 array with 105.
// The volume state is 1 except for 3 during the resync and 2 with the faulty member. The policy is
// 2 for continuous, 1 for on-request and 0 where there is no recovery volume.
INSTANTIATE_TEST_SUITE_P(
    Forms, MdFixtures,
    testing::Values(
        Case{"continuous", VolumeForm::Recovery, true, 5, 1, L::kStateNormal, 2, "sdb", "sdc"},
        Case{"on-request", VolumeForm::Recovery, false, 5, 1, L::kStateNormal, 1, "sdb", "sdc"},
        Case{"resync", VolumeForm::Recovery, true, 5, 3, L::kStateNormal, 2, "sdb", "sdc"},
        Case{"faulty", VolumeForm::Recovery, true, 5, 2, L::kStateFailed, 2, "sdb", "sdc"},
        Case{"raid1", VolumeForm::Raid1, true, 1, 1, L::kStateNormal, 0, "", ""},
        Case{"raid5", VolumeForm::Other, true, 105, 1, L::kStateNormal, 0, "", ""}),
    [](const testing::TestParamInfo<Case>& param) {
        // Test names may not contain a dash, so on-request becomes onrequest.
        std::string name = param.param.fixture;
        std::erase(name, '-');
        return name;
    });

TEST(MdFixtures, ResyncProgressAndMemberFlags) {
    const Machine m = rw::test::fixtureMachine("resync");
    const MdArray& a = m.arrays.at(0);
    EXPECT_TRUE(a.syncing());
    // 524288 of 2093056 is about a quarter of the way. The first member is the complete copy, the
    // second the one being filled.
    EXPECT_EQ(a.syncDone, 524288u);
    EXPECT_EQ(a.syncTotal, 2093056u);
    ASSERT_EQ(a.members.size(), 2u);
    EXPECT_TRUE(a.members[0].inSync);
    EXPECT_FALSE(a.members[1].inSync);
    EXPECT_TRUE(a.members[1].writeMostly);
}

// QueryVolumeSync's answer on Linux: sync_action and sync_completed read at the moment of the
// call; only a resync or a recovery is a synchronisation.
TEST(MdFixtures, SyncIsReadFromSysfsAtTheMoment) {
    const auto resync = vexa::lnx::readSync(rw::test::fixtureSettings("resync").sysRoot, "md0");
    EXPECT_TRUE(resync.running);
    EXPECT_EQ(resync.perMille, 524288u * 1000u / 2093056u);
    const auto idle = vexa::lnx::readSync(rw::test::fixtureSettings("continuous").sysRoot, "md0");
    EXPECT_FALSE(idle.running);
    EXPECT_EQ(idle.perMille, 0u);
    EXPECT_FALSE(vexa::lnx::readSync(rw::test::fixtureSettings("resync").sysRoot, "md9").running)
        << "no such array";
}

TEST(MdFixtures, DetachedMemberNeedsTheArraysUuid) {
    // An md signature of another array is no detached recovery drive: a degraded RAID 1.
    vexa::lnx::Probe stranger = rw::test::detachedMember();
    // Type and label stay those of the real recovery drive, so the uuid alone decides the outcome.
    // sdc is still listed as a drive but belongs to no array.
    stranger.uuid = "00000000-0000-0000-0000-000000000001";
    const Machine m = readMachine(rw::test::fixtureSettings("on-request"),
                                  rw::test::tableProber({{"/dev/sdc", stranger}}));
    EXPECT_EQ(m.arrays.at(0).form, VolumeForm::Raid1);
    EXPECT_EQ(m.arrays.at(0).members.size(), 1u);
    EXPECT_TRUE(m.drive("sdc")->mdArray.empty());
}

TEST(MdFixtures, NoMdAtAll) {
    const MachineView view(rw::test::fixtureMachine("no-md"));
    EXPECT_FALSE(view.machine().mdAvailable);
    EXPECT_TRUE(view.machine().arrays.empty());
    std::vector<VexaHandle> volumes;
    ASSERT_TRUE(view.list(Volume, 0, -1, -1, volumes));
    EXPECT_TRUE(volumes.empty());
    // Reading still works: three drives, of which the system drive (mounted at /) is in use.
    std::vector<VexaHandle> all, free;
    ASSERT_TRUE(view.list(Disk, 0, -1, -1, all));
    EXPECT_EQ(all.size(), 3u);
    ASSERT_TRUE(view.list(Disk, 0, -1, 8, free));
    EXPECT_EQ(free, (std::vector<VexaHandle>{all[1], all[2]}));
}

TEST(Drives, SkipsVirtualDevicesAndMarksTheSystemDrive) {
    const Machine m = rw::test::fixtureMachine("no-md");
    std::vector<std::string> names;
    for (const Drive& d : m.drives)
        names.push_back(d.name);
    // zram0, ram0, dm-0, the unattached loop0 and the unconnected nbd0 are no drives.
    EXPECT_EQ(names, (std::vector<std::string>{"sda", "sdb", "sdc"}));
    EXPECT_TRUE(m.drive("sda")->system);
    EXPECT_FALSE(m.drive("sdb")->system);
    EXPECT_EQ(m.drive("sdb")->model, "FIXTURE DISK");
    EXPECT_EQ(m.drive("sdb")->serial, "FIX0001");
    // 1 GB, which sysfs counts as 2097152 sectors of 512 bytes.
    EXPECT_EQ(m.drive("sdb")->sizeBytes, 1073741824u);
    // udev's database, when it has the drive, comes before sysfs.
    EXPECT_EQ(m.drive("sdc")->model, "UDEV MODEL");
    EXPECT_EQ(m.drive("sdc")->serial, "UDEVSERIAL");
    EXPECT_EQ(m.drive("sdc")->transport, "sata");
    EXPECT_EQ(m.drive("sda")->partitions.at(0).mountPoints, (std::vector<std::string>{"/"}));
}

// The transport from the drive's place in the device tree; USB and removable drives are external.
TEST(Drives, TransportAndPortFromTheDeviceTree) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time apart, and the removal clears what an earlier run
    // with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("rw-sysfs-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // sdd is external through its USB path although it is not removable; sdf sits on SATA like sde
    // and is external only because it is removable.
    const struct {
        const char* name;
        const char* place;
        const char* removable;
        const char* transport;
        bool external;
    } drives[] = {
        {"sdd", "pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0", "0", "usb",
         true},
        {"sde", "pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0", "0", "sata", false},
        {"nvme0n1", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "0", "nvme", false},
        {"sdf", "pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0", "1", "sata", true},
    };
    for (const auto& d : drives) {
        const fs::path place = root / "sys/devices" / d.place / "block" / d.name;
        fs::create_directories(place);
        std::ofstream(place / "dev") << "8:" << d.name[2] << "\n";
        std::ofstream(place / "size") << "2048\n";
        std::ofstream(place / "removable") << d.removable << "\n";
        fs::create_directories(root / "sys/block");
        // As in real sysfs, the entry in sys/block is a link into the device path, where the usb,
        // ata or nvme part can be found. A relative target is resolved from the link's own folder,
        // so it is computed from there.
        fs::create_directory_symlink(fs::relative(place, root / "sys/block"),
                                     root / "sys/block" / d.name);
    }
    // Something built on sde (in real sysfs a link to it, here its name is enough).
    fs::create_directories(root / "sys/block/sde/holders");
    std::ofstream(root / "sys/block/sde/holders/dm-0");
    Settings s;
    s.sysRoot = (root / "sys").string();
    s.procRoot = (root / "proc").string();
    const Machine m = readMachine(s, rw::test::tableProber());
    // Everything needed is already in m, so the tree goes before the first ASSERT can end the test
    // and leave it behind.
    fs::remove_all(root);
    ASSERT_EQ(m.drives.size(), 4u);
    for (const auto& d : drives) {
        const Drive* found = m.drive(d.name);
        ASSERT_NE(found, nullptr) << d.name;
        EXPECT_EQ(found->transport, d.transport) << d.name;
        EXPECT_EQ(found->external, d.external) << d.name;
    }
    // Port numbers count the drives in order; md is not available without /proc/mdstat.
    EXPECT_EQ(m.drive("sde")->holders, (std::vector<std::string>{"dm-0"}));
    EXPECT_TRUE(m.drive("sdd")->holders.empty());
    // The order is by name and not by creation: nvme0n1, sdd, sde, sdf get ports 0 to 3.
    EXPECT_EQ(m.drive("nvme0n1")->portNumber, 0u);
    EXPECT_EQ(m.drive("sdf")->portNumber, 3u);
    EXPECT_FALSE(m.mdAvailable);
}

TEST(Drives, AnUnreadableDriveIsKeptWithWhatSysfsGives) {
    // Unlike tableProber's default answer, this one does not set read. The drive must stay in the
    // list with the problem noted, and its serial and size still come from sysfs.
    vexa::lnx::Probe denied;
    denied.problem = "Permission denied";
    const Machine m = readMachine(rw::test::fixtureSettings("no-md"),
                                  rw::test::tableProber({{"/dev/sdb", denied}}));
    const Drive* d = m.drive("sdb");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->readProblem, "could not be read (Permission denied)");
    EXPECT_EQ(d->serial, "FIX0001");
    EXPECT_EQ(d->sizeBytes, 1073741824u);
}

TEST(Drives, LuksOnAPartitionMarksTheDriveEncrypted) {
    vexa::lnx::Probe luks;
    luks.read = true;
    luks.type = "crypto_LUKS";
    // Only the partition's probe answers LUKS while the drive's own finds nothing, so the mark has
    // to pass from sda1 up to sda, and to no other drive.
    const Machine m = readMachine(rw::test::fixtureSettings("no-md"),
                                  rw::test::tableProber({{"/dev/sda1", luks}}));
    EXPECT_TRUE(m.drive("sda")->encrypted);
    EXPECT_FALSE(m.drive("sdb")->encrypted);
}

} // namespace

namespace {

TEST(SameUuid, HexDigitsAloneWithoutRegardToCaseOrSeparators) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"a1b2c3d4:e5f60718:293a4b5c:6d7e8f90", "A1B2C3D4-E5F6-0718-293A-4B5C6D7E8F90", true},
        {"a1b2c3d4:e5f60718", "a1b2c3d4:e5f60719", false},
        {"", "", false}, // no UUID names nothing
        {"a1b2", "a1b2c3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vexa::lnx::sameUuid(c.a, c.b), c.same) << c.a << " / " << c.b;
}

} // namespace

// While md brings a re-added recovery drive up to date it shows the drive as "spare" in its
// slot: the volume stays a recovery volume, and it holds all its data only once that ends.
TEST(MdFixtures, ARecoveringMemberStaysTheRecoveryDrive) {
    MdArray a;
    a.device = "md0";
    a.level = "raid1";
    a.raidDisks = 2;
    a.bitmap = "-16";
    a.syncAction = "recover";
    MdMember master{"sdb", "sdb", 0, true, false, false, false, false, true};
    MdMember recovering{"sdc", "sdc", 1, false, true, false, true, false, false};
    a.members = {master, recovering};
    classify(a, "");
    EXPECT_EQ(a.form, VolumeForm::Recovery);
    EXPECT_EQ(a.master, "sdb");
    EXPECT_EQ(a.recovery, "sdc");
    EXPECT_FALSE(a.inSync());
    // Re-added with a bitmap md may show the drive in sync before its copy has begun: the array
    // is still degraded then.
    a.syncAction = "idle";
    a.members[1].inSync = true;
    a.members[1].spare = false;
    a.members[1].recovered = true;
    a.degraded = true;
    EXPECT_FALSE(a.inSync());
    a.degraded = false;
    EXPECT_TRUE(a.inSync());
    a.members[1].inSync = false;
    a.members[1].spare = true;
    // A spare without a slot is no member that holds data.
    a.members[1].slot = -1;
    a.syncAction = "idle";
    classify(a, "");
    EXPECT_EQ(a.form, VolumeForm::Raid1);
    EXPECT_TRUE(a.inSync());
}

// With loop devices listed, each keeps its own number as port and the other drives take the
// numbers no loop device holds; a drive without a model is named by its transport and name.
TEST(Drives, PortNumbersNeverCollideAndEveryDriveHasAModel) {
    namespace fs = std::filesystem;
    const fs::path tree =
        fs::temp_directory_path() / ("rw-linux-ports-" + std::to_string(::getpid()));
    fs::remove_all(tree);
    fs::copy(rw::test::fixtureRoot("no-md"), tree, fs::copy_options::recursive);
    for (const char* loop : {"loop0", "loop1"}) {
        const fs::path folder = tree / "sys/block" / loop;
        fs::create_directories(folder / "loop");
        std::ofstream(folder / "size") << "2048\n";
        std::ofstream(folder / "loop/backing_file") << "/tmp/" << loop << ".img\n";
    }
    std::ofstream(tree / "sys/block/loop1/dev") << "7:1\n";
    vexa::lnx::Settings settings = rw::test::fixtureSettings("no-md");
    settings.sysRoot = (tree / "sys").string();
    settings.loopDevices = true;
    const Machine m = readMachine(settings, rw::test::tableProber());
    std::map<std::string, std::uint32_t> ports;
    for (const Drive& d : m.drives) {
        ports[d.name] = d.portNumber;
        EXPECT_FALSE(d.model.empty()) << d.name;
    }
    EXPECT_EQ(ports, (std::map<std::string, std::uint32_t>{
                         {"loop0", 0}, {"loop1", 1}, {"sda", 2}, {"sdb", 3}, {"sdc", 4}}));
    fs::remove_all(tree);
}
