// Drive inventory and eligibility: the scan for other volumes, the system-drive test and the
// member states. The availability check and the drive lists are tested with present/.
#include "storage/inventory.h"

#include "resources/resourceIds.h"
#include "support/PageFixtures.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

namespace text = ids::text;

json twoPorts() {
    return json::array({port("pi", 501), port("pe", 502, true)});
}

// --- otherVolumeExists ---------------------------------------------------------------------

json fourDrives() {
    return json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi"), disk("d3", 1003, "pi"),
                        disk("d4", 1004, "pi")});
}

TEST(OtherVolumeExists, NoVolumesIsNoHit) {
    TempMachine m(machine(twoPorts(), fourDrives()));
    EXPECT_FALSE(otherVolumeExists("", 6));
    EXPECT_FALSE(otherVolumeExists("Mirror", 6));
}

// With code 6 the names decide: a volume counts when its name differs from the given one, and a
// null name matches no volume. With 1 and 5 the level decides: "Other" differs from "Mirror" both
// times, yet only 1, the level of v0, gives a hit.
TEST(OtherVolumeExists, NamesAndLevels) {
    TempMachine m(machine(twoPorts(), fourDrives(), json::array({array("a0", 2001, {"d1", "d2"})}),
                          json::array({volume("v0", 3001, "Mirror", 1, "a0")})));
    EXPECT_TRUE(otherVolumeExists("", 6));        // every named volume is a hit
    EXPECT_FALSE(otherVolumeExists("Mirror", 6)); // the volume itself only
    EXPECT_TRUE(otherVolumeExists("mirror", 6));  // case-sensitive
    EXPECT_TRUE(otherVolumeExists(nullptr, 6));
    EXPECT_TRUE(otherVolumeExists("Other", 1)); // level equals the code
    EXPECT_FALSE(otherVolumeExists("Other", 5));
}

// v0 carries the given name and does not count, so the hit comes from v1, "Data".
TEST(OtherVolumeExists, SecondVolumeIsAHit) {
    TempMachine m(machine(
        twoPorts(), fourDrives(),
        json::array({array("a0", 2001, {"d1", "d2"}), array("a1", 2002, {"d3", "d4"})}),
        json::array({volume("v0", 3001, "Mirror", 1, "a0"), volume("v1", 3002, "Data", 1, "a1")})));
    EXPECT_TRUE(otherVolumeExists("Mirror", 6));
}

TEST(OtherVolumeExists, UnreadableListIsAHitUnreadableVolumeIsSkipped) {
    const json arrays =
        json::array({array("a0", 2001, {"d1", "d2"}), array("a1", 2002, {"d3", "d4"})});
    const json volumes =
        json::array({volume("v0", 3001, "Mirror", 1, "a0"), volume("v1", 3002, "Data", 1, "a1")});
    {
        // Each machine lives in its own block, so that it is destroyed before the next one is set
        // up. The destructor clears what a new machine sets, so overlapping lifetimes would break
        // the second half.
        TempMachine m(
            machine(twoPorts(), fourDrives(), arrays, volumes, {{"listFails", {"Volume"}}}));
        EXPECT_TRUE(otherVolumeExists("Mirror", 6));
    }
    {
        // Without the fault this machine gives a hit through v1, as in the test above. Here v1
        // cannot be read and is passed over, and v0 has the given name, so nothing is left to
        // count.
        TempMachine m(machine(twoPorts(), fourDrives(), arrays, volumes, {{"readFails", {"v1"}}}));
        EXPECT_FALSE(otherVolumeExists("Mirror", 6));
    }
}

// --- anySystemDisk -------------------------------------------------------------------------

TEST(AnySystemDisk, LooksAtTheFirstByteCountOverFourHandles) {
    TempMachine m(
        machine(twoPorts(),
                json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi", {{"system", true}}),
                             disk("d3", 1003, "pi")}),
                json::array(), json::array(), json::object()));
    // The second argument is a size in bytes, not a number of handles: 200 / 4 = 50 slots. The
    // zero in slot 1 does not end the scan, otherwise the system drive 1002 in slot 2 would be
    // missed.
    VexaHandle table[50] = {1001, 0, 1002};
    EXPECT_TRUE(anySystemDisk(table, 200));
    EXPECT_FALSE(anySystemDisk(table, 8)); // slots 0 and 1 only
    VexaHandle others[50] = {1001, 1003};
    EXPECT_FALSE(anySystemDisk(others, 200));
    EXPECT_FALSE(anySystemDisk(nullptr, 200));
}

// The drive is marked as a system drive, but the failing read hides the mark. A false answer
// therefore means that no system drive was found among the readable ones, not that there is none.
TEST(AnySystemDisk, AnUnreadableDriveIsNotASystemDrive) {
    TempMachine m(machine(twoPorts(), json::array({disk("d1", 1001, "pi", {{"system", true}})}),
                          json::array(), json::array(), {{"readFails", {"d1"}}}));
    VexaHandle table[50] = {1001};
    EXPECT_FALSE(anySystemDisk(table, 200));
}

// --- memberStates --------------------------------------------------------------------------

json recoveryMachine(int masterState, int recoveryState, const json& faults = json::object()) {
    // The volume names d1 as its master, which makes d2 the recovery drive. The two states can
    // then be set independently, and faults decides which objects cannot be read.
    return machine(twoPorts(),
                   json::array({disk("d1", 1001, "pi", {{"state", masterState}}),
                                disk("d2", 1002, "pe", {{"state", recoveryState}})}),
                   json::array({array("a0", 2001, {"d1", "d2"})}),
                   json::array({{{"id", "v0"},
                                 {"handle", 3001},
                                 {"name", "Tando"},
                                 {"array", "a0"},
                                 {"raidLevel", 5},
                                 {"state", 1},
                                 {"sizeMb", 476940},
                                 {"updatePolicy", 2},
                                 {"master", "d1"}}}),
                   faults);
}

// The pair holds the master's state first and the recovery drive's second. The next test swaps the
// two values to prove that order.
TEST(MemberStates, MissingRecoveryDrive) {
    TempMachine m(recoveryMachine(128, 4));
    EXPECT_EQ(memberStates(3001), std::make_pair(128u, 4u));
}

TEST(MemberStates, MissingMasterDrive) {
    TempMachine m(recoveryMachine(4, 128));
    EXPECT_EQ(memberStates(3001), std::make_pair(4u, 128u));
}

TEST(MemberStates, BothNormalAndFailures) {
    {
        TempMachine m(recoveryMachine(128, 16));
        EXPECT_EQ(memberStates(3001), std::make_pair(128u, 16u));
    }
    {
        // A state that cannot be read is reported as 1. Without the volume neither member can be
        // found, so both are 1 although both drives are at 128. In the next block only d2 fails,
        // and d1 keeps its 128.
        TempMachine m(recoveryMachine(128, 128, {{"readFails", {"v0"}}}));
        EXPECT_EQ(memberStates(3001), std::make_pair(1u, 1u));
    }
    {
        TempMachine m(recoveryMachine(128, 128, {{"readFails", {"d2"}}}));
        EXPECT_EQ(memberStates(3001), std::make_pair(128u, 1u));
    }
}

} // namespace
} // namespace rw::test
