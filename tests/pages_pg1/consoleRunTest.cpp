// The three pages as the console runs them: `raidwiz --script` on a machine file, with the
// transcript and the driver's journal read back.
#include "pages_pg1/PageMachines.h"
#include "support/TempMachine.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Starts the built raidwiz program as a child process and judges it from outside, by its exit
// status, its transcript and the driver's journal. Each test writes a machine file, runRaidwiz
// plays a script against it and collects the transcript as JSON events, and eventsNamed picks out
// the kind a check needs. The machine's folder holds the script, transcript, settings and guard,
// so the TempMachine must outlive the run. The child gets a filtered copy of this process's
// environment, which is why environ is declared here.
extern char** environ;

namespace rw::test::pg1 {
namespace {

struct ConsoleRun {
    // Stays -1 when the program could not be started or did not exit normally, for instance when a
    // signal ended it, so a check for 0 fails in those cases too.
    int exitStatus = -1;
    std::vector<json> events;
    // The transcript as text, blank lines included, for the failure messages.
    std::string raw;
};

// Runs `raidwiz --script SCRIPT COMMAND...` with its settings, language and guard kept in the
// machine's folder.
ConsoleRun runRaidwiz(const TempMachine& machine, std::vector<std::string> command,
                      const std::string& script) {
    ConsoleRun run;
    const std::string programs = binDir();
    if (programs.empty()) {
        ADD_FAILURE() << "the folder of raidwiz is not known";
        return run;
    }
    const std::string scriptPath = machine.dir() + "/script.txt";
    const std::string transcriptPath = machine.dir() + "/transcript.jsonl";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the child opens it.
    std::ofstream(scriptPath, std::ios::trunc) << script;

    std::vector<std::string> args = {
        programs + "/raidwiz", "--machine", machine.path(), "--journal",
        machine.journalPath(), "--script",  scriptPath,     "--transcript",
        transcriptPath};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // Inherited values are dropped before the run's own are added below, so no name appears
        // twice. The prefix "LANG" also catches LANGUAGE, and without the two display variables
        // the child is not pointed at the user's desktop.
        const std::string entry(*e);
        if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG", 0) == 0 ||
            entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("RAIDWIZ_", 0) == 0 ||
            entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("LC_ALL=C");
    env.push_back("XDG_CONFIG_HOME=" + machine.dir() + "/config");
    env.push_back("RAIDWIZ_SYSCONFDIR=" + machine.dir() + "/etc");
    env.push_back("RAIDWIZ_GUARD_DIR=" + machine.dir() + "/guard");

    // These arrays point into the strings of args and env, which must not grow or change from here
    // until the child is started. Both lists end with a null pointer, as posix_spawn requires.
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    // The transcript is read after the child has ended, so it is complete. If the child wrote
    // none, the loop does not run and events stays empty.
    std::ifstream in(transcriptPath);
    std::string line;
    while (std::getline(in, line)) {
        run.raw += line + "\n";
        if (!line.empty())
            run.events.push_back(json::parse(line, nullptr, false));
    }
    return run;
}

std::vector<json> eventsNamed(const ConsoleRun& run, const std::string& name) {
    std::vector<json> found;
    for (const json& e : run.events)
        if (e.value("event", std::string()) == name)
            found.push_back(e);
    return found;
}

// The three flags are system, encrypted and partition: drive 0 is an unencrypted system drive with
// a partition.
const Drive kSystem{"d0", 1000, 0, 476940, true, false, true};
const Drive kPlain1{"d1", 1001, 1, 476940};
const Drive kPlain2{"d2", 1002, 2, 476940};

TEST(PagesThroughTheConsole, CreateRunSendsTheNameTheMemberTableAndThePolicyChosen) {
    TempMachine machine(machineWith({kSystem, kPlain1, kPlain2}));
    // No master is selected, so the page's default, the system drive with handle 1000, is used.
    const ConsoleRun run = runRaidwiz(machine, {"create"},
                                      "next\ntype 1035 Backup_1\nnext\nselect 1006 \"Port 2:\"\n"
                                      "next\nclick 1003\nnext\nfinish\n");
    ASSERT_EQ(run.exitStatus, 0) << run.raw;
    const std::vector<json> results = eventsNamed(run, "result");
    ASSERT_EQ(results.size(), 1u) << run.raw;
    EXPECT_EQ(results[0].value("value", 0), 12325);

    json create;
    // The journal may hold other actions. If no CreateVolume is found, create stays null and the
    // is_object check stops the test before its fields are read.
    for (const json& line : machine.journal())
        if (line.value("action", "") == "CreateVolume")
            create = line;
    ASSERT_TRUE(create.is_object()) << run.raw;
    EXPECT_EQ(create.value("result", -1), 0);
    const json& request = create["request"];
    EXPECT_EQ(request.value("volumeName", ""), "Backup_1");
    // Not the number of drives in use: two of the 50 slots are filled, yet the request carries
    // 200.
    EXPECT_EQ(request.value("memberCount", 0u), 200u);
    EXPECT_EQ(request.value("masterHandle", 0u), 1000u);
    EXPECT_EQ(request.value("updatePolicy", 0u), 1u);
    ASSERT_EQ(request["memberHandles"].size(), 50u);
    EXPECT_EQ(request["memberHandles"][0], 1000u);
    EXPECT_EQ(request["memberHandles"][1], 1002u);
    EXPECT_EQ(request["memberHandles"][2], 0u);

    // The machine now has the volume, on the two drives, on request.
    const json after = machine.read();
    ASSERT_EQ(after["volumes"].size(), 1u);
    EXPECT_EQ(after["volumes"][0].value("name", ""), "Backup_1");
    EXPECT_EQ(after["volumes"][0].value("updatePolicy", 0), 1);
}

TEST(PagesThroughTheConsole, ModifyRunWithNothingChangedSendsNothing) {
    json m = machineWith({kSystem, kPlain1, kPlain2});
    // The volume already has update policy 1 and master d1, so a script of bare "next" lines
    // leaves its settings as they were.
    addVolume(m, "Tando", 5, {"d1", "d2"}, 476940, 1, "d1");
    TempMachine machine(m);
    const ConsoleRun run = runRaidwiz(machine, {"modify", "Tando"}, "next\nnext\nnext\n");
    ASSERT_EQ(run.exitStatus, 0) << run.raw;
    const std::vector<json> messages = eventsNamed(run, "message");
    ASSERT_EQ(messages.size(), 1u) << run.raw;
    EXPECT_EQ(messages[0].value("text", ""),
              "Make modifications to the recovery volume before continuing, or select 'Cancel'.");
    EXPECT_EQ(messages[0].value("style", 0), 64);
    // The script ran out on the policy page; Cancel closed the wizard without any action.
    EXPECT_EQ(eventsNamed(run, "end-of-script").size(), 1u);
    EXPECT_EQ(eventsNamed(run, "page").back().value("class", ""), "FourthPage");
    EXPECT_TRUE(machine.journal().empty());
}

} // namespace
} // namespace rw::test::pg1
