// `raidwiz update NAME` as an administrator's timer or shell runs it: refusals before anything
// is sent, a copy followed to its end, a cancel by signal that stops the driver's copy, and the
// dry run that sends nothing.
#include "Console.h"
#include "support/Machines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

// A recovery volume "Backup" (d1 master, d2 recovery) of `policy`, and a RAID 1 volume
// "Mirror" on d3 and d4; an update of Backup takes `seconds`.
json updateMachine(int policy, double seconds, const json& update = nullptr) {
    json backup = machines::volume("v0", "Backup", 5);
    // The handle that the "started" and "checked" events must report.
    backup["handle"] = 2000;
    backup["updatePolicy"] = policy;
    // With the default null the key is left out altogether, which is how the machine file shows
    // that no update runs. The cancel test checks for the same absence at its end.
    if (!update.is_null())
        backup["update"] = update;
    json mirror = machines::volume("v1", "Mirror", 1, "a1");
    json m = machines::drives(5, 4)
                 .array("a0", {"d1", "d2"}, {{"name", "Array_0000"}})
                 .array("a1", {"d3", "d4"}, {{"name", "Array_0001"}})
                 .add("volumes", json::array({backup, mirror}));
    // The speed is derived from the wanted duration: 60 seconds give 476940 / 60 = 7949, and 600
    // give 794.9, cut to 794, so such a copy takes slightly longer than asked. `seconds` must not
    // be zero.
    m["system"]["updateMbPerSecond"] = static_cast<int>(476940 / seconds);
    return m;
}

// The journal's update requests of one kind. The tests use operation 0 for a query, 1 for the
// start and 2 for a cancel. A request without an operation counts as -1 and matches none of them.
std::vector<json> updateRequests(const TempMachine& machine, int operation) {
    std::vector<json> found;
    for (const json& line : machine.journal())
        if (line.value("action", "") == "UpdateRecoveryDrive" &&
            line["request"].value("operation", -1) == operation)
            found.push_back(line);
    return found;
}

// Splits the output at newlines and parses each piece. A last line without a newline still counts,
// and empty text gives an empty list. A piece that is not JSON stays in the list as a discarded
// value, so stray output breaks the tests' checks of the count or the events.
std::vector<json> jsonLines(const std::string& text) {
    std::vector<json> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // Without a further newline the length is npos, which makes substr take the rest of the
        // text.
        const std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        lines.push_back(json::parse(line, nullptr, false));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return lines;
}

// The system clock and not the steady one, because the value goes into the machine file as
// milliseconds since the epoch and is read there by another process.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Unlike the refusals of the wizard commands, `message` is the whole of standard error, with
// prefix and newline. `running` puts an update into the machine before the command starts.
struct Refused {
    const char* label;
    int policy;
    bool running;
    const char* volume;
    const char* message;
};

TEST(UpdateCommand, RefusesWithTheReasonAndSendsNoStart) {
    const Refused cases[] = {
        {"no such volume", 1, false, "Nope", "raidwiz: there is no volume named 'Nope'\n"},
        {"a RAID 1 volume", 1, false, "Mirror",
         "raidwiz: 'Mirror' is not a recovery volume; only a recovery volume has a recovery "
         "drive to update\n"},
        {"updated continuously", 2, false, "Backup",
         "raidwiz: the recovery drive of 'Backup' is updated continuously; only a volume "
         "updated on request is updated by command\n"},
        {"already running", 1, true, "Backup",
         "raidwiz: an update of 'Backup' is already running\n"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.label);
        // Started now and lasting 600000 ms, ten minutes, so it is still under way during both
        // runs of the case.
        const json running =
            c.running ? json{{"startedAtMs", nowMs()}, {"durationMs", 600000}} : json(nullptr);
        TempMachine machine(updateMachine(c.policy, 60, running));
        // Read back from the file rather than taken from the builder, so the comparison at the end
        // is between two reads of the same file.
        const json before = machine.read();
        for (const bool asJson : {false, true}) {
            std::vector<std::string> args{"update", c.volume};
            if (asJson)
                args.push_back("--json");
            const ConsoleRun run = raidwiz(machine, args);
            EXPECT_EQ(run.status, 4);
            EXPECT_EQ(run.err, c.message);
            if (asJson) {
                const auto lines = jsonLines(run.out);
                // Under --json a refusal is a single line: no "started" comes before it.
                ASSERT_EQ(lines.size(), 1u) << run.out;
                EXPECT_EQ(lines[0]["event"], "refused");
                EXPECT_EQ(lines[0]["volume"], c.volume);
                EXPECT_EQ("raidwiz: " + lines[0]["message"].get<std::string>() + "\n", c.message);
            } else {
                EXPECT_EQ(run.out, "");
            }
        }
        // Only starts are counted, so a query sent to find out the state of the volume would not
        // fail the case.
        EXPECT_TRUE(updateRequests(machine, 1).empty()) << "nothing is started";
        EXPECT_EQ(machine.read(), before);
    }
}

