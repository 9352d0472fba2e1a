// The four wizards from the welcome page to Finish through the `raidwiz` console: what they
// leave on the machine, what `raidwiz show` then says, the failure message of a Finish the
// driver refuses, and transcripts that keep to the console's contract.
#include "Console.h"
#include "TranscriptContract.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

// One partition with one logical disk, in the shape the machine file uses. The tests build their
// expected values with it too, so a drive whose data is kept compares equal as a whole.
json partition(const char* label, const char* deviceId) {
    return json::array(
        {{{"logicalDisks",
           json::array({{{"label", label}, {"deviceId", deviceId}, {"fileSystem", "NTFS"}}})}}});
}

// Model and serial are made from the id, which makes them differ from drive to drive: d0 becomes
// MODEL-d0 and SERIAL-d0.
json disk(const char* id, const char* port, int number, unsigned capacityMb, bool system) {
    return {{"id", id},
            {"port", port},
            {"portNumber", number},
            {"model", std::string("MODEL-") + id},
            {"serial", std::string("SERIAL-") + id},
            {"capacityMb", capacityMb},
            {"system", system},
            {"state", 128}};
}

// d0 the system drive, d1 and d2 internal, d3 on an external port; every drive holds data.
json drives() {
    // The sizes are chosen to tell the drives apart in results: d0 is the smallest with 476940 MB
    // and d3 the largest with 1907729 MB. d1 and d2 are equal in size and content, so they can
    // serve as the two halves of a volume.
    json m;
    m["system"] = {{"maxVolumes", 2}, {"largeVolumeSupport", true}};
    m["ports"] = json::array({{{"id", "p0"}, {"number", 0}},
                              {{"id", "p1"}, {"number", 1}},
                              {{"id", "p2"}, {"number", 2}},
                              {{"id", "p3"}, {"number", 3}, {"external", true}}});
    m["disks"] =
        json::array({disk("d0", "p0", 0, 476940, true), disk("d1", "p1", 1, 953869, false),
                     disk("d2", "p2", 2, 953869, false), disk("d3", "p3", 3, 1907729, false)});
    m["disks"][0]["partitions"] = partition("System", "C:");
    m["disks"][1]["partitions"] = partition("Data", "D:");
    m["disks"][2]["partitions"] = partition("Data", "D:");
    m["disks"][3]["partitions"] = partition("Old", "E:");
    m["arrays"] = json::array();
    m["volumes"] = json::array();
    return m;
}

// `name` over d1 and d2: a RAID 1 volume, or a recovery volume with master d1.
json withVolume(const std::string& name, int level, int policy) {
    // The array keeps the order d1, d2, and the volume has their common size of 953869 MB.
    // `policy` is stored for each level, but a master only for level 5.
    json m = drives();
    m["arrays"].push_back({{"id", "a0"},
                           {"name", "Array_0000"},
                           {"state", 1},
                           {"members", json::array({"d1", "d2"})}});
    json v = {{"id", "v0"}, {"name", name},     {"array", "a0"},         {"raidLevel", level},
              {"state", 1}, {"sizeMb", 953869}, {"updatePolicy", policy}};
    if (level == 5)
        v["master"] = "d1";
    m["volumes"].push_back(v);
    return m;
}

// The result refers into `machine`, so the argument has to be a variable that lives on, as `after`
// does in the tests, and its disk list must not be empty.
const json& diskIn(const json& machine, const std::string& id) {
    for (const json& d : machine["disks"])
        if (d["id"] == id)
            return d;
    return machine["disks"][0];
}

// Order and repeats are kept. A journal line without an action becomes an empty string, which no
// expected list contains, so it shows up as a difference.
std::vector<std::string> actionsOf(const TempMachine& machine) {
    std::vector<std::string> actions;
    for (const json& line : machine.journal())
        actions.push_back(line.value("action", ""));
    return actions;
}

// Drops the actions that only ask, so that a test can compare the rest with an exact list. A
// change that is missing, extra, repeated or out of order then fails.
std::vector<std::string> withoutQueries(std::vector<std::string> actions) {
    std::vector<std::string> kept;
    for (const std::string& a : actions)
        if (a != "CheckName" && a != "QuerySize" && a != "QueryDriveNumber")
            kept.push_back(a);
    return kept;
}

