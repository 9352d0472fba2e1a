// A writer killed with SIGKILL at a random moment of its save leaves the machine file in its old
// state or in the complete new one, never anything between; at most one temporary file of a
// killed save stays behind, and the next save removes it. Both kinds of save of the wizards: the
// create (CreateVolume) and the modify (the renaming ModifyVolume).
#include "support/TempMachine.h"
#include "vexa/RecordLayout.h"
#include "vexa/Requests.h"
#include "vexa/Vexa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;
namespace R = vexa::layout::volumeRequest;

constexpr VexaHandle kD1 = 1001, kD2 = 1002, kVolume = 2000;

// The kills of one test; RW_KILL_ROUNDS asks for more (a soak run).
int killRounds() {
    const char* n = std::getenv("RW_KILL_ROUNDS");
    const int rounds = n != nullptr ? std::atoi(n) : 0;
    return rounds > 0 ? rounds : 300;
}

json drives() {
    json m;
    m["system"] = {{"maxVolumes", 4}, {"largeVolumeSupport", true}};
    m["ports"] = json::array({{{"id", "p0"}, {"number", 0}}});
    m["disks"] = json::array();
    for (int i = 0; i < 3; ++i)
        m["disks"].push_back({{"id", "d" + std::to_string(i)},
                              {"handle", 1000 + i},
                              {"port", "p0"},
                              {"model", "MODEL-" + std::to_string(i)},
                              {"serial", "SERIAL-" + std::to_string(i)},
                              {"capacityMb", 953869},
                              {"system", i == 0}});
    m["arrays"] = json::array();
    m["volumes"] = json::array();
    return m;
}

json withVolume() {
    json m = drives();
    m["arrays"].push_back({{"id", "a0"}, {"handle", 3000}, {"members", json::array({"d1", "d2"})}});
    m["volumes"].push_back({{"id", "v0"},
                            {"handle", kVolume},
                            {"name", "Initial"},
                            {"array", "a0"},
                            {"raidLevel", 5},
                            {"sizeMb", 953869},
                            {"updatePolicy", 2},
                            {"master", "d1"}});
    return m;
}

_Error createVolume() {
    static std::array<VexaHandle, 50> members{};
    members[0] = kD1;
    members[1] = kD2;
    ::VolumeRequest r;
    r.set(R::memberHandles, Vexa::shareTable(members.data(), 50));
    r.set(R::memberCount, 200);
    r.setVolumeName("Recovery_0000");
    r.set(R::stripSize, 32);
    r.set(R::raidLevel, 5);
    r.set(R::updatePolicy, 2);
    r.set(R::masterHandle, kD1);
    r.set(R::objectHandle, kD1);
    Vexa vexa(false);
    return vexa.applyAction(0, CreateVolume, r.data());
}

