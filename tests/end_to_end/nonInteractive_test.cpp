// The wizard commands without a person at the wizard, as an administrator's script or a
// configuration tool runs them: the wizard's own pages check and refuse, the exit status and
// the JSON object say how it ended, --check changes nothing, --if-absent makes a create safe to
// repeat.
#include "Console.h"
#include "support/Machines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

// d0 the system drive, d1 and d2 of 953869 MiB (SER1, SER2), d3 of 476940 MiB (SER3), d4 of
// 953869 MiB (SER4); d1 holds data (a partition); no volume unless given.
json fleetMachine(const json& volumes = json::array()) {
    // Drive i gets handle 1000 + i, port number i and serial SERi, so "SER2" and "port 2" both
    // name d2, whose handle is 1002. The tests below rely on this numbering.
    MachineBuilder m;
    m.system({{"maxVolumes", 4}, {"largeVolumeSupport", true}});
    // Indexed by drive number. d3 is smaller than d1, which is what gets SER3 refused as a
    // recovery drive for SER1; d4 is as large as d2, so it can stand in for d2 without a capacity
    // refusal.
    const int sizes[] = {476940, 953869, 953869, 476940, 953869};
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        m.port("p" + n, {{"number", i}});
        m.disk("d" + n, "p" + n,
               {{"handle", 1000 + i},
                {"portNumber", i},
                {"model", "Model " + n},
                {"serial", "SER" + n},
                {"capacityMb", sizes[i]},
                {"system", i == 0}});
    }
    // From here on the machine is plain JSON. Index 1 is d1, because the loop added the disks in
    // order.
    json machine = m;
    machine["disks"][1]["partitions"] = onePartition("Data", "D:");
    // The array comes only with volumes, and its id and members are fixed: volumes passed in must
    // refer to "a0", and they lie over d1 and d2.
    if (!volumes.empty()) {
        machine["arrays"].push_back(arrayObject("a0", {"d1", "d2"}, {{"name", "Array_0000"}}));
        machine["volumes"] = volumes;
    }
    return machine;
}

// A recovery volume Backup over d1 (master) and d2, of `policy`.
json withBackup(int policy = 2, int level = 5) {
    // The numbers are those of the machine file: policy 2 is reported as "continuous" and 1 as
    // "on-request"; level 5 is a recovery volume and 1 a RAID 1 volume.
    json v =
        volumeObject("v0", "Backup", "a0", level, {{"sizeMb", 953869}, {"updatePolicy", policy}});
    v["handle"] = 2000;
    // Only a recovery volume has a master; at level 1 the key is left out.
    if (level == 5)
        v["master"] = "d1";
    return fleetMachine(json::array({v}));
}

// What was sent to the driver apart from three lookups, in journal order with duplicates kept.
// Comparing the result with {"CreateVolume"} therefore proves that there was exactly one create
// and no other change. A line without an action is kept as "", so it makes such a comparison fail
// too.
std::vector<std::string> changes(const TempMachine& machine) {
    std::vector<std::string> sent;
    for (const json& line : machine.journal()) {
        const std::string action = line.value("action", "");
        if (action != "CheckName" && action != "QuerySize" && action != "QueryDriveNumber")
            sent.push_back(action);
    }
    return sent;
}

// Exceptions are turned off, so output that is not a single JSON value gives a discarded value. It
// is not an object, which lets a test check is_object() and print the raw output.
json parsed(const ConsoleRun& run) {
    return json::parse(run.out, nullptr, false);
}