// For a run without any failure: the exit status, the contract, no message, nothing ignored, a
// last close with 12325, and a final result event with this entry and value. It returns void
// because ASSERT needs that. An ASSERT that fails leaves only this function, and the calling test
// goes on.
void expectCleanRun(const ConsoleRun& run, const char* entry, int value) {
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> problems = transcriptProblems(run.lines);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    EXPECT_TRUE(run.all("message").empty()) << run.all("message")[0].dump();
    EXPECT_TRUE(run.all("ignored").empty());
    EXPECT_TRUE(run.all("error").empty());
    ASSERT_FALSE(run.all("close").empty());
    EXPECT_EQ(run.all("close").back()["result"], 12325);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back()["event"], "result");
    EXPECT_EQ(run.events.back()["entry"], entry);
    EXPECT_EQ(run.events.back()["value"], value);
}

// Each wizard passes through its pages in the sheet's order.
std::vector<std::string> pagesShown(const ConsoleRun& run) {
    // A page that is shown twice appears twice, so comparing with an exact list also proves that
    // the wizard did not go back or skip a page.
    std::vector<std::string> shown;
    for (const json& p : run.all("page"))
        shown.push_back(p.value("class", ""));
    return shown;
}

// Holds no state. Each test makes its own machine, so their order does not matter.
class EndToEndWizards : public ::testing::Test {};

