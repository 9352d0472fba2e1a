// Running a plan: checks before each step, a stop at the first failure, and a report of what
// had been done.
#include "linux/Runner.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace vexa::lnx;

struct Recorder {
    std::vector<std::string> ran;
    int failAt = -1; // the step number (from 1) whose program fails
    Machine machine;
    std::vector<std::string> record; // what the plan's record was told, step by step

    Effects effects() {
        Effects e;
        e.reread = [this] { return machine; };
        e.run = [this](const std::vector<std::string>& argv, std::string& output) {
            ran.push_back(argv.at(0) + " " + argv.at(1));
            if (static_cast<int>(ran.size()) == failAt) {
                output = "mdadm: cannot open /dev/sdc: Device or resource busy";
                return 1;
            }
            return 0;
        };
        e.write = [this](const std::string& path, const std::string& value) {
            ran.push_back("write " + value + " " + path.substr(path.rfind('/') + 1));
            return std::string();
        };
        e.wait = [this](const std::string& array, const std::string& member) {
            ran.push_back("wait " + array + " " + member);
            return std::string();
        };
        e.began = [this](std::size_t step) { record.push_back("began " + std::to_string(step)); };
        e.ended = [this](std::size_t step, const std::string& failure) {
            record.push_back("ended " + std::to_string(step) + (failure.empty() ? "" : " failed"));
        };
        return e;
    }
};

TEST(Runner, RunsEveryStepInOrder) {
    Recorder r;
    r.machine = rw::test::fixtureMachine("on-request");
    const Plan plan = *planSwap(r.machine, "md0").plan;
    // After the re-add the recovery drive is attached again, as the checks of the writes need.
    Machine attached = rw::test::fixtureMachine("continuous");
    r.machine = attached;
    const RunReport report = runPlan(plan, r.effects());
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.stepsDone, 5u);
    EXPECT_EQ(r.ran,
              (std::vector<std::string>{"mdadm /dev/md0", "wait md0 sdc", "write writemostly state",
                                        "write -writemostly state", "mdadm /dev/md0"}));
    EXPECT_EQ(r.record.size(), 10u);
    EXPECT_EQ(r.record.front(), "began 0");
    EXPECT_EQ(r.record.back(), "ended 4");
}

// The old master is detached only once the new one holds all the data: while the recovery
// drive is still being brought up to date (md shows it in its slot, not in sync), the swap
// stops before its roles change.
TEST(Runner, NoDriveIsDetachedBeforeTheOtherHoldsAllTheData) {
    Recorder r;
    r.machine = rw::test::fixtureMachine("on-request");
    const Plan plan = *planSwap(r.machine, "md0").plan;
    Machine recovering = rw::test::fixtureMachine("continuous");
    for (MdMember& member : recovering.arrays[0].members)
        if (member.device == "sdc") {
            member.inSync = false;
            member.spare = true;
        }
    r.machine = recovering;
    const RunReport report = runPlan(plan, r.effects());
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("sdc of md0 does not hold all the array's data yet"),
              std::string::npos)
        << report.error;
    EXPECT_EQ(report.stepsDone, 2u);
    EXPECT_EQ(r.record.back(), "ended 2 failed");
    for (const std::string& ran : r.ran)
        EXPECT_EQ(ran.find("--fail"), std::string::npos) << ran;
}

// A step that exits 0 without doing its work (a GPT the kernel does not find on the array) is
// caught by what must hold after it.
TEST(Runner, AStepThatFailsSilentlyIsCaught) {
    Recorder r;
    r.machine = rw::test::fixtureMachine("no-md");
    Drive& master = const_cast<Drive&>(*r.machine.drive("sdb"));
    BlockPartition p;
    p.name = "sdb1";
    p.number = 1;
    p.startSector = 2048;
    p.sizeBytes = 512 * 1024 * 1024;
    master.tableType = "gpt";
    master.partitions = {p};
    const Plan plan = *planCreate(r.machine, "sdb", "sdc", "Backup", true).plan;
    for (Drive& d : r.machine.drives)
        d.partitions.clear();
    MdArray made;
    made.device = "md127";
    made.name = "Backup";
    r.machine.arrays.push_back(made);
    const RunReport report = runPlan(plan, r.effects());
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.stepsDone, 4u);
    EXPECT_NE(report.error.find("step 4 of 6 (sfdisk --relocate gpt-bak-std /dev/md/Backup) ran, "
                                "but the array Backup shows 0 of the master's 1 partitions"),
              std::string::npos)
        << report.error;
}

