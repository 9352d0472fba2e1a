// UpdateRecoveryDrive: an on-request recovery volume's copy started, followed, cancelled and
// finished; its state is in the machine file, so a fresh reader (a restarted console) sees the
// same progress; every call in the journal.
#include "Machines.h"

#include <gtest/gtest.h>

#include <chrono>

namespace rw::test {
namespace {

namespace L = vexa::layout;

// Start times are kept in the machine file and compared by other processes, so they need a clock
// with a common zero. steady_clock has no epoch that processes or restarts could share.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

// recoveryMachine (v0 "Keep", on request, 953869 MiB) copying at `rate` MiB per second.
Json updatingMachine(std::uint64_t rate) {
    Json m = recoveryMachine();
    // The rate decides how long a copy lasts: at 1 the 953869 MiB need 953869 seconds, stored as
    // 953869000 ms, which is about eleven days.
    m["system"]["updateMbPerSecond"] = rate;
    return m;
}

// `result` is what applyAction returned, while `state` and `progress` are what the driver wrote
// back into the request. For refused calls the tests look at `result` alone.
struct Answer {
    _Error result;
    std::uint32_t state;
    std::uint32_t progress;
};

// Opens a new Vexa for each question, so nothing can be remembered in the object between two
// calls: a running copy is known to the next call through the machine file alone.
Answer ask(VexaHandle volume, std::uint32_t operation) {
    Vexa vexa(false);
    ::UpdateRequest r(operation);
    // The call has to come before r is read, since the driver puts its answer into the buffer
    // behind r.data().
    const _Error result = vexa.applyAction(volume, UpdateRecoveryDrive, r.data());
    return {result, r.state(), r.progress()};
}

TEST(RecoveryUpdate, StartsRunsInProportionToTheSizeAndCancels) {
    // At 1 MiB/s the copy of 953869 MiB takes days: it stays running.
    TempMachine tm(updatingMachine(1));
    EXPECT_EQ(ask(kV0, L::kUpdateQuery).state, L::kUpdateIdle);

    const Answer started = ask(kV0, L::kUpdateStart);
    EXPECT_EQ(started.result, 0);
    EXPECT_EQ(started.state, L::kUpdateRunning);
    // Progress is in per mille of the duration. At this rate one step takes 953869 ms, nearly 16
    // minutes, so a copy just started is still at 0.
    EXPECT_EQ(started.progress, 0u);
    const Json file = tm.read();
    const Json& update = file["volumes"][0]["update"];
    EXPECT_EQ(update["durationMs"].get<std::uint64_t>(), 953869u * 1000u);
    EXPECT_NEAR(static_cast<double>(update["startedAtMs"].get<std::uint64_t>()),
                static_cast<double>(nowMs()), 60000.0);

    // The refused start must also leave the running copy as it was, which the query after it
    // confirms.
    EXPECT_NE(ask(kV0, L::kUpdateStart).result, 0) << "one copy at a time";
    EXPECT_EQ(ask(kV0, L::kUpdateQuery).state, L::kUpdateRunning);

    const Answer cancelled = ask(kV0, L::kUpdateCancel);
    EXPECT_EQ(cancelled.result, 0);
    EXPECT_EQ(cancelled.state, L::kUpdateIdle);
    // Cancelling removes the record from the file instead of marking it, and that is why a second
    // cancel finds nothing and fails.
    EXPECT_FALSE(tm.read()["volumes"][0].contains("update"));
    EXPECT_NE(ask(kV0, L::kUpdateCancel).result, 0) << "nothing left to cancel";
}

TEST(RecoveryUpdate, ProgressComesFromTheFileSoARestartedReaderSeesIt) {
    // An update that another process began half an hour ago and that takes an hour.
    Json m = recoveryMachine();
    const std::uint64_t hour = 3600u * 1000u;
    m["volumes"][0]["update"] = {{"startedAtMs", nowMs() - hour / 2}, {"durationMs", hour}};
    TempMachine tm(m);
    const Answer half = ask(kV0, L::kUpdateQuery);
    EXPECT_EQ(half.result, 0);
    EXPECT_EQ(half.state, L::kUpdateRunning);
    // Half an hour of an hour is 500 per mille. The upper bound leaves 10 steps of 3.6 seconds
    // each, 36 seconds in all, for a slow run; the lower one leaves a step for rounding.
    EXPECT_GE(half.progress, 499u);
    EXPECT_LE(half.progress, 510u);

    // One that ended: finished, at 1000 per mille; a new one may start.
    m["volumes"][0]["update"] = {{"startedAtMs", nowMs() - hour}, {"durationMs", hour / 2}};
    // Changing m does nothing to the file until it is written again.
    tm.write(m);
    const Answer done = ask(kV0, L::kUpdateQuery);
    EXPECT_EQ(done.state, L::kUpdateFinished);
    // An hour has passed on a copy of half an hour, which would be 2000 per mille by plain
    // division, so progress is capped at 1000.
    EXPECT_EQ(done.progress, 1000u);
    EXPECT_NE(ask(kV0, L::kUpdateCancel).result, 0) << "a finished copy is not cancelled";
    // The finished record is still in the file and could not be cancelled, so a start has to
    // replace it; otherwise a volume could be updated just once.
    EXPECT_EQ(ask(kV0, L::kUpdateStart).result, 0);

    // A mangled record of an update reads as none.
    m["volumes"][0]["update"] = "soon";
    tm.write(m);
    EXPECT_EQ(ask(kV0, L::kUpdateQuery).state, L::kUpdateIdle);
}

// The rate is 2147483648 MiB per second, so the copy takes 953869000 / 2147483648, less than half
// a millisecond, and the next query finds it ended.
TEST(RecoveryUpdate, AFastCopyIsFinishedAtOnce) {
    TempMachine tm(updatingMachine(1u << 31));
    EXPECT_EQ(ask(kV0, L::kUpdateStart).result, 0);
    const Answer a = ask(kV0, L::kUpdateQuery);
    EXPECT_EQ(a.state, L::kUpdateFinished);
    EXPECT_EQ(a.progress, 1000u);
}

TEST(RecoveryUpdate, RefusesWhatIsNoOnRequestRecoveryVolumeAndBadRequests) {
    struct Case {
        const char* name;
        std::function<void(Json&)> edit;
        VexaHandle handle;
        _Error expected;
    };
    // Each edit spoils one condition of a machine on which a start would succeed. The expected
    // codes differ: 4 for a volume that cannot be updated now, 3 for a handle that is no volume,
    // and for the fault switch the very number it was given.
    const std::vector<Case> cases = {
        {"RAID 1 volume", [](Json& m) { m["volumes"][0]["raidLevel"] = 1; }, kV0, 4},
        {"continuous policy", [](Json& m) { m["volumes"][0]["updatePolicy"] = 2; }, kV0, 4},
        {"a member missing", [](Json& m) { m["disks"][4]["state"] = 4; }, kV0, 4},
        {"not a volume", [](Json&) {}, kD3, 3},
        {"fault switch", [](Json& m) { m["faults"]["actionFails"]["UpdateRecoveryDrive"] = 9; },
         kV0, 9},
    };
    for (const Case& c : cases) {
        Json m = recoveryMachine();
        c.edit(m);
        TempMachine tm(m);
        EXPECT_EQ(ask(c.handle, L::kUpdateStart).result, c.expected) << c.name;
        // A refusal must not leave an update record behind, or the next query would report a copy
        // that was never accepted.
        EXPECT_FALSE(tm.read()["volumes"][0].contains("update")) << c.name;
    }

    // The machine is unedited from here on, so code 2 can come from the request alone: a null
    // pointer, an unknown operation, or a size other than the 16 bytes of an update request.
    TempMachine tm(recoveryMachine());
    Vexa vexa(false);
    EXPECT_EQ(vexa.applyAction(kV0, UpdateRecoveryDrive, nullptr), 2);
    ::UpdateRequest unknown(7);
    EXPECT_EQ(vexa.applyAction(kV0, UpdateRecoveryDrive, unknown.data()), 2);
    ::DriveNumberRequest small; // 8 bytes: the wrong size
    EXPECT_EQ(vexa.applyAction(kV0, UpdateRecoveryDrive, small.data()), 2);
}

// The request is journaled as the driver left it, answer included: the cancel line shows the idle
// state that the call itself produced.
TEST(RecoveryUpdate, EveryCallIsJournaledWithItsRequestAfterTheCall) {
    TempMachine tm(updatingMachine(1));
    ask(kV0, L::kUpdateStart);
    ask(kV0, L::kUpdateQuery);
    ask(kV0, L::kUpdateCancel);
    const auto lines = tm.journal();
    // Exactly three: opening a new Vexa for each ask adds no line of its own.
    ASSERT_EQ(lines.size(), 3u);
    const std::uint32_t operations[] = {L::kUpdateStart, L::kUpdateQuery, L::kUpdateCancel};
    const std::uint32_t states[] = {L::kUpdateRunning, L::kUpdateRunning, L::kUpdateIdle};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i]["action"], "UpdateRecoveryDrive");
        EXPECT_EQ(lines[i]["code"], 8207);
        EXPECT_EQ(lines[i]["handle"], kV0);
        EXPECT_EQ(lines[i]["result"], 0);
        EXPECT_EQ(lines[i]["request"]["size"], 16);
        EXPECT_EQ(lines[i]["request"]["operation"], operations[i]);
        EXPECT_EQ(lines[i]["request"]["state"], states[i]);
    }
}

} // namespace
} // namespace rw::test
