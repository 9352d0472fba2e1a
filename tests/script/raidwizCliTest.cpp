// The console program as outside tests drive it: its command line and exit statuses, the
// transcript of each wizard run to its welcome page and cancelled, the owner window it passes,
// a nested call, script errors, and the line "result: N" of the other front ends.
#include "support/Machines.h"
#include "support/TempMachine.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// Starts the built raidwiz program as a child process and judges it from outside, by its exit
// status, its two output streams and the machine file it leaves behind. A test makes a
// TempMachine, builds a command line (scriptArgs for the scripted front end, a plain list for the
// others) and hands both to raidwiz(), which returns a ConsoleRun. For scripted runs the output is
// one JSON event a line, which events() and names() parse; the text front end's output is searched
// as plain text. Input, output and settings all live in the machine's folder, so runs on one
// machine follow each other and overwrite the same files.
extern char** environ;

namespace {

using nlohmann::json;
using Names = std::vector<std::string>;

// A file that cannot be opened reads as an empty string, the same as an empty file, so a check
// that some output is empty does not tell the two apart.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where raidwiz is: RW_BIN_DIR, else the folder of this test, where every program of the build
// lands.
std::string programFolder() {
    // An RW_BIN_DIR that is set but empty counts as unset; otherwise the program's path would
    // become "/raidwiz".
    if (const char* dir = std::getenv("RW_BIN_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    // The link gives the test binary's absolute path whatever the working directory or argv[0], so
    // the tests can be started from anywhere.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// What one run left behind, copied into strings, so it stays valid when the next run on the same
// machine truncates the files it came from.
struct ConsoleRun {
    // Stays -1 when the program could not be started, a value no finished run gives: those end at
    // 0 or above.
    int status = -1;
    std::string out, err;
    // Parses `out` afresh at each call and returns the events by value, so tests that look at
    // several keep a copy. Each line must be a JSON value of its own: a blank or malformed one
    // throws, which fails the test. Empty output gives an empty list.
    std::vector<json> events() const {
        std::vector<json> found;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
            found.push_back(json::parse(line));
        return found;
    }
    // The order of events as plain words, for comparing a whole transcript at once. An object
    // without "event" gives an empty string instead of being skipped, so positions here match
    // those in events(). Tests assert this list before they index events(), which keeps the
    // indexes in range.
    Names names() const {
        Names n;
        for (const json& e : events())
            n.push_back(e.value("event", ""));
        return n;
    }
};

// Runs raidwiz with `args`, standard input from `input`, in an environment of its own: no
// display, the C locale, settings and the guard in the machine's folder.
ConsoleRun raidwiz(const rw::test::TempMachine& m, std::vector<std::string> args,
                   const std::string& input = "") {
    ConsoleRun run;
    const std::string binDir = programFolder();
    // Standard input is a regular file too, not a terminal or a pipe; the tests on front ends that
    // want a terminal depend on that.
    const std::string in = m.dir() + "/stdin", out = m.dir() + "/stdout", err = m.dir() + "/stderr";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the child opens the file.
    std::ofstream(in, std::ios::trunc) << input;
    args.insert(args.begin(), binDir + "/raidwiz");
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        // "LC_" and "LANG" stand without "=" to catch whole families, LANGUAGE among them, while
        // names such as DISPLAY= match only themselves. Without this filter the developer's
        // language, display or RAIDWIZ_ and VEXA_ settings would change what the child does.
        if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG", 0) == 0 ||
            entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("RAIDWIZ_", 0) == 0 ||
            entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            entry.rfind("VEXA_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    for (const char* dir : {"config", "etc", "guard"})
        std::filesystem::create_directories(m.dir() + "/" + dir);
    // Added after the filter has dropped the inherited entries, so each of these names occurs once
    // in the child's environment.
    env.push_back("LC_ALL=C");
    env.push_back("XDG_CONFIG_HOME=" + m.dir() + "/config");
    env.push_back("RAIDWIZ_SYSCONFDIR=" + m.dir() + "/etc");
    env.push_back("RAIDWIZ_GUARD_DIR=" + m.dir() + "/guard");
    // These hold bare pointers into the strings of `args` and `env`. Neither vector may grow or
    // change from here until the spawn has returned, or the pointers would dangle.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    // Both lists must end in a null pointer; that is how the spawn call finds their length.
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    // Output is truncated at each run, so nothing of an earlier run on the same machine can be
    // taken for this one's. Sending it to files also means a large transcript cannot fill a pipe
    // and stall the child while the test waits for it.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // Takes the path as it is, without a PATH search, and returns the error number itself instead
    // of setting errno; hence the comparison with 0 below.
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal is mapped as shells do it: signal 6 gives 128 + 6 = 134, well
    // apart from the statuses 0 to 5 that the tests expect.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(out);
    run.err = readFile(err);
    return run;
}

// Four drives, d0 the system drive; d1 and d2 in array a0 holding `volumes`.
json machine(const json& volumes = json::array(), int diskCount = 4) {
    // The tests lower `diskCount` to 0 or 1 to get a machine on which the create wizard refuses to
    // open.
    return rw::test::machines::withVolumes(volumes, diskCount);
}

// The first argument is "v0" for every volume made here, so a list of two would repeat it; the
// machines in these tests hold one at most.
json volume(const std::string& name, int raidLevel) {
    return rw::test::machines::volume("v0", name, raidLevel);
}

// Writes the script into the machine's folder and returns the options followed by the command. The
// command comes last so that a test can still insert options at the front. The script's path is
// fixed: a second call on the same machine replaces the first script, so each command line has to
// be run before the next is built.
std::vector<std::string> scriptArgs(const rw::test::TempMachine& m, const std::string& script,
                                    std::vector<std::string> command) {
    const std::string path = m.dir() + "/script.txt";
    std::ofstream(path, std::ios::trunc) << script;
    std::vector<std::string> args = {"--machine",     m.path(),   "--journal",
                                     m.journalPath(), "--script", path};
    args.insert(args.end(), command.begin(), command.end());
    return args;
}

// Checks the whole transcript of a run whose script is the single line "cancel". The exit status
// is 0 although the entry point returns -1: with a script the status tells that the script ran
// through, not how the wizard ended.
TEST(RaidwizTest, EachWizardRunsToItsWelcomePageAndIsCancelled) {
    struct Case {
        std::vector<std::string> command;
        json volumes;
        const char* entry;
        const char* title;
        std::size_t pages;
    };
    // The volume in each case fits its command: level 5 for modify and to-raid1, level 1 for
    // to-recovery. An empty list is spelled json::array() because a default json is null, not an
    // array.
    const Case cases[] = {
        {{"create"}, json::array(), "TandoWizCreate", "Create Recovery Volume Wizard", 5},
        {{"modify", "Backup"},
         json::array({volume("Backup", 5)}),
         "TandoWizModify",
         "Modify Recovery Volume Wizard",
         4},
        {{"to-recovery", "Mirror"},
         json::array({volume("Mirror", 1)}),
         "TandoWizConvertRAID1ToTando",
         "Convert RAID Volume Wizard",
         5},
        {{"to-raid1", "Backup"},
         json::array({volume("Backup", 5)}),
         "TandoWizConvertTandoToRAID1",
         "Convert Recovery Volume Wizard",
         3},
    };
    for (const auto& c : cases) {
        rw::test::TempMachine m(machine(c.volumes));
        const ConsoleRun run = raidwiz(m, scriptArgs(m, "cancel\n", c.command));
        ASSERT_EQ(run.status, 0) << c.entry << "\n" << run.err << run.out;
        // Has to be an ASSERT: the checks below index events 0 to 4.
        ASSERT_EQ(run.names(), (Names{"sheet", "page", "buttons", "close", "result"})) << run.out;
        const auto events = run.events();
        EXPECT_EQ(events[0]["pages"].size(), c.pages) << c.entry;
        EXPECT_EQ(events[1]["class"], "FirstPage");
        EXPECT_EQ(events[1]["index"], 0);
        EXPECT_EQ(events[1]["title"], c.title);
        // Compares the whole object, so an added or missing key fails as well as a changed value;
        // the order of the keys does not matter.
        EXPECT_EQ(events[2],
                  json({{"event", "buttons"}, {"back", false}, {"next", true}, {"finish", false}}));
        // Cancelling shows as two different numbers: the sheet closes with 2, and the entry point
        // turns that into the -1 of the result event.
        EXPECT_EQ(events[3]["result"], 2);
        EXPECT_EQ(events[4], json({{"event", "result"}, {"entry", c.entry}, {"value", -1}}));
    }
}

// Uses the refusal message as a probe, since its event reports the owner window, that owner's
// direction and the message style. The script is empty because no sheet opens to take commands,
// and the message is answered "ok" without a script line.
TEST(RaidwizTest, TheParentOptionDecidesTheOwnerOfTheMessages) {
    // No drives at all: the create wizard refuses before any sheet.
    rw::test::TempMachine m(machine(json::array(), 0));
    struct Case {
        const char* parent;
        const char* owner;
        bool rtl;
        int style;
    };
    // The right-to-left owner keeps the style of the other two and adds to it: 0x180010 is
    // 0x180000 plus 16. With "none" the style is 16 again, so the addition comes from the owner's
    // direction.
    for (const Case c : {Case{"window", "console", false, 16},
                         Case{"rtl", "console", true, 0x180010}, Case{"none", "none", false, 16}}) {
        auto args = scriptArgs(m, "", {"create"});
        // Goes in front of everything scriptArgs built, because the command has to stay last.
        args.insert(args.begin(), {"--parent", c.parent});
        const ConsoleRun run = raidwiz(m, args);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.names(), (Names{"message", "result"})) << run.out;
        const json message = run.events()[0];
        EXPECT_EQ(message["owner"], c.owner) << c.parent;
        EXPECT_EQ(message["ownerRtl"], c.rtl) << c.parent;
        EXPECT_EQ(message["style"], c.style) << c.parent;
        EXPECT_EQ(message["caption"], "Create Recovery Volume Wizard");
        EXPECT_EQ(message["answer"], "ok");
    }
}

// The script's "call" enters a second wizard while the first is open. The inner call's message and
// result (events 3 and 4) come before the outer wizard's controls, close and result (5 to 7), and
// the dump shows the outer wizard still on its first page.
TEST(RaidwizTest, ANestedCallIsRefusedWhileTheWizardStaysOpen) {
    rw::test::TempMachine m(machine());
    const ConsoleRun run =
        raidwiz(m, scriptArgs(m, "call modify Backup\ndump\ncancel\n", {"create"}));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.names(), (Names{"sheet", "page", "buttons", "message", "result", "controls",
                                  "close", "result"}))
        << run.out;
    const auto e = run.events();
    EXPECT_EQ(e[3]["owner"], "console");
    EXPECT_EQ(e[3]["caption"], "Modify Recovery Volume Wizard");
    // The machine holds no volume named Backup, yet the message speaks of the open wizard: that
    // check comes before the volume is looked up.
    EXPECT_EQ(e[3]["text"],
              "Please close or complete the open wizard before launching a new wizard.");
    EXPECT_EQ(e[4], json({{"event", "result"}, {"entry", "TandoWizModify"}, {"value", -1}}));
    EXPECT_EQ(e[5]["class"], "FirstPage");
    EXPECT_EQ(e[7]["entry"], "TandoWizCreate");
}

TEST(RaidwizTest, ScriptErrorsExitWithTwoAfterTheWizardIsCancelled) {
    rw::test::TempMachine m(machine());
    // The first script has a valid "next" after its unknown word. The expected events hold no
    // second page, so a script error drops the rest of the script and goes straight to closing the
    // wizard.
    for (const char* script : {"frobnicate\nnext\n", "click 4242\n", "type 1018 x\n"}) {
        const ConsoleRun run = raidwiz(m, scriptArgs(m, script, {"create"}));
        EXPECT_EQ(run.status, 2) << script;
        EXPECT_EQ(run.names(), (Names{"sheet", "page", "buttons", "error", "close", "result"}))
            << script << run.out;
    }
    // Running out of commands is no error: a script of one comment line gives "end-of-script"
    // where the others give "error", and the status stays 0.
    const ConsoleRun ended = raidwiz(m, scriptArgs(m, "# nothing\n", {"create"}));
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.names(),
              (Names{"sheet", "page", "buttons", "end-of-script", "close", "result"}));
}

// A script within its 16 MiB of one `dump` a line would write a transcript of gigabytes: the
// transcript stops at its limit with a script error, then the wizard closes as after any.
TEST(RaidwizTest, TheTranscriptIsBounded) {
    rw::test::TempMachine m(machine());
    std::string script;
    // Fills the script as far as whole lines go: 3355443 lines of 5 bytes make 16777215, one byte
    // below 16 MiB. Spread over that many lines, 64 MiB leaves 20 bytes each, and an event naming
    // "controls" with its newline is already longer, so the transcript reaches its limit before
    // the script ends.
    while (script.size() + 5 <= (std::size_t{16} << 20))
        script += "dump\n";
    const ConsoleRun run = raidwiz(m, scriptArgs(m, script, {"create"}));
    EXPECT_EQ(run.status, 2);
    constexpr std::size_t kLimit = std::size_t{64} << 20;
    // The error, close and result events are still written once the limit is met, so the size may
    // pass it a little. The lower bound shows that the transcript was filled and did not stop
    // early for another reason.
    EXPECT_LE(run.out.size(), kLimit + 4096);
    EXPECT_GT(run.out.size(), kLimit - 4096);
    std::vector<json> tail;
    // Only the last 8 KiB are parsed; events() would parse all 64 MiB to look at four lines.
    std::istringstream lines(run.out.substr(run.out.size() - 8192));
    std::string line;
    std::getline(lines, line); // cut by the substring
    while (std::getline(lines, line))
        tail.push_back(json::parse(line));
    // Keeps n - 4 below from wrapping around, as the sizes are unsigned.
    ASSERT_GE(tail.size(), 4u);
    const std::size_t n = tail.size();
    EXPECT_EQ(tail[n - 4]["event"], "controls");
    EXPECT_EQ(tail[n - 3]["event"], "error");
    const std::string expected = "the transcript has reached its limit of 64 MiB (67108864 bytes)";
    EXPECT_NE(tail[n - 3]["message"].get<std::string>().find(expected), std::string::npos)
        << tail[n - 3].dump();
    EXPECT_EQ(tail[n - 2]["event"], "close");
    EXPECT_EQ(tail[n - 1]["event"], "result");
}

// With "-" the commands come from standard input, and with --transcript the events go to the file,
// so standard output must stay empty.
TEST(RaidwizTest, ScriptFromStandardInputAndTranscriptToAFile) {
    rw::test::TempMachine m(machine());
    const std::string transcript = m.dir() + "/transcript.jsonl";
    const ConsoleRun run =
        raidwiz(m, {"--machine", m.path(), "--script", "-", "--transcript", transcript, "create"},
                "next\ncancel\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Used only as a parser for the file's lines; its status stays -1 and means nothing here.
    ConsoleRun fromFile;
    fromFile.out = readFile(transcript);
    EXPECT_EQ(fromFile.names(),
              (Names{"sheet", "page", "buttons", "page", "buttons", "close", "result"}));
}

// Each case must end with status 2, a message on standard error that names the program and nothing
// on standard output, so that a caller reading the transcript never meets usage text in it.
TEST(RaidwizTest, UsageErrorsExitWithTwo) {
    rw::test::TempMachine m(machine());
    // The script exists and is valid, so the case that pairs it with the terminal front end can
    // fail only for that pairing, not for a missing file.
    const std::string script = m.dir() + "/s";
    std::ofstream(script) << "cancel\n";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"modify"},
        {"create", "extra"},
        {"--ui", "bogus", "create"},
        {"--parent", "left", "create"},
        {"--script", script, "--ui", "terminal", "create"},
        {"--script", m.dir() + "/no-such-script", "create"},
        {"--no-such-option", "create"},
        {"create", "modify", "X"},
    };
    for (const auto& args : cases) {
        const ConsoleRun run = raidwiz(m, args);
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(run.status, 2) << shown << "\n" << run.err;
        EXPECT_NE(run.err.find("raidwiz"), std::string::npos) << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
    const ConsoleRun help = raidwiz(m, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--script"), std::string::npos);
}

// raidwiz() has removed the display variables and put files in place of the terminal, so no
// interactive front end can be chosen by default. The message has to point to the option that
// works without them.
TEST(RaidwizTest, WithoutDisplayTerminalOrScriptTheErrorNamesScript) {
    rw::test::TempMachine m(machine());
    const ConsoleRun run = raidwiz(m, {"--machine", m.path(), "create"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--script"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// The command line itself is well formed, so the status is 1, not the 2 of a usage error.
TEST(RaidwizTest, ATranscriptThatCannotBeWrittenIsAConsoleFailure) {
    rw::test::TempMachine m(machine());
    auto args = scriptArgs(m, "cancel\n", {"create"});
    args.insert(args.begin(), {"--transcript", m.dir() + "/no/such/folder/t.jsonl"});
    const ConsoleRun run = raidwiz(m, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("transcript"), std::string::npos);
}

// "back" on the first page must change nothing, which the "disabled" note shows; "next" then
// reaches the second page, where the wizard is cancelled.
TEST(RaidwizTest, TheTextFrontEndEndsWithTheResultLine) {
    rw::test::TempMachine m(machine());
    const ConsoleRun run =
        raidwiz(m, {"--machine", m.path(), "--ui", "text", "create"}, "help\nback\nnext\ncancel\n");
    EXPECT_EQ(run.status, 3) << run.err; // cancelled
    EXPECT_NE(run.out.find("Welcome to the Create Recovery Volume Wizard"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("(nothing happens: disabled)"), std::string::npos);
    EXPECT_NE(run.out.find("[1035]"), std::string::npos); // the second page's name field
    EXPECT_EQ(run.out.find("Create Tando Volume"), std::string::npos); // the internal caption
    const std::string last = "result: -1\n";
    // Without this, output shorter than the expected line would make the unsigned subtraction
    // below wrap around and substr throw.
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
}

// A line that is no command is taken as text for the page's name field: "Data5" lands in control
// 1035 of the second page. The create wizard has five pages, so the input holds four "next" before
// "finish".
TEST(RaidwizTest, TheTextFrontEndTakesANameTypedAlone) {
    rw::test::TempMachine m(machine());
    const ConsoleRun run = raidwiz(m, {"--machine", m.path(), "--ui", "text", "create"},
                                   "next\nData5\nnext\nnext\nclick 1003\nnext\nfinish\n");
    EXPECT_EQ(run.status, 0) << run.err; // completed
    EXPECT_NE(run.out.find("(typed into [1035])"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("result: 12325"), std::string::npos) << run.out;
    // The machine began without volumes, so the first one is the volume this run made; the name
    // typed reached the machine and not just the screen.
    EXPECT_EQ(m.read()["volumes"][0]["name"], "Data5");
}

// Standard input and output are files here, so the front end has to refuse and name the two that
// can do without a terminal.
TEST(RaidwizTest, TheTerminalFrontEndWantsATerminal) {
    rw::test::TempMachine m(machine());
    const ConsoleRun run = raidwiz(m, {"--machine", m.path(), "--ui", "terminal", "create"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--ui text"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--ui script"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, ""); // no escape codes written into the file
}

// Status 4 tells a refusal from a usage error. The terminal case gives 4 as well, though there is
// no terminal, so the volume's name is checked before the front end looks for one.
TEST(RaidwizTest, InteractiveFrontEndsRefuseAVolumeTheConsoleDoesNotList) {
    rw::test::TempMachine m(machine());
    const std::vector<std::vector<std::string>> cases = {
        {"--ui", "text", "modify", "nosuch"},
        {"--ui", "text", "to-raid1", ""},
        {"--ui", "terminal", "to-recovery", "nosuch"},
        {"--ui", "text", "modify", "Recovery_000"}, // a name must match whole
    };
    for (auto args : cases) {
        const std::string shown = args[2] + " '" + args[3] + "'";
        // Two entries go in front, which moves the volume's name from args[3] to args[5]; `shown`
        // is built before that and the message check below comes after it.
        args.insert(args.begin(), {"--machine", m.path()});
        const ConsoleRun run = raidwiz(m, args, "cancel\n");
        EXPECT_EQ(run.status, 4) << shown; // refused
        EXPECT_NE(run.err.find("there is no volume named '" + args[5] + "'"), std::string::npos)
            << shown << run.err;
        EXPECT_EQ(run.out, "") << shown; // the entry point was not called
    }
    // The scripted front end calls the entry point as asked: the wizard's own refusal.
    const ConsoleRun scripted = raidwiz(m, scriptArgs(m, "", {"modify", "nosuch"}));
    EXPECT_NE(scripted.out.find("\"result\""), std::string::npos) << scripted.out << scripted.err;
}

// A wizard on a volume of the wrong kind: refused before it opens, as an unlisted name is, with
// the reason; the scripted front end still calls the entry point.
TEST(RaidwizTest, InteractiveFrontEndsRefuseAVolumeOfTheWrongKind) {
    namespace machines = rw::test::machines;
    struct Case {
        json machine;
        std::vector<std::string> command;
        const char* reason; // empty: the wizard opens (and is cancelled)
    };
    // Both kinds of machine appear with commands that suit them and commands that do not, so a
    // check that refused everything would fail too. The terminal case is again refused with 4 for
    // its volume, before the lack of a terminal matters.
    const Case cases[] = {
        {machines::recoveryAlone(),
         {"--ui", "text", "to-recovery", "Backup"},
         "'Backup' is already a recovery volume"},
        {machines::recoveryAlone(),
         {"--ui", "terminal", "to-recovery", "Backup"},
         "'Backup' is already a recovery volume"},
        {machines::raid1Alone(),
         {"--ui", "text", "modify", "Mirror"},
         "'Mirror' is a RAID 1 volume, not a recovery volume"},
        {machines::raid1Alone(),
         {"--ui", "text", "to-raid1", "Mirror"},
         "'Mirror' is a RAID 1 volume, not a recovery volume"},
        {machines::recoveryAlone(), {"--ui", "text", "modify", "Backup"}, ""},
        {machines::recoveryAlone(), {"--ui", "text", "to-raid1", "Backup"}, ""},
        {machines::raid1Alone(), {"--ui", "text", "to-recovery", "Mirror"}, ""},
    };
    for (const Case& c : cases) {
        rw::test::TempMachine m(c.machine);
        const std::string shown = c.command[2] + " " + c.command[3];
        std::vector<std::string> args = c.command;
        args.insert(args.begin(), {"--machine", m.path()});
        // The "cancel" is for the cases that open; a refused run ends without a wizard to cancel.
        const ConsoleRun run = raidwiz(m, args, "cancel\n");
        if (*c.reason == '\0') {
            EXPECT_EQ(run.status, 3) << shown << run.err; // opened, then cancelled
            continue;
        }
        EXPECT_EQ(run.status, 4) << shown; // refused
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << shown << run.err;
        EXPECT_EQ(run.out, "") << shown; // the entry point was not called
    }
    // The scripted front end calls the entry point as asked.
    rw::test::TempMachine m(machines::recoveryAlone());
    const ConsoleRun scripted = raidwiz(m, scriptArgs(m, "cancel\n", {"to-recovery", "Backup"}));
    // The entry point's name in the output shows that it was reached, whatever it then made of the
    // volume.
    EXPECT_NE(scripted.out.find("TandoWizConvertRAID1ToTando"), std::string::npos)
        << scripted.out << scripted.err;
}

// With a person at the wizard (here the text front end) the exit status says how the wizard
// ended, whatever the entry point returned; the line "result: N" still ends the output.
TEST(RaidwizTest, TheTerminalExitStatusSaysHowTheWizardEnded) {
    json failing = machine();
    // Gives {"faults": {"actionFails": {"CreateVolume": 5}}} in the machine file, so the wizard
    // runs to its end and the creation fails after that.
    failing["faults"] = {{"actionFails", {{"CreateVolume", 5}}}};
    const std::string toFinish = "next\nnext\nnext\nnext\nfinish\n";
    struct Case {
        const char* what;
        json machine;
        std::vector<std::string> command;
        std::string input;
        int status;
        const char* last;
    };
    // The result line alone cannot tell the endings apart: 12325 comes from both the create that
    // worked and the one that failed, and -1 from a finished modify, a cancel and a refusal. The
    // status separates them as 0, 5, 3 and 4. Modify has four pages, so its input holds three
    // "next" where create's holds four.
    const std::vector<Case> cases = {
        {"create finished", machine(), {"create"}, toFinish, 0, "result: 12325\n"},
        {"modify finished",
         machine(json::array({volume("Keep", 5)})),
         {"modify", "Keep"},
         "next\nnext\nclick 1003\nnext\nfinish\n",
         0,
         "result: -1\n"},
        {"cancelled", machine(), {"create"}, "next\ncancel\n", 3, "result: -1\n"},
        {"refused: one drive only", machine(json::array(), 1), {"create"}, "", 4, "result: -1\n"},
        {"finished but the create failed", failing, {"create"}, toFinish, 5, "result: 12325\n"},
    };
    for (const Case& c : cases) {
        rw::test::TempMachine m(c.machine);
        std::vector<std::string> args = {"--machine", m.path(), "--ui", "text"};
        args.insert(args.end(), c.command.begin(), c.command.end());
        const ConsoleRun run = raidwiz(m, args, c.input);
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.out << run.err;
        const std::string last = c.last;
        ASSERT_GE(run.out.size(), last.size()) << c.what;
        EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last) << c.what;
    }
}

TEST(RaidwizTest, VersionAndAHelpThatNamesFilesAndTheEnvironment) {
    rw::test::TempMachine m(machine());
    const ConsoleRun version = raidwiz(m, {"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 looks at the start only, so this asks for output that begins with the
    // program's name.
    EXPECT_EQ(version.out.rfind("raidwiz ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
    const ConsoleRun help = raidwiz(m, {"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* shown : {"--machine FILE", "--script FILE", "--transcript FILE",
                              "--journal FILE", "--install-dir DIR", "VEXA_MACHINE", "VEXA_JOURNAL",
                              "RAIDWIZ_SYSCONFDIR", "RAIDWIZ_GUARD_DIR", "LANG", "Exit status"})
        EXPECT_NE(help.out.find(shown), std::string::npos) << shown << "\n" << help.out;
}

// The layout matters beyond looks: ManualAgreement finds options in this help by a line that
// starts with two spaces, so an option sharing a line with another would be missed there.
TEST(RaidwizTest, EachOptionOfTheHelpHasALineOfItsOwnWithinAHundredColumns) {
    rw::test::TempMachine m(machine());
    const ConsoleRun help = raidwiz(m, {"--help"});
    ASSERT_EQ(help.status, 0);
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 100u) << line;
        // An option's line holds its name, its value and its text, nothing of the parser's.
        EXPECT_EQ(line.find("Excludes"), std::string::npos) << line;
    }
    // The spaces are part of the check and fix the column where the descriptions start. The --ui
    // line must end right after its values, with no description behind them.
    EXPECT_NE(help.out.find("  --dry-run                   linux backend:"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("  --ui qt|terminal|text|script\n"), std::string::npos) << help.out;
}

TEST(RaidwizTest, AMissingMachineFileIsNamedAndEndsWithOne) {
    rw::test::TempMachine m(machine());
    const std::string missing = m.dir() + "/not-there.json";
    const std::string script = m.dir() + "/s";
    std::ofstream(script) << "next\nfinish\n";
    for (const std::vector<std::string>& command :
         std::vector<std::vector<std::string>>{{"create"},
                                               {"modify", "Keep"},
                                               {"to-raid1", "Keep"},
                                               {"to-recovery", "Keep"},
                                               {"show"}}) {
        std::vector<std::string> args = {"--machine", missing, "--script", script};
        // "show" opens no wizard, so only --machine and its path are kept.
        if (command.front() == "show")
            args.resize(2);
        // This front end refuses unlisted volumes with 4, so status 1 here shows that the missing
        // file is noticed before the volume is looked for.
        if (command.front() == "to-raid1") // a person's front end: the file, not the volume
            args = {"--machine", missing, "--ui", "text"};
        args.insert(args.end(), command.begin(), command.end());
        const ConsoleRun run = raidwiz(m, args);
        SCOPED_TRACE(command.front());
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("the machine file " + missing + " does not exist"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
        // A run that created the file would also spoil the rounds that follow, which all use the
        // same path.
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
    // reset is how the file comes to be.
    EXPECT_EQ(raidwiz(m, {"--machine", missing, "reset"}).status, 0);
    // Has to come after the loop, since from here on the path exists.
    EXPECT_TRUE(std::filesystem::exists(missing));
}

// Parsing the whole output in one go fails if anything stands before or after the document, such
// as a heading or a second value.
TEST(RaidwizTest, ShowJsonIsOneDocument) {
    rw::test::TempMachine m(machine(json::array({volume("Keep", 5)})));
    const ConsoleRun run = raidwiz(m, {"--machine", m.path(), "show", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json doc = json::parse(run.out);
    EXPECT_EQ(doc["drives"].size(), 4u);
    // Drive 0 is the system drive, so index 1 is the first drive of the array that holds the
    // volume, and the same "Port 1" must come back as the volume's master.
    EXPECT_EQ(doc["drives"][1]["port"], "Port 1");
    EXPECT_EQ(doc["drives"][1]["capacity"], "465.7 GB");
    EXPECT_EQ(doc["volumes"][0]["name"], "Keep");
    EXPECT_EQ(doc["volumes"][0]["master"], "Port 1");
}

} // namespace
