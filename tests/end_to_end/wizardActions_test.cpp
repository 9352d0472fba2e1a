// Each wizard sends what it is for and nothing else, and never closes as if it had done what it
// could not do: the modify wizard never converts, and the RAID 1 conversion wizard on a volume
// that is not RAID 1 sends nothing and says that the conversion failed.
#include "Console.h"
#include "TranscriptContract.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

// `name` of RAID level `level` over d1 and d2 (d1 the master of a recovery volume); d0 free.
json machineWith(const std::string& name, int level) {
    json m;
    m["system"] = {{"maxVolumes", 2}, {"largeVolumeSupport", true}};
    m["ports"] = json::array();
    m["disks"] = json::array();
    // Handles follow the disk number, 1000 to 1002, and the volume has 2000, so a handle in the
    // journal tells which object a request meant. Only d0 is a system drive.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        m["ports"].push_back({{"id", "p" + n}, {"number", i}});
        m["disks"].push_back({{"id", "d" + n},
                              {"handle", 1000 + i},
                              {"port", "p" + n},
                              {"portNumber", i},
                              {"model", "MODEL-" + n},
                              {"serial", "SERIAL-" + n},
                              {"capacityMb", 953869},
                              {"system", i == 0}});
    }
    m["arrays"] = json::array({{{"id", "a0"}, {"members", json::array({"d1", "d2"})}}});
    json v = {{"id", "v0"},         {"handle", 2000},   {"name", name},     {"array", "a0"},
              {"raidLevel", level}, {"sizeMb", 953869}, {"updatePolicy", 2}};
    // Only a recovery volume, level 5, has a master. For levels 0 and 1 the key is left out
    // altogether.
    if (level == 5)
        v["master"] = "d1";
    m["volumes"] = json::array({v});
    return m;
}

// The journal lines that would change the machine, in the order sent. The three actions left out
// only ask for something, and the wizards may send them at any time without breaking what these
// tests claim.
std::vector<json> changes(const TempMachine& machine) {
    std::vector<json> sent;
    for (const json& line : machine.journal()) {
        const std::string action = line.value("action", "");
        if (action != "CheckName" && action != "QuerySize" && action != "QueryDriveNumber")
            sent.push_back(line);
    }
    return sent;
}

// The only input besides moving on is a new name, so exactly one ModifyVolume may follow,
// addressed to the volume's handle 2000, and the RAID level must stay 1.
TEST(ModifyWizard, RenamesARaid1VolumeWithoutConvertingIt) {
    TempMachine machine(machineWith("Mirror", 1));
    const ConsoleRun run = raidwizScript(machine, "next\ntype 1035 Renamed\nnext\nnext\nfinish\n",
                                         {"modify", "Mirror"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(transcriptProblems(run.lines).empty());
    // The text after << is evaluated only when the check fails, and then there is a first message
    // to print.
    EXPECT_TRUE(run.all("message").empty()) << run.all("message")[0].dump();

    const std::vector<json> sent = changes(machine);
    ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
    EXPECT_EQ(sent[0]["action"], "ModifyVolume");
    EXPECT_EQ(sent[0]["request"]["objectHandle"], 2000);
    EXPECT_EQ(sent[0]["request"]["volumeName"], "Renamed");
    // Zero in every slot means that no drives are named. A handle here would make the request more
    // than a rename.
    for (const json& slot : sent[0]["request"]["memberHandles"])
        EXPECT_EQ(slot, 0) << "a rename carries no members";

    const json after = machine.read();
    EXPECT_EQ(after["volumes"][0]["name"], "Renamed");
    EXPECT_EQ(after["volumes"][0]["raidLevel"], 1) << "still RAID 1";
    // A RAID 1 volume may lack the key or hold null under it. contains comes first because reading
    // a missing key of a const json is not allowed.
    EXPECT_FALSE(after["volumes"][0].contains("master") &&
                 !after["volumes"][0]["master"].is_null());
}

// A wizard run that reaches Finish with nothing it can send. `level` shapes the volume "Vol", and
// `text` and `caption` are those of the one message expected.
struct NothingToSend {
    const char* label;
    int level;
    std::vector<std::string> args;
    const char* script;
    const char* text;
    const char* caption;
};

// GoogleTest finds this function through the namespace of the type and prints the label in place
// of the raw bytes of the struct, so it has to stay in the same namespace.
void PrintTo(const NothingToSend& c, std::ostream* os) {
    *os << c.label;
}

class FinishWithNothingToSend : public ::testing::TestWithParam<NothingToSend> {};

TEST_P(FinishWithNothingToSend, SendsNothingAndShowsTheFailure) {
    const NothingToSend& c = GetParam();
    TempMachine machine(machineWith("Vol", c.level));
    // The raw text is kept, not the parsed JSON, so even a rewrite with the same content would be
    // noticed at the end.
    const std::string before = readWhole(machine.path());
    const ConsoleRun run = raidwizScript(machine, c.script, c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(transcriptProblems(run.lines).empty());
    const std::vector<json> messages = run.all("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], c.text);
    EXPECT_EQ(messages[0]["caption"], c.caption);
    EXPECT_EQ(messages[0]["style"], 16);
    ASSERT_FALSE(run.all("close").empty());
    // The wizard still closes with 12325, the same result as after a Finish that worked. The
    // message is therefore the only sign of the failure in the transcript.
    EXPECT_EQ(run.all("close").back()["result"], 12325);
    // Queries are allowed here, but no request that changes anything, not even one that the driver
    // would refuse.
    EXPECT_TRUE(changes(machine).empty()) << ::testing::PrintToString(changes(machine));
    EXPECT_EQ(readWhole(machine.path()), before);
}

// The first two cases start the RAID 1 conversion on levels 5 and 0. The third clicks 1003 to
// switch the update policy of a RAID 1 volume. The labels become part of the test names, so they
// must be unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Wizards, FinishWithNothingToSend,
                         ::testing::Values(NothingToSend{"ConvertARecoveryVolume",
                                                         5,
                                                         {"to-recovery", "Vol"},
                                                         "next\nnext\nnext\nnext\nfinish\n",
                                                         "Conversion of RAID 1 volume failed.",
                                                         "Convert RAID Volume Wizard"},
                                           NothingToSend{"ConvertARaid0Volume",
                                                         0,
                                                         {"to-recovery", "Vol"},
                                                         "next\nnext\nnext\nnext\nfinish\n",
                                                         "Conversion of RAID 1 volume failed.",
                                                         "Convert RAID Volume Wizard"},
                                           NothingToSend{"SwitchThePolicyOfARaid1Volume",
                                                         1,
                                                         {"modify", "Vol"},
                                                         "next\nnext\nclick 1003\nnext\nfinish\n",
                                                         "Modification of recovery volume failed.",
                                                         "Modify Recovery Volume Wizard"}),
                         [](const auto& p) { return std::string(p.param.label); });

} // namespace
} // namespace rw::test