// One command mixes both ways to name a drive: the master by serial number and the recovery drive
// by port. The exact output and the empty standard error also rule out any extra chatter.
TEST(NonInteractive, CreateByTheWizardsStepsWithDrivesBySerialPortAndCase) {
    TempMachine machine(fleetMachine());
    const ConsoleRun run = raidwiz(machine, {"create", "--name", "Backup", "--master", "SER1",
                                             "--recovery", "port 2", "--policy", "on-request"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "The recovery volume Backup was created.\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(changes(machine), std::vector<std::string>{"CreateVolume"});
    // Read back from the machine file, so this checks what was stored and not what the command
    // claims: "on-request" must arrive as policy 1 and SER1 as d1.
    const json v = machine.read()["volumes"][0];
    EXPECT_EQ(v["name"], "Backup");
    EXPECT_EQ(v["raidLevel"], 5);
    EXPECT_EQ(v["updatePolicy"], 1);
    EXPECT_EQ(v["master"], "d1");
}

TEST(NonInteractive, JsonSaysWhatWasAskedWhatTheWizardSaidAndTheVolume) {
    TempMachine machine(fleetMachine());
    const ConsoleRun run =
        raidwiz(machine, {"create", "--name", "Backup", "--master", "SER1", "--recovery", "SER2",
                          "--policy", "continuous", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json j = parsed(run);
    ASSERT_TRUE(j.is_object()) << run.out;
    EXPECT_EQ(j["command"], "create");
    // The whole object is compared, so a key for --json itself would fail here. The values are the
    // words of the command line: the master stays "SER1" and is not turned into a drive id.
    EXPECT_EQ(j["asked"], (json{{"name", "Backup"},
                                {"master", "SER1"},
                                {"recovery", "SER2"},
                                {"policy", "continuous"}}));
    EXPECT_EQ(j["outcome"], "done");
    EXPECT_EQ(j["status"], 0);
    EXPECT_EQ(j["message"], "The recovery volume Backup was created.");
    EXPECT_TRUE(j["completion"].is_string() && !j["completion"].get<std::string>().empty());
    // A create has no earlier volume to report; the modify test below sees an object here.
    EXPECT_TRUE(j["before"].is_null());
    EXPECT_EQ(j["volume"]["name"], "Backup");
    EXPECT_EQ(j["volume"]["kind"], "recovery");
    EXPECT_EQ(j["volume"]["policy"], "continuous");
    EXPECT_EQ(j["volume"]["master"]["serial"], "SER1");
    EXPECT_EQ(j["volume"]["recovery"]["serial"], "SER2");
    EXPECT_EQ(j["volume"]["recovery"]["port"], "Port 2");
}

// A command that the wizard must refuse. `message` is compared only as the start of standard
// error, because one of the refusals goes on with a list of the drives that the page offers.
struct Refusal {
    const char* label;
    std::vector<std::string> args;
    const char* message;            // standard error, after "raidwiz: "
    void (*tweak)(json&) = nullptr; // what the case changes of fleetMachine()
};

// Only d2 is encrypted, so d1 and d2 differ, and the system setting turns that difference into a
// refusal. Without the setting the case would not test the rule.
void encryptedCopyDriveAndSameEncryptionRequired(json& m) {
    m["system"]["sameEncryptionRequired"] = true;
    m["disks"][2]["encrypted"] = true;
}

// The cases cover refusals by the wizard's pages as well as drives that cannot be found or are not
// offered. All share status 4, which sets them apart from the usage errors with status 2 further
// down.
TEST(NonInteractive, EveryRefusalIsThePagesMessageWithStatus4AndNothingSent) {
    const std::vector<Refusal> cases = {
        {"recovery drive too small",
         {"create", "--name", "Big", "--master", "SER1", "--recovery", "SER3", "--policy",
          "continuous"},
         "The recovery volume cannot be created, because the recovery drive you selected has a "
         "smaller capacity than the selected master drive."},
        {"a name the page does not take",
         {"create", "--name", "Bad/Name", "--master", "SER1", "--recovery", "SER2", "--policy",
          "continuous"},
         "A valid volume name has not been entered. The name is limited to 16 English "
         "alpha-numeric characters."},
        {"the system drive offered as recovery drive by no page",
         {"create", "--name", "Backup", "--master", "SER1", "--recovery", "SER0", "--policy",
          "continuous"},
         "the wizard does not offer Port 0 as the recovery drive; it offers: "},
        {"a serial number no drive has",
         {"create", "--name", "Backup", "--master", "NOPE", "--recovery", "SER2", "--policy",
          "continuous"},
         "no drive has the serial number or port 'NOPE' (the master drive)"},
        {"a device path on the simulated machine",
         {"create", "--name", "Backup", "--master", "/dev/sdb", "--recovery", "SER2", "--policy",
          "continuous"},
         "no drive is /dev/sdb: the simulated machine's drives have no device paths; name them "
         "by serial number or port (the master drive)"},
        {"drives of different encryption states where the system requires the same",
         {"create", "--name", "Backup", "--master", "SER1", "--recovery", "SER2", "--policy",
          "continuous"},
         "You cannot create a volume that includes hard drives with different encryption "
         "states.",
         encryptedCopyDriveAndSameEncryptionRequired},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.label);
        json start = fleetMachine();
        if (c.tweak != nullptr)
            c.tweak(start);
        // Both runs of a case share one machine. That works only because a refusal changes
        // nothing, and the two checks after the inner loop cover both runs at once.
        TempMachine machine(start);
        for (const bool asJson : {false, true}) {
            std::vector<std::string> args = c.args;
            if (asJson)
                args.push_back("--json");
            const ConsoleRun run = raidwiz(machine, args);
            EXPECT_EQ(run.status, 4);
            // rfind with position 0 can match only at the very start, so 0 means "begins with" and
            // a message found later in the text does not count.
            EXPECT_EQ(run.err.rfind(std::string("raidwiz: ") + c.message, 0), 0u) << run.err;
            if (asJson) {
                const json j = parsed(run);
                EXPECT_EQ(j["outcome"], "refused");
                EXPECT_EQ(j["status"], 4);
                // The JSON message carries neither the "raidwiz: " prefix nor the newline. Adding
                // both must give standard error exactly, so the two reports cannot drift apart.
                EXPECT_EQ("raidwiz: " + j["message"].get<std::string>() + "\n", run.err);
            } else {
                EXPECT_EQ(run.out, "");
            }
        }
        // Lookups may appear in the journal, since the pages need them to decide; changes() leaves
        // them out.
        EXPECT_TRUE(changes(machine).empty());
        EXPECT_TRUE(machine.read()["volumes"].empty());
    }
}

// The same name with the same drives counts as success, so a script can run the create again. The
// same name over other drives is a refusal, because status 0 would tell the script that it has a
// volume it did not ask for.
TEST(NonInteractive, IfAbsentIsZeroForTheSameVolumeAndRefusesOtherDrives) {
    TempMachine machine(withBackup());
    const ConsoleRun same =
        raidwiz(machine, {"create", "--name", "Backup", "--master", "SER1", "--recovery", "SER2",
                          "--policy", "continuous", "--if-absent", "--json"});
    EXPECT_EQ(same.status, 0) << same.err;
    const json j = parsed(same);
    EXPECT_EQ(j["outcome"], "exists");
    EXPECT_EQ(j["message"], "The recovery volume Backup exists over Port 1 and Port 2; nothing "
                            "was changed.");
    EXPECT_EQ(j["volume"]["name"], "Backup");

    // SER4 is as large as SER2, so the refusal can only come from the different drive and not from
    // its capacity.
    const ConsoleRun other =
        raidwiz(machine, {"create", "--name", "Backup", "--master", "SER1", "--recovery", "SER4",
                          "--policy", "continuous", "--if-absent"});
    EXPECT_EQ(other.status, 4);
    EXPECT_EQ(other.err, "raidwiz: a recovery volume named 'Backup' exists with other drives "
                         "(master Port 1, recovery Port 2)\n");
    EXPECT_TRUE(changes(machine).empty()) << "neither run sent anything";

    // Without a volume of that name, --if-absent creates it.
    TempMachine empty(fleetMachine());
    // No --policy is given here, so a create does not need one.
    EXPECT_EQ(raidwiz(empty, {"create", "--name", "Backup", "--master", "SER1", "--recovery",
                              "SER2", "--if-absent"})
                  .status,
              0);
    EXPECT_EQ(changes(empty), std::vector<std::string>{"CreateVolume"});
}

TEST(NonInteractive, CheckGoesToFinishOnACopyAndChangesNothing) {
    TempMachine machine(fleetMachine());
    // The raw text is kept, not the parsed JSON, so even a rewrite with the same content but
    // another layout would be noticed.
    const std::string before = readWhole(machine.path());
    const ConsoleRun run =
        raidwiz(machine, {"create", "--name", "Backup", "--master", "SER1", "--recovery", "SER2",
                          "--policy", "on-request", "--check", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json j = parsed(run);
    EXPECT_EQ(j["outcome"], "checked");
    // The request that would have gone to the driver is reported in the output instead. The
    // members are listed master first: handle 1001 is d1 (SER1) and 1002 is d2 (SER2).
    ASSERT_EQ(j["sent"].size(), 1u) << j["sent"].dump();
    EXPECT_EQ(j["sent"][0]["action"], "CreateVolume");
    EXPECT_EQ(j["sent"][0]["request"]["volumeName"], "Backup");
    EXPECT_EQ(j["sent"][0]["request"]["memberHandles"][0], 1001);
    EXPECT_EQ(j["sent"][0]["request"]["memberHandles"][1], 1002);
    EXPECT_EQ(j["volume"]["policy"], "on-request") << "the volume as it would be";
    EXPECT_EQ(readWhole(machine.path()), before);
    // Stricter than changes(): here not even a lookup may show up in the journal.
    EXPECT_TRUE(machine.journal().empty()) << "nothing reached the driver of this machine";

    // A check is refused as the real run would be.
    const ConsoleRun refused = raidwiz(
        machine, {"create", "--name", "Big", "--master", "SER1", "--recovery", "SER3", "--check"});
    // The same drives as in the first refusal case above, with the same status 4, so --check
    // cannot promise a create that would then fail.
    EXPECT_EQ(refused.status, 4);
    EXPECT_EQ(readWhole(machine.path()), before);
}

// The steps build on each other over one machine, so their order matters: Backup is continuous,
// then on request, then swapped and renamed Safe, then RAID 1, then a recovery volume again. The
// steps that later ones need use ASSERT, so a failure stops the chain.
TEST(NonInteractive, ModifyConvertAndBackAreTheirWizards) {
    TempMachine machine(withBackup());
    // The modify page refuses Next when nothing would change.
    const ConsoleRun same = raidwiz(machine, {"modify", "Backup", "--policy", "continuous"});
    EXPECT_EQ(same.status, 4);
    EXPECT_EQ(same.err, "raidwiz: Make modifications to the recovery volume before continuing, or "
                        "select 'Cancel'.\n");

    const ConsoleRun policy =
        raidwiz(machine, {"modify", "Backup", "--policy", "on-request", "--json"});
    ASSERT_EQ(policy.status, 0) << policy.err;
    const json p = parsed(policy);
    EXPECT_EQ(p["before"]["policy"], "continuous");
    EXPECT_EQ(p["volume"]["policy"], "on-request");

    // Two changes in one run. The closing message uses the new name, and the master moves from d1
    // to d2.
    const ConsoleRun swap = raidwiz(machine, {"modify", "Backup", "--swap", "--rename", "Safe"});
    ASSERT_EQ(swap.status, 0) << swap.err;
    EXPECT_EQ(swap.out, "The recovery volume Safe was changed.\n");
    EXPECT_EQ(machine.read()["volumes"][0]["master"], "d2");

    ASSERT_EQ(raidwiz(machine, {"to-raid1", "Safe", "--non-interactive"}).status, 0);
    EXPECT_EQ(machine.read()["volumes"][0]["raidLevel"], 1);
    // Each wizard on a volume of the other kind is refused before it opens.
    const ConsoleRun again = raidwiz(machine, {"to-raid1", "Safe", "--non-interactive"});
    EXPECT_EQ(again.status, 4);
    EXPECT_EQ(again.err, "raidwiz: 'Safe' is a RAID 1 volume, not a recovery volume; to-raid1 "
                         "works on a recovery volume\n");
    EXPECT_EQ(raidwiz(machine, {"modify", "Safe", "--policy", "continuous"}).status, 4);

    const ConsoleRun back =
        raidwiz(machine, {"to-recovery", "Safe", "--master", "SER1", "--policy", "on-request"});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, "The volume Safe was converted to a recovery volume.\n");
    // The master is d1 again although the swap had made it d2, because --master SER1 decides it.
    const json v = machine.read()["volumes"][0];
    EXPECT_EQ(v["raidLevel"], 5);
    EXPECT_EQ(v["master"], "d1");
    EXPECT_EQ(v["updatePolicy"], 1);
    const ConsoleRun already = raidwiz(machine, {"to-recovery", "Safe", "--non-interactive"});
    EXPECT_EQ(already.status, 4);
    EXPECT_EQ(already.err, "raidwiz: 'Safe' is already a recovery volume; to-recovery converts a "
                           "RAID 1 volume\n");
    // A name that does not exist is refused with its own message, not with the one for a volume of
    // the wrong kind.
    EXPECT_EQ(raidwiz(machine, {"modify", "Nope", "--swap"}).err,
              "raidwiz: there is no volume named 'Nope'\n");
}

TEST(NonInteractive, UsageErrors) {
    TempMachine machine(fleetMachine());
    // In turn: --if-absent without the drives to compare, a script together with wizard options, a
    // name with a line break, and an unknown policy word.
    const std::vector<std::vector<std::string>> cases = {
        {"create", "--name", "Backup", "--if-absent"},
        {"--script", "-", "create", "--name", "Backup"},
        {"create", "--name", "Two\nLines"},
        {"create", "--policy", "sometimes"},
    };
    for (const auto& args : cases) {
        const ConsoleRun run = raidwiz(machine, args);
        // args[1] labels a failure, so each case needs at least two arguments.
        EXPECT_EQ(run.status, 2) << args[1] << run.err;
    }
    // One machine serves all cases, and its journal lacks even lookups: a usage error ends the run
    // before the driver is asked anything.
    EXPECT_TRUE(machine.journal().empty());
}

} // namespace
} // namespace rw::test
