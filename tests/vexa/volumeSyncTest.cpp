// QueryVolumeSync: a volume's first synchronisation after a create or a conversion, modelled
// only when the machine file asks for it (system field `syncMbPerSecond`); a machine that does
// not ask is written exactly as before and answers that no synchronisation runs.
#include "Machines.h"

#include <gtest/gtest.h>

#include <chrono>

namespace rw::test {
namespace {

namespace L = vexa::layout;

// Milliseconds of the system clock since its epoch, the scale that startedAtMs uses in the machine
// file, so the tests can write start times with it and compare them.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

struct Answer {
    _Error result;
    std::uint32_t state;
    std::uint32_t progress;
};

// State and progress are read back out of the request, which the call fills in. When the call is
// refused they mean nothing, so the refusal tests look at the result alone.
Answer ask(VexaHandle volume, std::uint32_t operation = L::kUpdateQuery) {
    Vexa vexa(false);
    ::UpdateRequest r(operation);
    const _Error result = vexa.applyAction(volume, QueryVolumeSync, r.data());
    return {result, r.state(), r.progress()};
}

// A create of d1 (master) and d2 beside raid1Machine's volume; the new volume's handle.
VexaHandle createFresh() {
    // Only the first two entries name disks; the other 48 are zero, and the count of 2 goes into
    // the request beside the table.
    const std::array<VexaHandle, 50> table{kD1, kD2};
    ::VolumeRequest r = volumeRequest(table, 2, "Fresh", 5, 0, 2, kD1);
    Vexa vexa(false);
    // EXPECT rather than ASSERT, because a fatal assertion returns void and cannot stand in a
    // function with a result. The callers stop on a handle of 0 instead.
    EXPECT_EQ(vexa.applyAction(0, CreateVolume, r.data()), 0);
    return vexa.getHandle("Fresh");
}

// Without a rate the field stays out of the file altogether, which is how a machine does not ask
// for synchronisation. maxVolumes is set to 3 because createFresh adds a volume to those already
// there.
Json freeMachine(std::optional<std::uint64_t> rate) {
    Json m = raid1Machine();
    m["system"]["maxVolumes"] = 3;
    if (rate)
        m["system"]["syncMbPerSecond"] = *rate;
    return m;
}

TEST(VolumeSync, AMachineThatDoesNotAskForItModelsNone) {
    TempMachine tm(freeMachine(std::nullopt));
    const VexaHandle fresh = createFresh();
    ASSERT_NE(fresh, 0u);
    const Json file = tm.read();
    // Looks at the old volume as well as the new one, so a create that marked either would fail
    // here.
    for (const Json& v : file["volumes"])
        EXPECT_FALSE(v.contains("sync")) << v.dump();
    const Answer a = ask(fresh);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.state, L::kSyncIdle);
    EXPECT_EQ(a.progress, 0u);
}

TEST(VolumeSync, ACreateAndEachConversionBeginOneThatRunsInProportionToTheSize) {
    // At 1 MiB/s the copy of 953869 MiB takes days: it stays running.
    TempMachine tm(freeMachine(1));
    const VexaHandle fresh = createFresh();
    ASSERT_NE(fresh, 0u);
    const Json file = tm.read();
    // Index 1 is the volume just created; index 0 is Mirror, which is converted further down.
    const Json& sync = file["volumes"][1]["sync"];
    // Size over rate, in milliseconds: 953869 MiB at 1 MiB/s is 953869 s, or 953869000 ms, about
    // eleven days.
    EXPECT_EQ(sync["durationMs"].get<std::uint64_t>(), 953869u * 1000u);
    // Compared as doubles so that a difference in either direction stays small instead of wrapping
    // round as an unsigned number; a minute of slack covers a slow run.
    EXPECT_NEAR(static_cast<double>(sync["startedAtMs"].get<std::uint64_t>()),
                static_cast<double>(nowMs()), 60000.0);
    const Answer running = ask(fresh);
    EXPECT_EQ(running.result, 0);
    EXPECT_EQ(running.state, L::kSyncRunning);
    // Progress counts thousandths. One thousandth of this duration is about 954 s, so a query
    // straight after the create finds 0, or at most 1.
    EXPECT_LE(running.progress, 1u);

    // The RAID 1 volume Mirror converted to a recovery volume, then back.
    EXPECT_EQ(ask(kV0).state, L::kSyncIdle);
    const std::array<VexaHandle, 50> members{kD3, kD4};
    Vexa vexa(false);
    ::VolumeRequest toRecovery = volumeRequest(members, 2, "Mirror", 5, 0, 1, kD3, kV0);
    ASSERT_EQ(vexa.applyAction(0, ModifyVolume, toRecovery.data()), 0);
    EXPECT_EQ(ask(kV0).state, L::kSyncRunning);
    // Removing the first conversion's entry brings the volume back to idle. Otherwise the running
    // state after the second conversion could be a leftover of the first and would prove nothing.
    Json m = tm.read();
    m["volumes"][0].erase("sync");
    tm.write(m);
    EXPECT_EQ(ask(kV0).state, L::kSyncIdle);
    ::VolumeRequest toRaid1 = volumeRequest(members, 2, "Mirror", 1, 0, 0, 0, kV0);
    ASSERT_EQ(Vexa(false).applyAction(0, ModifyVolume, toRaid1.data()), 0);
    EXPECT_EQ(ask(kV0).state, L::kSyncRunning);
}

TEST(VolumeSync, ProgressComesFromTheFileAndAnEndedOneIsNone) {
    Json m = recoveryMachine();
    // With a duration of an hour, one thousandth is 3.6 s. Half an hour gone gives 500, and the
    // upper bound of 510 leaves over half a minute between building the table and asking.
    const std::uint64_t hour = 3600u * 1000u;
    struct Case {
        const char* what;
        Json sync;
        std::uint32_t state;
        std::uint32_t low, high;
    };
    const Case cases[] = {
        {"half done",
         {{"startedAtMs", nowMs() - hour / 2}, {"durationMs", hour}},
         L::kSyncRunning,
         499,
         510},
        {"ended", {{"startedAtMs", nowMs() - hour}, {"durationMs", hour / 2}}, L::kSyncIdle, 0, 0},
        {"not a pair of whole numbers",
         {{"startedAtMs", "soon"}, {"durationMs", hour}},
         L::kSyncIdle,
         0,
         0},
        {"not an object", Json::array({1, 2}), L::kSyncIdle, 0, 0},
    };
    for (const Case& c : cases) {
        // Replaces the entry of the case before, so each machine file differs only in this one
        // field.
        m["volumes"][0]["sync"] = c.sync;
        TempMachine tm(m);
        // The whole text is compared afterwards, so even dropping an ended or malformed entry
        // during a query would show.
        const std::string before = fileText(tm.path());
        const Answer a = ask(kV0);
        EXPECT_EQ(a.result, 0) << c.what;
        EXPECT_EQ(a.state, c.state) << c.what;
        EXPECT_GE(a.progress, c.low) << c.what;
        EXPECT_LE(a.progress, c.high) << c.what;
        EXPECT_EQ(fileText(tm.path()), before) << c.what << ": a query writes nothing";
    }
}

// Two refusals are told apart: 2 when the request itself is wrong (null, another operation, a
// wrong size), 3 when the request is good but the handle names no volume.
TEST(VolumeSync, BadRequestsAreRefused) {
    TempMachine tm(recoveryMachine());
    Vexa vexa(false);
    EXPECT_EQ(vexa.applyAction(kV0, QueryVolumeSync, nullptr), 2);
    EXPECT_EQ(ask(kV0, L::kUpdateStart).result, 2) << "only the query";
    ::UpdateRequest wrongSize;
    // Only the size stated inside the request changes; the buffer behind it stays as long as
    // before.
    L::writeU32(wrongSize.data(), L::updateRequest::size, 12);
    EXPECT_EQ(vexa.applyAction(kV0, QueryVolumeSync, wrongSize.data()), 2);
    EXPECT_EQ(ask(kD3).result, 3) << "a disk is no volume";
    EXPECT_EQ(ask(999).result, 3);
}

} // namespace
} // namespace rw::test
