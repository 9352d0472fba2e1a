// Every request as a plan: one row per request and starting state, with the exact argument
// vectors and sysfs writes in order, or the refusal.
#include "linux/Plan.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using namespace vexa::lnx;
using Steps = std::vector<std::string>;

// A step as one line: the argument vector joined by " | ", "write VALUE > PATH" with the
// fixture's sysfs root shown as <sys>, or "wait ARRAY [MEMBER]".
Steps lines(const Plan& plan, const std::string& sysRoot) {
    Steps out;
    for (const Step& s : plan.steps) {
        if (s.isWait()) {
            out.push_back("wait " + s.waitArray + (s.waitMember.empty() ? "" : " " + s.waitMember));
            continue;
        }
        if (s.isWrite()) {
            std::string path = s.path;
            if (path.rfind(sysRoot, 0) == 0)
                path = "<sys>" + path.substr(sysRoot.size());
            out.push_back("write " + s.value + " > " + path);
            continue;
        }
        std::string line;
        for (const std::string& a : s.argv)
            line += (line.empty() ? "" : " | ") + a;
        out.push_back(line);
    }
    return out;
}

struct Row {
    const char* title;
    const char* fixture;
    std::function<Planned(const Machine&)> plan;
    Steps steps;         // expected, when a plan is made
    const char* refusal; // expected part of the refusal, when none is
};

const char* kSize = "--size=1047552"; // 1 GiB less md's MiB, in KiB

