// The shipped example scripts, run in sequence on a fresh sample machine exactly as the command
// line in each script's comment says: create, modify, to-raid1, to-recovery.
#include "Console.h"
#include "TranscriptContract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

// $RW_SOURCE_DIR; without it, the source folder this test was built from.
std::string sourceDir() {
    // An empty variable counts as unset. Otherwise the path of a script would begin at
    // "/examples/" in the root folder.
    if (const char* dir = std::getenv("RW_SOURCE_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return RW_TEST_SOURCE_DIR;
}

// The arguments after `--script FILE` on the script's "raidwiz --script ..." comment line.
std::vector<std::string> commandOf(const std::string& script) {
    // Finds the first comment line that holds the command and splits what follows at white space.
    // A line "# raidwiz --script modify.script modify Recovery_0000" gives {"modify",
    // "Recovery_0000"}. Quotes are not understood, so an argument cannot contain a space.
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("raidwiz --script ");
        // rfind with position 0 only tests whether the line begins with '#', so a command that is
        // not in a comment is passed over.
        if (line.rfind('#', 0) != 0 || at == std::string::npos)
            continue;
        std::istringstream words(line.substr(at));
        std::vector<std::string> args;
        std::string word;
        words >> word >> word >> word; // raidwiz --script FILE
        while (words >> word)
            args.push_back(word);
        return args;
    }
    // A script without such a line gives no arguments, which runExample reports as a mismatch with
    // the expected ones.
    return {};
}

// The pointer leads into `machine` and is valid only until that value is assigned again or
// destroyed. Null means that no volume has the name.
const json* volumeNamed(const json& machine, const std::string& name) {
    for (const json& v : machine["volumes"])
        if (v["name"] == name)
            return &v;
    return nullptr;
}

// The reference leads into `machine`, which must outlive it and must list at least one disk.
const json& diskIn(const json& machine, const std::string& id) {
    for (const json& d : machine["disks"])
        if (d["id"] == id)
            return d;
    return machine["disks"][0];
}

class EndToEndExamples : public ::testing::Test {
protected:
    // Runs one script with the arguments from its own comment, after comparing them with
    // `expected`, so a comment that drifts from the test is noticed. The checks are EXPECTs: a
    // failure is recorded and the run is still returned.
    ConsoleRun runExample(const std::string& name, const std::vector<std::string>& expected) {
        const std::string script = readWhole(sourceDir() + "/examples/" + name + ".script");
        EXPECT_FALSE(script.empty()) << name;
        const std::vector<std::string> args = commandOf(script);
        EXPECT_EQ(args, expected) << "the command line in " << name << ".script";
        const ConsoleRun run = raidwizScript(machine_, script, args);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> problems = transcriptProblems(run.lines);
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        EXPECT_TRUE(run.all("message").empty()) << name;
        EXPECT_TRUE(run.all("ignored").empty()) << name;
        EXPECT_TRUE(run.all("error").empty()) << name;
        EXPECT_TRUE(run.all("end-of-script").empty()) << name;
        const std::vector<json> closes = run.all("close");
        EXPECT_EQ(closes.size(), 1u) << name;
        // EXPECT_EQ does not stop the function, so the element is read only when there is one.
        if (!closes.empty()) {
            EXPECT_EQ(closes[0]["result"], 12325) << name << ": ends with Finish";
        }
        return run;
    }
    std::string show() {
        const ConsoleRun run = raidwiz(machine_, {"show"});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }

    // One machine serves the whole test, so each script finds what the one before it left. It
    // starts as an empty object, and the reset command has to fill in the sample drives before any
    // script runs.
    TempMachine machine_{json::object()};
};

TEST_F(EndToEndExamples, RunInSequenceOnTheSampleMachineAsTheirCommentsSay) {
    const ConsoleRun reset = raidwiz(machine_, {"reset"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    // Kept as the state before the first script, to compare the partitions of d0 with later.
    const json sample = machine_.read();
    ASSERT_TRUE(sample["volumes"].empty());

    // create: the proposed name, the system drive as master, the proposed recovery drive.
    runExample("create", {"create"});
    json now = machine_.read();
    const json* created = volumeNamed(now, "Recovery_0000");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ((*created)["raidLevel"], 5);
    EXPECT_EQ((*created)["updatePolicy"], 2);
    EXPECT_EQ((*created)["master"], "d0");
    EXPECT_EQ(diskIn(now, "d0")["partitions"], diskIn(sample, "d0")["partitions"]);
    EXPECT_NE(show().find("Recovery_0000"), std::string::npos);

    // modify: renamed, master and recovery swapped, updates on request.
    const std::string recovery = now["arrays"][0]["members"][1];
    runExample("modify", {"modify", "Recovery_0000"});
    now = machine_.read();
    // The old name has to be gone: a rename changes the volume in place and leaves no second one.
    ASSERT_EQ(volumeNamed(now, "Recovery_0000"), nullptr);
    const json* modified = volumeNamed(now, "Backup");
    ASSERT_NE(modified, nullptr);
    EXPECT_EQ((*modified)["raidLevel"], 5);
    EXPECT_EQ((*modified)["updatePolicy"], 1);
    EXPECT_EQ((*modified)["master"], recovery);
    std::string table = show();
    EXPECT_NE(table.find("Backup"), std::string::npos);
    EXPECT_EQ(table.find("Recovery_0000"), std::string::npos);

    // to-raid1: the same name, RAID 1.
    runExample("to-raid1", {"to-raid1", "Backup"});
    now = machine_.read();
    const json* mirrored = volumeNamed(now, "Backup");
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ((*mirrored)["raidLevel"], 1);

    // to-recovery: back to a recovery volume with the proposed master, updates on request.
    runExample("to-recovery", {"to-recovery", "Backup"});
    now = machine_.read();
    const json* converted = volumeNamed(now, "Backup");
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ((*converted)["raidLevel"], 5);
    EXPECT_EQ((*converted)["updatePolicy"], 1);
    EXPECT_EQ((*converted)["master"], "d0") << "the system drive is the proposed master";
    // Three changes after the create still leave one volume, so neither conversion added another.
    EXPECT_EQ(now["volumes"].size(), 1u);
    EXPECT_NE(show().find("Backup"), std::string::npos);
}

} // namespace
} // namespace rw::test
