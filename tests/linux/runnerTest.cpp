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
    EXPECT_EQ(r.ran.size(), 5u);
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
