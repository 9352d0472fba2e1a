// A hundred processes that start a wizard at the same moment: exactly one opens, every other is
// refused with the guard's text; and a holder killed with SIGKILL lets the next start open at
// once, through the console as a user runs it.
#include "entry/RecordingFrontEnd.h"
#include "lib/TandoWiz.h"
#include "platform/ui/Window.h"
#include "support/Machines.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rw::test {
namespace {

const char* const kBusyText =
    "Please close or complete the open wizard before launching a new wizard.";

constexpr int kRacers = 100;

int raceRounds() {
    const char* n = std::getenv("RW_RACE_ROUNDS");
    const int rounds = n != nullptr ? std::atoi(n) : 0;
    return rounds > 0 ? rounds : 5;
}

// Exit statuses of a racer.
enum Racer : int { kOpened = 10, kRefused = 20, kOther = 30 };

// Waits for the start, then opens the create wizard. The one that opens reports and keeps its
// wizard open until `hold` reaches its end; a refused one checks its message.
int race(int start, int opened, int hold) {
    char c = 0;
    if (::read(start, &c, 1) != 0)
        return kOther;
    RecordingFrontEnd frontEnd;
    ui::ConsoleWindow console;
    bool held = false;
    frontEnd.user = [&](ui::Sheet&) {
        held = true;
        const char o = 'o';
        if (::write(opened, &o, 1) != 1)
            return;
        while (::read(hold, &c, 1) > 0) {
        }
    };
    TandoWizCreate(&console);
    if (held)
        return frontEnd.sheets.size() == 1 ? kOpened : kOther;
    const bool refused = frontEnd.sheets.empty() && frontEnd.messages.size() == 1 &&
                         frontEnd.messages[0].text == kBusyText &&
                         frontEnd.messages[0].caption == "Create Recovery Volume Wizard";
    return refused ? kRefused : kOther;
}

TEST(GuardRace, AHundredStartsOpenExactlyOneWizard) {
    TempMachine machine(machines::disks(3));
    for (int round = 0; round < raceRounds(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int start[2], opened[2], hold[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(opened), 0);
        ASSERT_EQ(::pipe(hold), 0);
        std::vector<pid_t> racers;
        for (int i = 0; i < kRacers; ++i) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                ::close(opened[0]);
                ::close(hold[1]);
                ::_exit(race(start[0], opened[1], hold[0]));
            }
            racers.push_back(pid);
        }
        ::close(start[0]);
        ::close(opened[1]);
        ::close(hold[0]);
        ::close(start[1]); // all at once

        // Every racer but the one that opened ends by itself; then the holder is let go.
        int counts[3] = {0, 0, 0};
        std::vector<pid_t> left = racers;
        const auto tally = [&](int status) {
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            counts[code == kOpened ? 0 : code == kRefused ? 1 : 2] += 1;
        };
        for (int ended = 0; ended < kRacers - 1; ++ended) {
            int status = 0;
            const pid_t pid = ::waitpid(-1, &status, 0);
            ASSERT_GT(pid, 0);
            tally(status);
            std::erase(left, pid);
        }
        char o = 0;
        EXPECT_EQ(::read(opened[0], &o, 1), 1) << "no wizard opened";
        ::close(hold[1]);
        for (const pid_t pid : left) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            tally(status);
        }
        ::close(opened[0]);
        EXPECT_EQ(counts[0], 1) << "wizards opened";
        EXPECT_EQ(counts[1], kRacers - 1) << "refused with the wizard-open message";
        EXPECT_EQ(counts[2], 0) << "anything else";
    }
}

std::string raidwizPath() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/raidwiz";
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// raidwiz as a user starts it: the create wizard played by `script`; its transcript.
pid_t startRaidwiz(const TempMachine& machine, const std::string& script,
                   const std::string& transcript) {
    std::ofstream(transcript + ".script") << script;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string bin = raidwizPath();
        const std::string scriptPath = transcript + ".script";
        ::execl(bin.c_str(), bin.c_str(), "--machine", machine.path().c_str(), "--script",
                scriptPath.c_str(), "--transcript", transcript.c_str(), "create",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

TEST(GuardRace, AHolderKilledWithSigkillLetsTheNextStartOpenAtOnce) {
    TempMachine machine(machines::disks(3));
    const std::string held = machine.dir() + "/held.jsonl";
    const pid_t holder = startRaidwiz(machine, "sleep 10000\n", held);
    // Wait until its wizard is open: its first page is in the transcript.
    for (int i = 0; i < 500 && readWhole(held).find("\"event\":\"page\"") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(readWhole(held).find("\"event\":\"page\""), std::string::npos);

    const std::string refused = machine.dir() + "/refused.jsonl";
    int status = 0;
    const pid_t second = startRaidwiz(machine, "", refused);
    ASSERT_EQ(::waitpid(second, &status, 0), second);
    EXPECT_NE(readWhole(refused).find(kBusyText), std::string::npos) << readWhole(refused);

    ::kill(holder, SIGKILL);
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    const std::string next = machine.dir() + "/next.jsonl";
    const pid_t third = startRaidwiz(machine, "", next);
    ASSERT_EQ(::waitpid(third, &status, 0), third);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = readWhole(next);
    EXPECT_EQ(text.find(kBusyText), std::string::npos) << text;
    EXPECT_NE(text.find("\"event\":\"sheet\""), std::string::npos) << text;
}

} // namespace
} // namespace rw::test