// The wait reads md's sysfs: an array in sync ends it at once, a member that became faulty or
// is not there ends it with the reason.
TEST(Runner, WaitReadsMdsSysfs) {
    const Settings continuous = rw::test::fixtureSettings("continuous");
    EXPECT_EQ(waitForArray(continuous, "md0", "sdc", 10, 50), "");
    EXPECT_EQ(waitForArray(continuous, "md0", "", 10, 50), "");
    EXPECT_EQ(waitForArray(continuous, "md0", "sdz", 10, 50), "sdz is not a member of md0");
    EXPECT_EQ(waitForArray(continuous, "md9", "", 10, 50), "the array md9 is not there");
    EXPECT_EQ(waitForArray(rw::test::fixtureSettings("faulty"), "md0", "sdc", 10, 50),
              "sdc became faulty");
}

TEST(Runner, StopsAtTheFirstFailureAndSaysWhatWasDone) {
    Recorder r;
    r.machine = rw::test::fixtureMachine("no-md");
    r.failAt = 2;
    const Plan plan = *planCreate(r.machine, "sdb", "sdc", "Backup", false).plan;
    const RunReport report = runPlan(plan, r.effects());
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.stepsDone, 1u);
    EXPECT_EQ(r.ran, (std::vector<std::string>{"wipefs --all", "mdadm --create"}));
    EXPECT_NE(report.error.find("step 2 of 4"), std::string::npos) << report.error;
    EXPECT_EQ(r.record,
              (std::vector<std::string>{"began 0", "ended 0", "began 1", "ended 1 failed"}));
    EXPECT_NE(report.error.find("exited with status 1: mdadm: cannot open"), std::string::npos);
    EXPECT_NE(report.error.find("done before it: 1. wipefs --all /dev/sdc"), std::string::npos);
}

TEST(Runner, AChangedMachineStopsTheStepBeforeItRuns) {
    Recorder r;
    r.machine = rw::test::fixtureMachine("no-md");
    const Plan plan = *planCreate(r.machine, "sdb", "sdc", "Backup", true).plan;
    // Meanwhile another drive took sdc's place (another serial).
    const_cast<Drive*>(r.machine.drive("sdc"))->serial = "OTHER";
    const RunReport report = runPlan(plan, r.effects());
    EXPECT_FALSE(report.ok);
    EXPECT_TRUE(r.ran.empty());
    EXPECT_NE(report.error.find("not the one the plan was made for"), std::string::npos);
    EXPECT_NE(report.error.find("nothing was changed"), std::string::npos);

    // A drive mounted meanwhile is not taken either.
    Recorder mounted;
    mounted.machine = rw::test::fixtureMachine("no-md");
    const_cast<Drive*>(mounted.machine.drive("sdc"))->mountPoints = {"/mnt"};
    EXPECT_NE(runPlan(plan, mounted.effects()).error.find("is mounted at /mnt"), std::string::npos);
    EXPECT_TRUE(mounted.ran.empty());
}

TEST(Runner, FindsProgramsOnlyInTheSystemFolders) {
    EXPECT_FALSE(findProgram("sh").empty());
    EXPECT_TRUE(findProgram("../bin/sh").empty());
    EXPECT_TRUE(findProgram("/bin/sh").empty());
    EXPECT_TRUE(findProgram("no-such-program-here").empty());
}

} // namespace