_Error renameVolume(const std::string& name) {
    static const std::array<VexaHandle, 50> none{};
    ::VolumeRequest r;
    r.set(R::objectHandle, kVolume);
    r.set(R::memberHandles, Vexa::shareTable(none.data(), 50));
    r.set(R::memberCount, 2);
    r.setVolumeName(name);
    r.set(R::stripSize, 32);
    r.set(R::raidLevel, 5);
    r.set(R::updatePolicy, 2);
    Vexa vexa(false);
    return vexa.applyAction(0, ModifyVolume, r.data());
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int temporaryFiles(const std::string& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n += e.path().filename().string().starts_with(".machine.json.") ? 1 : 0;
    return n;
}

// The median time of `save` (run here, `before` ahead of each) over five runs, in microseconds.
long saveTime(const std::function<void()>& before, const std::function<_Error()>& save) {
    std::vector<long> times;
    for (int i = 0; i < 5; ++i) {
        before();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(save(), 0) << "the save itself failed";
        times.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count()));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

struct Tally {
    int old = 0, complete = 0, finished = 0;
};

// Kills a child running `save` at a random moment within the time a save takes, counted from
// the moment the child begins it, `rounds` times, and checks the file after each kill: one of
// `states`, and no more than one temporary file beside it. `before` runs ahead of each round.
Tally killAgainAndAgain(const TempMachine& machine, int rounds, long saveMicros,
                        const std::function<void()>& before,
                        const std::function<_Error(int round)>& save,
                        const std::set<std::string>& states) {
    Tally tally;
    std::mt19937 random(20261223);
    for (int round = 0; round < rounds; ++round) {
        before();
        const std::string was = fileText(machine.path());
        int begun[2];
        if (::pipe(begun) != 0) {
            ADD_FAILURE() << "no pipe";
            return tally;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(begun[0]);
            const char b = 'b';
            if (::write(begun[1], &b, 1) != 1)
                ::_exit(2);
            const _Error e = save(round);
            ::_exit(e == 0 ? 0 : 1);
        }
        ::close(begun[1]);
        char b = 0;
        const bool started = ::read(begun[0], &b, 1) == 1;
        ::close(begun[0]);
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(
                static_cast<long>(random() % static_cast<unsigned long>(saveMicros + 1))));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status))
            ++tally.finished;
        const std::string now = fileText(machine.path());
        if (states.count(now) == 0) {
            ADD_FAILURE() << "round " << round << ": a state that was never saved:\n" << now;
            return tally;
        }
        (now == was ? tally.old : tally.complete) += 1;
        const int left = temporaryFiles(machine.dir());
        if (left > 1) {
            ADD_FAILURE() << "round " << round << ": " << left << " temporary files";
            return tally;
        }
    }
    return tally;
}

TEST(KillDuringSave, CreateLeavesTheOldOrTheCompleteNewMachine) {
    TempMachine machine(drives());
    const std::string old = fileText(machine.path());
    const auto restore = [&] { std::ofstream(machine.path(), std::ios::trunc) << old; };
    const long micros = saveTime(restore, createVolume);
    const std::string created = fileText(machine.path());
    ASSERT_NE(created, old);
    ASSERT_EQ(json::parse(created)["volumes"].size(), 1u);

    const Tally t = killAgainAndAgain(machine, killRounds(), micros, restore,
                                      [](int) { return createVolume(); }, {old, created});
    EXPECT_EQ(t.old + t.complete, killRounds());
    // The next save sweeps away what a killed save left behind.
    std::ofstream(machine.path(), std::ios::trunc) << old;
    ASSERT_EQ(createVolume(), 0);
    EXPECT_EQ(temporaryFiles(machine.dir()), 0);
    EXPECT_EQ(fileText(machine.path()), created);
    std::printf("create: %d kills, %d left the old machine, %d the new one (%d saves had "
                "ended), a save takes %ld us\n",
                killRounds(), t.old, t.complete, t.finished, micros);
}

TEST(KillDuringSave, ModifyLeavesTheOldOrTheCompleteNewMachine) {
    TempMachine machine(withVolume());
    ASSERT_EQ(renameVolume("Short"), 0);
    const std::string shortName = fileText(machine.path());
    int renames = 0; // five, ending on the longer name
    const long micros = saveTime(
        [] {},
        [&renames] { return renameVolume(++renames % 2 != 0 ? "A longer name 01" : "Short"); });
    const std::string longName = fileText(machine.path());
    ASSERT_NE(shortName, longName);

    // Each round renames to the other name, so that most kills fall on a real change.
    const Tally t = killAgainAndAgain(
        machine, killRounds(), micros, [] {},
        [](int round) { return renameVolume(round % 2 == 0 ? "Short" : "A longer name 01"); },
        {shortName, longName});
    EXPECT_EQ(t.old + t.complete, killRounds());
    ASSERT_EQ(renameVolume("Short"), 0);
    EXPECT_EQ(temporaryFiles(machine.dir()), 0);
    EXPECT_EQ(fileText(machine.path()), shortName);
    std::printf("modify: %d kills, %d left the old machine, %d the new one (%d saves had "
                "ended), a save takes %ld us\n",
                killRounds(), t.old, t.complete, t.finished, micros);
}

} // namespace
} // namespace rw::test