std::vector<Row> rows() {
    const Steps create = {
        "wipefs | --all | /dev/sdc",
        std::string("mdadm | --create | /dev/md/Backup | --run | --level=1 | --raid-devices=2 | "
                    "--metadata=1.0 | --bitmap=internal | --name=Backup | ") +
            kSize + " | /dev/sdb | --write-mostly | /dev/sdc"};
    Steps createOnRequest = create;
    createOnRequest.push_back("wait Backup");
    createOnRequest.push_back("mdadm | /dev/md/Backup | --fail | /dev/sdc | --remove | /dev/sdc");
    return {
        {"create continuous", "no-md",
         [](const Machine& m) { return planCreate(m, "sdb", "sdc", "Backup", true); }, create, ""},
        {"create on request", "no-md",
         [](const Machine& m) { return planCreate(m, "sdb", "sdc", "Backup", false); },
         createOnRequest, ""},
        {"create with the system drive as recovery",
         "no-md",
         [](const Machine& m) { return planCreate(m, "sdb", "sda", "Backup", true); },
         {},
         "holds the running system"},
        {"create over a mounted master",
         "no-md",
         [](const Machine& m) { return planCreate(m, "sda", "sdc", "Backup", true); },
         {},
         "is mounted at /"},
        {"create with a drive already in an array",
         "continuous",
         [](const Machine& m) { return planCreate(m, "sdb", "sdc", "Backup", true); },
         {},
         "already a member of md0"},
        {"create with a name md does not take",
         "no-md",
         [](const Machine& m) { return planCreate(m, "sdb", "sdc", "my backup", true); },
         {},
         "is not a name md takes"},
        {"rename continuous",
         "continuous",
         [](const Machine& m) { return planRename(m, "md0", "Mirror2"); },
         {"mdadm | --stop | /dev/md0",
          "mdadm | --assemble | /dev/md0 | --update=name | --name=Mirror2 | /dev/sdb | /dev/sdc"},
         ""},
        {"rename on request",
         "on-request",
         [](const Machine& m) { return planRename(m, "md0", "Mirror2"); },
         // The detached recovery drive takes the new name too: attached, renamed, detached.
         {"mdadm | /dev/md0 | --re-add | /dev/sdc", "wait md0 sdc", "mdadm | --stop | /dev/md0",
          "mdadm | --assemble | /dev/md0 | --update=name | --name=Mirror2 | /dev/sdb | /dev/sdc",
          "mdadm | /dev/md0 | --fail | /dev/sdc | --remove | /dev/sdc"},
         ""},
        {"swap continuous",
         "continuous",
         [](const Machine& m) { return planSwap(m, "md0"); },
         {"wait md0 sdc", "write writemostly > <sys>/block/md0/md/dev-sdb/state",
          "write -writemostly > <sys>/block/md0/md/dev-sdc/state"},
         ""},
        {"swap on request",
         "on-request",
         [](const Machine& m) { return planSwap(m, "md0"); },
         {"mdadm | /dev/md0 | --re-add | /dev/sdc", "wait md0 sdc",
          "write writemostly > <sys>/block/md0/md/dev-sdb/state",
          "write -writemostly > <sys>/block/md0/md/dev-sdc/state",
          "mdadm | /dev/md0 | --fail | /dev/sdb | --remove | /dev/sdb"},
         ""},
        {"swap during a resync waits for it",
         "resync",
         [](const Machine& m) { return planSwap(m, "md0"); },
         {"wait md0 sdc", "write writemostly > <sys>/block/md0/md/dev-sdb/state",
          "write -writemostly > <sys>/block/md0/md/dev-sdc/state"},
         ""},
        {"swap with a faulty member",
         "faulty",
         [](const Machine& m) { return planSwap(m, "md0"); },
         {},
         "is faulty"},
        {"swap on a RAID 1 volume",
         "raid1",
         [](const Machine& m) { return planSwap(m, "md0"); },
         {},
         "is not a recovery volume"},
        {"policy continuous to on request",
         "continuous",
         [](const Machine& m) { return planSwitchPolicy(m, "md0"); },
         {"wait md0 sdc", "mdadm | /dev/md0 | --fail | /dev/sdc | --remove | /dev/sdc"},
         ""},
        {"policy on request to continuous",
         "on-request",
         [](const Machine& m) { return planSwitchPolicy(m, "md0"); },
         {"mdadm | /dev/md0 | --re-add | /dev/sdc", "wait md0 sdc",
          "write writemostly > <sys>/block/md0/md/dev-sdc/state"},
         ""},
        {"policy to on request during a resync",
         "resync",
         [](const Machine& m) { return planSwitchPolicy(m, "md0"); },
         {"wait md0 sdc", "mdadm | /dev/md0 | --fail | /dev/sdc | --remove | /dev/sdc"},
         ""},
        {"RAID 1 to recovery, continuous",
         "raid1",
         [](const Machine& m) { return planToRecovery(m, "md0", "sdb", true); },
         {"mdadm | --grow | /dev/md0 | --bitmap=internal",
          "write writemostly > <sys>/block/md0/md/dev-sdc/state"},
         ""},
        {"RAID 1 to recovery, on request, the second drive as master",
         "raid1",
         [](const Machine& m) { return planToRecovery(m, "md0", "sdc", false); },
         {"mdadm | --grow | /dev/md0 | --bitmap=internal",
          "write writemostly > <sys>/block/md0/md/dev-sdb/state", "wait md0 sdb",
          "mdadm | /dev/md0 | --fail | /dev/sdb | --remove | /dev/sdb"},
         ""},
        {"RAID 1 to recovery with a master outside the array",
         "raid1",
         [](const Machine& m) { return planToRecovery(m, "md0", "sda", true); },
         {},
         "not a member"},
        {"a recovery volume is no RAID 1 to convert",
         "continuous",
         [](const Machine& m) { return planToRecovery(m, "md0", "sdb", true); },
         {},
         "is not a RAID 1 volume"},
        {"recovery to RAID 1, continuous",
         "continuous",
         [](const Machine& m) { return planToRaid1(m, "md0"); },
         {"write -writemostly > <sys>/block/md0/md/dev-sdc/state"},
         ""},
        {"recovery to RAID 1, on request",
         "on-request",
         [](const Machine& m) { return planToRaid1(m, "md0"); },
         {"mdadm | /dev/md0 | --re-add | /dev/sdc", "wait md0 sdc",
          "write -writemostly > <sys>/block/md0/md/dev-sdc/state"},
         ""},
        {"another level is never converted",
         "raid5",
         [](const Machine& m) { return planToRaid1(m, "md0"); },
         {},
         "is not a recovery volume"},
    };
}