// Takes every proposal as it stands. From the four drives the wizard has to choose d0 as master
// and the external d3 as recovery drive, leaving d1 and d2 alone.
TEST_F(EndToEndWizards, CreateMakesARecoveryVolumeOfTheSystemDriveAndTheExternalDrive) {
    TempMachine machine(drives());
    const ConsoleRun run = raidwizScript(machine, "next\nnext\nnext\nnext\nfinish\n", {"create"});
    expectCleanRun(run, "TandoWizCreate", 12325);
    EXPECT_EQ(pagesShown(run), (std::vector<std::string>{"FirstPage", "SecondPage", "ThirdPage",
                                                         "FourthPage", "OutroPage"}));
    // The sheet's bitmaps come from the wizard library's own resources, named by the library's
    // file however raidwiz is linked.
    ASSERT_EQ(run.all("sheet").size(), 1u);
    // Only the beginning is compared, so a version suffix after ".so" is accepted.
    EXPECT_TRUE(
        run.all("sheet")[0]["watermark"].value("module", "").starts_with("libRaidWizTando.so"))
        << run.all("sheet")[0]["watermark"];

    const json after = machine.read();
    ASSERT_EQ(after["volumes"].size(), 1u);
    const json& volume = after["volumes"][0];
    EXPECT_EQ(volume["name"], "Recovery_0000");
    EXPECT_EQ(volume["raidLevel"], 5);
    EXPECT_EQ(volume["updatePolicy"], 2);
    // The size of the smaller drive: d0 has 476940 MB and d3 1907729 MB, and the volume cannot be
    // larger than its master.
    EXPECT_EQ(volume["sizeMb"], 476940);
    EXPECT_EQ(volume["master"], "d0");
    ASSERT_EQ(after["arrays"].size(), 1u);
    // The order counts in this comparison: the master comes first and the recovery drive second.
    EXPECT_EQ(after["arrays"][0]["members"], json::array({"d0", "d3"}));
    // The master's data is kept, the recovery drive's is gone, the other drives are untouched.
    EXPECT_EQ(diskIn(after, "d0")["partitions"], partition("System", "C:"));
    EXPECT_EQ(diskIn(after, "d3")["partitions"], json::array());
    EXPECT_EQ(diskIn(after, "d1")["partitions"], partition("Data", "D:"));
    EXPECT_EQ(withoutQueries(actionsOf(machine)), std::vector<std::string>{"CreateVolume"});

    const ConsoleRun show = raidwiz(machine, {"show"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Recovery_0000"), std::string::npos) << show.out;
}

// Three changes in one run: a new name typed into 1035, the swap by 1017 and the policy by 1003.
// The volume starts with master d1 and policy 2.
TEST_F(EndToEndWizards, ModifyRenamesSwapsAndSwitchesThePolicy) {
    TempMachine machine(withVolume("Data1", 5, 2));
    const ConsoleRun run = raidwizScript(
        machine, "next\ntype 1035 Backup\nclick 1017\nnext\nclick 1003\nnext\nfinish\n",
        {"modify", "Data1"});
    // This entry returns -1 even when all went well, as both conversions do. Only the create entry
    // returns 12325.
    expectCleanRun(run, "TandoWizModify", -1);
    EXPECT_EQ(pagesShown(run), (std::vector<std::string>{"FirstPage", "SecondPageModTando",
                                                         "FourthPage", "OutroPage"}));
    // Each change is an action of its own, and the order is fixed: the swap, then the policy, and
    // the rename last.
    EXPECT_EQ(
        withoutQueries(actionsOf(machine)),
        (std::vector<std::string>{"SwapMasterAndRecovery", "SwitchUpdatePolicy", "ModifyVolume"}));
    const json after = machine.read();
    ASSERT_EQ(after["volumes"].size(), 1u);
    const json& volume = after["volumes"][0];
    EXPECT_EQ(volume["name"], "Backup");
    EXPECT_EQ(volume["master"], "d2");
    EXPECT_EQ(volume["updatePolicy"], 1);
    EXPECT_EQ(volume["raidLevel"], 5);
    // The swap moves the master from d1 to d2 but does not reorder the array, so the position in
    // the members does not tell which drive is the master.
    EXPECT_EQ(after["arrays"][0]["members"], json::array({"d1", "d2"}));

    const ConsoleRun show = raidwiz(machine, {"show"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Backup"), std::string::npos) << show.out;
    EXPECT_EQ(show.out.find("Data1"), std::string::npos) << show.out;
}

// Goes through the same five pages as the create wizard, but on a volume that exists. The click on
// 1003 takes the policy from 2 to 1.
TEST_F(EndToEndWizards, Raid1BecomesARecoveryVolume) {
    TempMachine machine(withVolume("Mirror", 1, 2));
    const ConsoleRun run = raidwizScript(machine, "next\nnext\nnext\nclick 1003\nnext\nfinish\n",
                                         {"to-recovery", "Mirror"});
    expectCleanRun(run, "TandoWizConvertRAID1ToTando", -1);
    EXPECT_EQ(pagesShown(run), (std::vector<std::string>{"FirstPage", "SecondPage", "ThirdPage",
                                                         "FourthPage", "OutroPage"}));
    // Level, master and policy all travel in a single request, unlike in the modify wizard, which
    // sends one for each change.
    EXPECT_EQ(withoutQueries(actionsOf(machine)), std::vector<std::string>{"ModifyVolume"});
    const json after = machine.read();
    const json& volume = after["volumes"][0];
    EXPECT_EQ(volume["name"], "Mirror");
    EXPECT_EQ(volume["raidLevel"], 5);
    EXPECT_EQ(volume["master"], "d1");
    EXPECT_EQ(volume["updatePolicy"], 1);
    EXPECT_EQ(volume["sizeMb"], 953869);

    const ConsoleRun show = raidwiz(machine, {"show"});
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Mirror"), std::string::npos) << show.out;
}

// The shortest way through, with three pages and no choice to make. The name stays and the level
// goes from 5 to 1.
TEST_F(EndToEndWizards, RecoveryVolumeBecomesRaid1) {
    TempMachine machine(withVolume("Backup", 5, 1));
    const ConsoleRun run = raidwizScript(machine, "next\nnext\nfinish\n", {"to-raid1", "Backup"});
    expectCleanRun(run, "TandoWizConvertTandoToRAID1", -1);
    EXPECT_EQ(pagesShown(run),
              (std::vector<std::string>{"FirstPage", "SecondPageConvTando", "OutroPage"}));
    EXPECT_EQ(withoutQueries(actionsOf(machine)), std::vector<std::string>{"ModifyVolume"});
    const json after = machine.read();
    const json& volume = after["volumes"][0];
    EXPECT_EQ(volume["name"], "Backup");
    EXPECT_EQ(volume["raidLevel"], 1);
    // The volume must no longer have a master, whether the key is gone or null. contains guards
    // the access, since `volume` is const.
    EXPECT_FALSE(volume.contains("master") && !volume["master"].is_null());
    // Both halves keep their data. The conversion changes what the volume is, not what is on its
    // drives.
    EXPECT_EQ(diskIn(after, "d1")["partitions"], partition("Data", "D:"));
    EXPECT_EQ(diskIn(after, "d2")["partitions"], partition("Data", "D:"));
}

// A run whose Finish is refused. `action` is the request that the driver fails, `text` and
// `caption` belong to the message expected for it, and `entry` and `value` to the final result
// event.
struct Refusal {
    const char* label;
    json machine;
    std::vector<std::string> args;
    const char* script;
    const char* action;
    const char* text;
    const char* caption;
    const char* entry;
    int value;
};

// Prints the label alone. Without it a failure would print the struct as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.label;
}

class EndToEndRefusedFinish : public ::testing::TestWithParam<Refusal> {};

TEST_P(EndToEndRefusedFinish, ShowsTheFailureOnceThenTheWizardCloses) {
    const Refusal& c = GetParam();
    // A copy, because the parameter is const and the fault has to be added to it.
    json m = c.machine;
    // Makes one named action fail with code 5. For the create case the machine file gets
    // {"actionFails": {"CreateVolume": 5}} as its faults.
    m["faults"] = {{"actionFails", {{c.action, 5}}}};
    TempMachine machine(m);
    const std::string before = readWhole(machine.path());
    const ConsoleRun run = raidwizScript(machine, c.script, c.args);

    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> problems = transcriptProblems(run.lines);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    const std::vector<json> messages = run.all("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["text"], c.text);
    EXPECT_EQ(messages[0]["caption"], c.caption);
    EXPECT_EQ(messages[0]["style"], 16);
    EXPECT_EQ(messages[0]["owner"], "page");
    // finish, the message, then the close.
    std::size_t at = 0;
    // Stops at the first message, or at the end when there is none. The check on `at + 1` then
    // covers both a missing message and a message with nothing after it, before the next event is
    // read.
    while (at < run.events.size() && run.events[at]["event"] != "message")
        ++at;
    ASSERT_LT(at + 1, run.events.size());
    // The close follows the message directly, with no page or other event between them, so the
    // wizard does not return to its pages for another try.
    EXPECT_EQ(run.events[at + 1]["event"], "close");
    EXPECT_EQ(run.events[at + 1]["result"], 12325);
    EXPECT_EQ(run.events.back()["entry"], c.entry);
    // The same value as after a success: 12325 for create and -1 for the others. A caller cannot
    // tell the refusal from it.
    EXPECT_EQ(run.events.back()["value"], c.value);
    EXPECT_EQ(readWhole(machine.path()), before) << "a refused action changes nothing";
}

// One refusal for each of the four wizards. The modify case needs its click on 1017: without the
// swap the wizard would not send SwapMasterAndRecovery, and the fault set for that action would
// not be met. The labels end up in the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(EveryWizard, EndToEndRefusedFinish,
                         ::testing::Values(Refusal{"Create",
                                                   drives(),
                                                   {"create"},
                                                   "next\nnext\nnext\nnext\nfinish\n",
                                                   "CreateVolume",
                                                   "Creation of recovery volume failed.",
                                                   "Create Recovery Volume Wizard",
                                                   "TandoWizCreate",
                                                   12325},
                                           Refusal{"Modify",
                                                   withVolume("Data1", 5, 2),
                                                   {"modify", "Data1"},
                                                   "next\nclick 1017\nnext\nnext\nfinish\n",
                                                   "SwapMasterAndRecovery",
                                                   "Modification of recovery volume failed.",
                                                   "Modify Recovery Volume Wizard",
                                                   "TandoWizModify",
                                                   -1},
                                           Refusal{"ToRecovery",
                                                   withVolume("Mirror", 1, 2),
                                                   {"to-recovery", "Mirror"},
                                                   "next\nnext\nnext\nnext\nfinish\n",
                                                   "ModifyVolume",
                                                   "Conversion of RAID 1 volume failed.",
                                                   "Convert RAID Volume Wizard",
                                                   "TandoWizConvertRAID1ToTando",
                                                   -1},
                                           Refusal{
                                               "ToRaid1",
                                               withVolume("Backup", 5, 2),
                                               {"to-raid1", "Backup"},
                                               "next\nnext\nfinish\n",
                                               "ModifyVolume",
                                               "Failed to convert the recovery volume to RAID 1.",
                                               "Convert Recovery Volume Wizard",
                                               "TandoWizConvertTandoToRAID1",
                                               -1}),
                         [](const auto& p) { return std::string(p.param.label); });

} // namespace
} // namespace rw::test