TEST(UpdateCommand, FollowsTheCopyToItsEndInPlainLines) {
    // The copy takes about 1.2 seconds of real time: long enough to see progress, short enough to
    // wait for.
    TempMachine machine(updateMachine(1, 1.2));
    const ConsoleRun run = raidwiz(machine, {"update", "Backup"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Not a terminal: plain lines, one at each tenth at most, the end said last.
    std::vector<std::string> lines;
    // Only text that ends in a newline becomes a line here; a cut-off last line would be missing
    // and fail the check of the end.
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(run.out.substr(at, end - at));
    // At least a first progress line, the 100% line and the closing sentence. At most 12: eleven
    // steps from 0% to 100% in tenths, plus that sentence. The ASSERT also guards the index size()
    // - 2 below.
    ASSERT_GE(lines.size(), 3u) << run.out;
    EXPECT_LE(lines.size(), 12u) << run.out;
    // A carriage return would mean that a line is redrawn in place, which would garble a log file.
    EXPECT_EQ(run.out.find('\r'), std::string::npos);
    EXPECT_EQ(lines.front().rfind("Updating the recovery drive of Backup... ", 0), 0u);
    EXPECT_EQ(lines[lines.size() - 2], "Updating the recovery drive of Backup... 100%");
    EXPECT_EQ(lines.back(), "The recovery drive of Backup is up to date.");

    // The copy is started once, however often its progress is asked for, and ending normally sends
    // no cancel.
    ASSERT_EQ(updateRequests(machine, 1).size(), 1u);
    EXPECT_TRUE(updateRequests(machine, 2).empty());
    const json update = machine.read()["volumes"][0]["update"];
    EXPECT_TRUE(update.is_object()) << "the finished update stays in the machine";
}

TEST(UpdateCommand, JsonLinesGiveStartProgressAndEnd) {
    TempMachine machine(updateMachine(1, 1.0));
    const ConsoleRun run = raidwiz(machine, {"update", "Backup", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = jsonLines(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines.front(), (json{{"event", "started"}, {"volume", "Backup"}, {"handle", 2000}}));
    // Starts below zero so that a first progress of 0 passes the strict comparison.
    int last = -1;
    // Skips the first and the last line, which are checked on their own. Writing i + 1 < size()
    // avoids subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        ASSERT_EQ(lines[i]["event"], "progress") << lines[i].dump();
        const int perMille = lines[i]["perMille"];
        EXPECT_GT(perMille, last) << "a line only when the progress moved";
        EXPECT_LE(perMille, 1000);
        last = perMille;
    }
    EXPECT_EQ(lines.back(), (json{{"event", "finished"},
                                  {"volume", "Backup"},
                                  {"perMille", 1000},
                                  {"message", "The recovery drive of Backup is up to date."}}));
}

// raidwiz update --json on a slow copy, with its standard output read as it comes.
class Follower {
public:
    // Runs raidwiz directly with fork and exec, without a shell in between, so that pid_ is
    // raidwiz itself and a signal reaches it. If the pipe cannot be made, pid_ stays -1 and out_
    // null, and line() then reports the end at once.
    explicit Follower(const TempMachine& machine) {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            // Held in a variable because execl gets two pointers into it. If execl returns, it has
            // failed, and _exit leaves without running the test program's own exit handlers in the
            // child.
            const std::string bin = raidwizPath();
            ::execl(bin.c_str(), bin.c_str(), "--machine", machine.path().c_str(), "--journal",
                    machine.journalPath().c_str(), "update", "Backup", "--json",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has just closed its copy of the write end. While that was open, fgets would
        // never see the end of the output, even after raidwiz had exited.
        out_ = ::fdopen(out[0], "r");
    }
    // Runs also when an ASSERT leaves a test early, so neither a copy of ten minutes nor a zombie
    // process is left behind. In the tests the follower is declared after the machine and is
    // therefore destroyed first, while the machine still exists.
    ~Follower() {
        if (out_ != nullptr)
            std::fclose(out_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would close the same stream and kill the same process a second time.
    Follower(const Follower&) = delete;
    Follower& operator=(const Follower&) = delete;

    // The next line, parsed (null at the end).
    json line() {
        // fgets waits until a line has come or the output ends. A line of more than 4095
        // characters would arrive in pieces that do not parse.
        char buffer[4096];
        if (out_ == nullptr || std::fgets(buffer, sizeof buffer, out_) == nullptr)
            return nullptr;
        // Text that is not JSON gives a discarded value, which is not null, so the reading loops
        // do not take it for the end.
        return json::parse(buffer, nullptr, false);
    }
    void signal(int number) const { ::kill(pid_, number); }
    // Waits for the process, so call it once and after reading the output to its end: a process
    // blocked on a full pipe would never exit. A process killed by a signal gives -1, so it cannot
    // pass for one that handled the signal and returned 3.
    int exitStatus() {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        // After the wait the process number may be given to another process, so the destructor
        // must not send a signal to it.
        reaped_ = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    bool reaped_ = false;
};

TEST(UpdateCommand, ASignalCancelsTheDriversCopy) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(number);
        // A copy of 600 seconds cannot finish during the test, so the end of the output is due to
        // the signal.
        TempMachine machine(updateMachine(1, 600));
        Follower follower(machine);
        ASSERT_EQ(follower.line().value("event", ""), "started");
        // Waiting for a first progress line makes sure that the copy is being followed when the
        // signal arrives.
        ASSERT_EQ(follower.line().value("event", ""), "progress");
        follower.signal(number);
        json last = nullptr;
        // Further progress lines may come before the cancel takes effect, so the loop reads to the
        // end and keeps only the last one.
        for (json l = follower.line(); !l.is_null(); l = follower.line())
            last = l;
        EXPECT_EQ(follower.exitStatus(), 3) << "the status says cancelled";
        ASSERT_TRUE(last.is_object());
        EXPECT_EQ(last["event"], "cancelled");
        EXPECT_EQ(last["message"], "The update of Backup was cancelled.");
        EXPECT_EQ(updateRequests(machine, 2).size(), 1u) << "the driver was asked to cancel";
        EXPECT_FALSE(machine.read()["volumes"][0].contains("update")) << "no copy left running";
    }
}

// The machine file replaced in one step, as the driver saves it: a follower never reads half.
void replaceMachine(const TempMachine& machine, const json& next) {
    // In the same folder as the machine file, so that rename stays within one file system, where
    // it replaces the target in a single step.
    const std::string temporary = machine.path() + ".next";
    // The unnamed stream is closed at the end of this statement, so the whole text is written
    // before the rename.
    std::ofstream(temporary, std::ios::trunc) << next.dump(2);
    ASSERT_EQ(std::rename(temporary.c_str(), machine.path().c_str()), 0);
}

// The last line of the follower, read to its end.
json lastLine(Follower& follower, std::vector<json>* all = nullptr) {
    // Stays null when there was no output at all, which the callers catch with is_object(). With
    // `all`, every line is collected too, the last one included.
    json last = nullptr;
    for (json l = follower.line(); !l.is_null(); l = follower.line()) {
        if (all != nullptr)
            all->push_back(l);
        last = l;
    }
    return last;
}

// The recovery drive fails (or goes missing) during the copy: the update can no longer end,
// and raidwiz says so with the driver's reason and the status of a failure, instead of
// following forever.
TEST(UpdateCommand, ACopyThatCanNoLongerEndFailsWithTheDriversReason) {
    for (const int state : {16, 4}) {
        SCOPED_TRACE(state);
        TempMachine machine(updateMachine(1, 600));
        Follower follower(machine);
        ASSERT_EQ(follower.line().value("event", ""), "started");
        ASSERT_EQ(follower.line().value("event", ""), "progress");
        // Read only after progress was seen, so the running update is part of what is written
        // back; only the state of d2 differs.
        json broken = machine.read();
        for (json& disk : broken["disks"])
            if (disk["id"] == "d2")
                disk["state"] = state;
        replaceMachine(machine, broken);
        const json last = lastLine(follower);
        EXPECT_EQ(follower.exitStatus(), 5) << "the status says failed";
        ASSERT_TRUE(last.is_object());
        EXPECT_EQ(last["event"], "failed");
        // The default of 1000 makes a missing perMille fail this check as well.
        EXPECT_LT(last.value("perMille", 1000), 1000);
        EXPECT_EQ(last["message"], "The update of Backup failed: the recovery drive could not be "
                                   "brought up to date. (the driver: the drive d2 of the volume "
                                   "is in state " +
                                       std::to_string(state) +
                                       ", not normal: the copy to the recovery drive cannot end)");
        EXPECT_TRUE(updateRequests(machine, 2).empty()) << "nothing to cancel";
        // The update entry is still in the file: a failed copy is reported but not cleaned up.
        EXPECT_EQ(machine.read(), broken) << "nothing else of the volume is touched";
    }
}

// A cancel the driver does not carry out (here: the machine file cannot be written) is said,
// with the driver's reason; the copy goes on and is followed to its end, so that no copy is
// left running that nobody follows.
TEST(UpdateCommand, ACancelThatFailsIsSaidAndTheCopyFollowedToItsEnd) {
    // Three seconds leave time for the signal to arrive during the copy, and the test can still
    // wait for its end.
    TempMachine machine(updateMachine(1, 3));
    Follower follower(machine);
    ASSERT_EQ(follower.line().value("event", ""), "started");
    ASSERT_EQ(follower.line().value("event", ""), "progress");
    // Only after the start, since starting the copy has to write the machine file. The mode is put
    // back once the output has ended, so the cancel meets a read-only file whenever it is tried.
    ASSERT_EQ(::chmod(machine.path().c_str(), 0444), 0);
    follower.signal(SIGINT);
    std::vector<json> lines;
    const json last = lastLine(follower, &lines);
    ::chmod(machine.path().c_str(), 0644);
    // The status follows how the copy ended, not the signal: 0 here, against 3 for a cancel that
    // worked.
    EXPECT_EQ(follower.exitStatus(), 0) << "the copy ended: the recovery drive is up to date";
    ASSERT_TRUE(last.is_object());
    EXPECT_EQ(last["event"], "finished");
    std::vector<json> said;
    for (const json& l : lines)
        if (l.value("event", "") == "notCancelled")
            said.push_back(l);
    ASSERT_EQ(said.size(), 1u) << "said once for the one signal";
    EXPECT_EQ(said[0]["message"],
              "The update of Backup could not be cancelled; it goes on until the recovery drive "
              "is up to date. (the driver: cannot write " +
                  machine.path() + ": it is read-only (mode 0444))");
    // The journal is a file of its own, so the request is recorded although the machine file could
    // not be changed.
    EXPECT_EQ(updateRequests(machine, 2).size(), 1u) << "the driver was asked to cancel";
}

TEST(UpdateCommand, AReaderThatGoesAwayDoesNotEndTheFollow) {
    // bash is named because PIPESTATUS is not part of plain sh. It gives raidwiz's own status,
    // while the status of the pipeline would be that of head. The inner command is quoted twice,
    // once for bash and once for the shell that popen starts.
    TempMachine machine(updateMachine(1, 1.0));
    // head takes the first line and goes; raidwiz follows the copy to its end all the same.
    const std::string command =
        "bash -c " + quoted(quoted(raidwizPath()) + " --machine " + quoted(machine.path()) +
                            " --journal " + quoted(machine.journalPath()) +
                            " update Backup | head -n 1 >/dev/null; echo ${PIPESTATUS[0]}");
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char status[16] = "";
    ASSERT_NE(std::fgets(status, sizeof status, pipe), nullptr);
    ::pclose(pipe);
    EXPECT_STREQ(status, "0\n");
    const std::vector<json> queries = updateRequests(machine, 0);
    // Must hold before back() is used on the list.
    ASSERT_FALSE(queries.empty());
    // The closed pipe hides the rest of the output, so the journal has to show it: the last query
    // got the state of a finished copy.
    EXPECT_EQ(queries.back()["request"]["state"], 2) << "followed until it finished";
    EXPECT_TRUE(updateRequests(machine, 2).empty()) << "not cancelled";
}

TEST(UpdateCommand, CheckSendsNothing) {
    TempMachine machine(updateMachine(1, 60));
    // A dry run must leave the machine as it is, and the volume's state in particular must not
    // show an update.
    const json before = machine.read();
    const ConsoleRun run = raidwiz(machine, {"update", "Backup", "--check"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "would send UpdateRecoveryDrive (start) for the volume 'Backup' (handle "
                       "2000); nothing was sent\n");
    EXPECT_TRUE(updateRequests(machine, 1).empty());
    EXPECT_EQ(machine.read(), before);
    const ConsoleRun asJson = raidwiz(machine, {"update", "Backup", "--check", "--json"});
    EXPECT_EQ(asJson.status, 0);
    // The output parses as a single value, so "checked" is the only event: no "started" or
    // "finished" that a reader could take for a real copy.
    EXPECT_EQ(json::parse(asJson.out, nullptr, false),
              (json{{"event", "checked"},
                    {"volume", "Backup"},
                    {"handle", 2000},
                    {"message", "would send UpdateRecoveryDrive (start) for the volume 'Backup' "
                                "(handle 2000); nothing was sent"}}));
    EXPECT_TRUE(updateRequests(machine, 1).empty());
    // A refusal is told as without --check.
    EXPECT_EQ(raidwiz(machine, {"update", "Mirror", "--check"}).status, 4);
}

} // namespace
} // namespace rw::test