TEST(Plans, EveryRequestAndStartingState) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.title);
        const Machine m = rw::test::fixtureMachine(row.fixture);
        const Planned planned = row.plan(m);
        if (std::string(row.refusal).empty()) {
            ASSERT_TRUE(planned.plan.has_value()) << planned.refusal;
            EXPECT_EQ(lines(*planned.plan, m.settings.sysRoot), row.steps);
            for (const Step& s : planned.plan->steps)
                EXPECT_FALSE(s.reason.empty());
        } else {
            EXPECT_FALSE(planned.plan.has_value());
            EXPECT_NE(planned.refusal.find(row.refusal), std::string::npos) << planned.refusal;
        }
    }
}

// The end of an update: once the recovery drive is in sync it is detached; a cancel first
// stops md's copy (md removes no member while it copies to it) and lets md go on afterwards.
TEST(Plans, AnUpdateEndsInSyncAndACancelStopsTheCopyFirst) {
    Machine m = rw::test::fixtureMachine("resync"); // sdc is being copied to
    MdArray& a = const_cast<MdArray&>(*m.array("md0"));
    ASSERT_EQ(a.form, VolumeForm::Recovery);
    // As the record of an update under way makes it.
    a.updating = true;
    a.continuous = false;
    const std::string detach = "mdadm | /dev/md0 | --fail | /dev/sdc | --remove | /dev/sdc";
    const Planned cancel = planUpdateEnd(m, "md0", true);
    ASSERT_TRUE(cancel.plan.has_value()) << cancel.refusal;
    EXPECT_EQ(lines(*cancel.plan, m.settings.sysRoot),
              (Steps{"write frozen > <sys>/block/md0/md/sync_action", detach,
                     "write idle > <sys>/block/md0/md/sync_action"}));
    const Planned end = planUpdateEnd(m, "md0", false);
    ASSERT_TRUE(end.plan.has_value()) << end.refusal;
    EXPECT_EQ(lines(*end.plan, m.settings.sysRoot), Steps{detach});
    // The drive goes only once it holds all the data.
    const auto& checks = end.plan->steps.at(0).checks;
    EXPECT_TRUE(std::any_of(checks.begin(), checks.end(), [](const Check& c) {
        return c.what == Check::What::InSync && c.device == "sdc";
    }));

    a.updating = false;
    EXPECT_NE(planUpdateEnd(m, "md0", true).refusal.find("no update of"), std::string::npos);
}

// The master's data stays in place only when md's tail room at the drive's end is free.
TEST(Plans, CreateKeepsTheMastersLastMiBFree) {
    Machine m = rw::test::fixtureMachine("no-md");
    Drive& master = const_cast<Drive&>(*m.drive("sdb"));
    BlockPartition p;
    p.name = "sdb1";
    p.number = 1;
    p.startSector = 2048;
    p.sizeBytes = master.sizeBytes - 2048 * 512 - 512 * 1024; // ends 512 KiB before the end
    master.tableType = "gpt";
    master.partitions = {p};
    EXPECT_NE(planCreate(m, "sdb", "sdc", "Backup", true).refusal.find("shrink it first"),
              std::string::npos);

    // Ending a MiB before the end it leaves no room for the GPT's backup on the array, whose
    // last sectors it would then cover.
    master.partitions[0].sizeBytes = master.sizeBytes - 2048 * 512 - kTailReserveBytes;
    EXPECT_NE(planCreate(m, "sdb", "sdc", "Backup", true).refusal.find("the GPT for its backup"),
              std::string::npos);

    // With room for it the GPT fits the array: its backup moves behind the last partition
    // before md takes the drive's end, goes to the array's end after the create, and the
    // plan checks that the kernel found the partition on the array.
    master.partitions[0].sizeBytes -= 64 * 1024;
    const Planned fits = planCreate(m, "sdb", "sdc", "Backup", true);
    ASSERT_TRUE(fits.plan.has_value()) << fits.refusal;
    const Steps expected = {
        "wipefs | --all | /dev/sdc",
        "sfdisk | --relocate | gpt-bak-mini | /dev/sdb",
        std::string("mdadm | --create | /dev/md/Backup | --run | --level=1 | --raid-devices=2 | "
                    "--metadata=1.0 | --bitmap=internal | --name=Backup | ") +
            kSize + " | /dev/sdb | --write-mostly | /dev/sdc",
        "sfdisk | --relocate | gpt-bak-std | /dev/md/Backup",
        "sfdisk | --verify | /dev/md/Backup",
        "partx | -d | --nr | 1:1 | /dev/sdb"};
    EXPECT_EQ(lines(*fits.plan, m.settings.sysRoot), expected);
    const std::vector<Check>& after = fits.plan->steps[3].after;
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].what, Check::What::Partitions);
    EXPECT_EQ(after[0].array, "Backup");
    EXPECT_EQ(after[0].count, 1u);

    // A file system on the whole drive reaches its last sectors.
    master.partitions.clear();
    master.tableType.clear();
    master.type = "ext4";
    EXPECT_NE(planCreate(m, "sdb", "sdc", "Backup", true).refusal.find("on the whole drive"),
              std::string::npos);
}

// A drive that something is built on (an LVM volume, a crypt mapping: a holder in sysfs) is in
// use even when nothing of it is mounted.
TEST(Plans, CreateRefusesADriveInUseByAnotherDevice) {
    Machine m = rw::test::fixtureMachine("no-md");
    Drive& recovery = const_cast<Drive&>(*m.drive("sdc"));
    BlockPartition p;
    p.name = "sdc1";
    p.number = 1;
    p.holders = {"dm-0"};
    recovery.partitions = {p};
    EXPECT_EQ(planCreate(m, "sdb", "sdc", "Backup", true).refusal,
              "the recovery drive sdc cannot be used: its partition sdc1 is in use by dm-0");
    recovery.partitions.clear();
    recovery.holders = {"dm-1"};
    EXPECT_EQ(planCreate(m, "sdc", "sdb", "Backup", true).refusal,
              "the master drive sdc cannot be used: it is in use by dm-1");
}

TEST(Plans, NameRules) {
    for (const char* good : {"Backup", "Recovery_0001", "a-b.c", "1234567890123456"})
        EXPECT_TRUE(nameFollowsRules(good)) << good;
    for (const char* bad : {"", "12345678901234567", "my backup", "-x", ".x", "a/b", "ä"})
        EXPECT_FALSE(nameFollowsRules(bad)) << bad;
}

} // namespace

// Without udevd the rename plan moves mdadm's link in <dev>/md, and only a link to this array;
// a file of that name, a link elsewhere, or a running udevd leave <dev>/md alone.
TEST(Plans, RenameMovesTheStaleLinkOnlyWithoutUdevd) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rw-plan-link-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "md");
    fs::create_directories(dir / "udev/data");
    Machine m = rw::test::fixtureMachine("continuous");
    m.settings.devRoot = dir.string();
    m.settings.udevDataDir = (dir / "udev/data").string();
    const std::string old = (dir / "md" / m.arrays[0].name).string();
    const std::string device = m.arrays[0].device;
    auto linkSteps = [&] {
        const Planned p = planRename(m, device, "Vault");
        EXPECT_TRUE(p.plan) << p.refusal;
        std::vector<std::string> lines;
        for (const Step& s : p.plan->steps)
            if (!s.argv.empty() && (s.argv[0] == "ln" || s.argv[0] == "rm"))
                lines.push_back(stepLine(s));
        return lines;
    };
    EXPECT_TRUE(linkSteps().empty()); // no link at all
    fs::create_symlink("../" + device, old);
    const std::vector<std::string> expected = {
        "ln -s ../" + device + " " + (dir / "md/Vault").string(), "rm " + old};
    EXPECT_EQ(linkSteps(), expected);
    const Planned p = planRename(m, device, "Vault");
    const Check stale = p.plan->steps.back().checks.at(0);
    EXPECT_FALSE(failedCheck(stale, m));
    { std::ofstream(dir / "udev/control") << ""; }
    EXPECT_TRUE(linkSteps().empty());
    EXPECT_TRUE(failedCheck(stale, m)) << "udevd came up after the plan was made";
    fs::remove(dir / "udev/control");
    fs::remove(old);
    fs::create_symlink("../md9", old);
    EXPECT_TRUE(linkSteps().empty());
    EXPECT_TRUE(failedCheck(stale, m)) << "the link names another array";
    fs::remove(old);
    { std::ofstream(old) << "not a link"; }
    EXPECT_TRUE(linkSteps().empty());
    EXPECT_TRUE(failedCheck(stale, m)) << "a file is never removed";
    fs::remove_all(dir);
}
