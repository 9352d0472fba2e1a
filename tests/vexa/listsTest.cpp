// Handle lists, counts, masks and the lookup of a volume by name.
#include "Machines.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

// Asks for handles into 64 slots prefilled with a marker and returns whichever slots no longer
// hold it. The default 200 bytes leave room for 50 four-byte handles, so 14 slots lie past the
// stated end, and a write there would lengthen the result.
std::vector<VexaHandle> list(Vexa& vexa, ObjectKind kind, VexaHandle parent, std::int32_t state,
                             std::int32_t usage, std::uint32_t byteCount = 200) {
    std::array<VexaHandle, 64> slots{};
    slots.fill(0xEEEEEEEE);
    std::uint32_t bytes = byteCount;
    EXPECT_EQ(vexa.getHandles(slots.data(), &bytes, kind, parent, state, usage), 0);
    std::vector<VexaHandle> out;
    // Looks at the whole array instead of stopping at the first marker, so a stray write behind a
    // gap shows up too. A handle of 0 written by the call would also be kept.
    for (VexaHandle h : slots)
        if (h != 0xEEEEEEEE)
            out.push_back(h);
    return out;
}

// A RAID 1 array whose second member is missing, a member that failed in another array,
// free disks in every state.
Json mixedMachine() {
    Json m = raid1Machine();
    m["disks"][4]["state"] = 4;                       // d4 missing, member of a0
    m["disks"].push_back(disk("d5", "p0", 1000, 16)); // failed, free
    m["disks"].push_back(disk("d6", "p0", 1000, 32)); // SMART event, in a1
    m["disks"].push_back(disk("d7", "p0", 1000, 4));  // missing, free
    // The base machine has five disks, so the three added ones sit at positions 5 to 7. Fixed
    // handles let the expected lists name them as 26, 27 and 28.
    m["disks"][5]["handle"] = 26;
    m["disks"][6]["handle"] = 27;
    m["disks"][7]["handle"] = 28;
    m["arrays"].push_back(
        {{"id", "a1"}, {"handle", 32}, {"name", "Array_0001"}, {"members", {"d6", "d1"}}});
    m["volumes"].push_back(
        {{"id", "v1"}, {"handle", 42}, {"name", "Second"}, {"array", "a1"}, {"raidLevel", 1}});
    return m;
}

struct Selection {
    const char* what;
    ObjectKind kind;
    VexaHandle parent;
    std::int32_t stateMask, usageMask;
    // Compared as a vector, so the order of the handles counts as well as the set.
    std::vector<VexaHandle> expected;
};

TEST(VexaLists, SelectionsByKindParentAndMasks) {
    TempMachine tm(mixedMachine());
    // A mask of -1 has every bit set and filters nothing, yet d4 and d7 (state 4) stay out of the
    // Disk rows; only ArrayMember shows d4. State mask 48 is 16 + 32 and so picks d5 and d6. With
    // usage 8, d1 drops out because a1 holds it, leaving d0 and d2.
    const std::vector<Selection> cases = {
        {"every attached disk", Disk, 0, -1, -1, {kD0, kD1, kD2, kD3, 26, 27}},
        {"candidates: normal and in no array", Disk, 0, 128, 8, {kD0, kD2}},
        {"array members", Disk, 0, -1, 1, {kD1, kD3, 27}},
        {"failed or SMART", Disk, 0, 48, -1, {26, 27}},
        {"members not missing", MemberDisk, kA0, -1, -1, {kD3}},
        {"all members", ArrayMember, kA0, -1, -1, {kD3, kD4}},
        {"members failed or SMART", MemberDisk, 32, 48, -1, {27}},
        {"members failed or SMART, none", MemberDisk, kA0, 48, -1, {}},
        {"volumes", Volume, 0, -1, -1, {kV0, 42}},
    };
    Vexa vexa(false);
    for (const auto& c : cases) {
        EXPECT_EQ(list(vexa, c.kind, c.parent, c.stateMask, c.usageMask), c.expected) << c.what;
        // The count must agree with the list for the same four arguments, including the row that
        // finds nothing.
        EXPECT_EQ(vexa.getCount(c.kind, c.parent, c.stateMask, c.usageMask), c.expected.size())
            << c.what;
    }
}

TEST(VexaLists, WrongParentsAndKindsFindNothing) {
    TempMachine tm(mixedMachine());
    Vexa vexa(false);
    std::array<VexaHandle, 50> slots{};
    std::uint32_t bytes = 200;
    EXPECT_NE(vexa.getHandles(slots.data(), &bytes, MemberDisk, kV0, -1, -1), 0) << "not an array";
    EXPECT_NE(vexa.getHandles(slots.data(), &bytes, ArrayMember, 0, -1, -1), 0) << "no parent";
    EXPECT_NE(vexa.getHandles(slots.data(), &bytes, Disk, kA0, -1, -1), 0)
        << "disks have no parent";
    EXPECT_NE(vexa.getHandles(slots.data(), &bytes, static_cast<ObjectKind>(3), 0, -1, -1), 0);
    EXPECT_NE(vexa.getHandles(nullptr, &bytes, Disk, 0, -1, -1), 0);
    EXPECT_NE(vexa.getHandles(slots.data(), nullptr, Disk, 0, -1, -1), 0);
    // A count has no error code to return, so a parent of the wrong kind or an unknown kind gives
    // 0, the same as an empty result.
    EXPECT_EQ(vexa.getCount(MemberDisk, kD0, -1, -1), 0u);
    EXPECT_EQ(vexa.getCount(static_cast<ObjectKind>(3), 0, -1, -1), 0u);
}

TEST(VexaLists, SixtyDrivesAreCountedAndFiftyListed) {
    Json m = raid1Machine();
    // Arrays and volumes are emptied along with the disks, since a member that names no disk would
    // make the whole file invalid.
    m["disks"] = Json::array();
    m["arrays"] = Json::array();
    m["volumes"] = Json::array();
    for (int i = 0; i < 60; ++i)
        m["disks"].push_back(disk("x" + std::to_string(i), "p0", 1000));
    TempMachine tm(m);
    Vexa vexa(false);
    EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 60u);
    const auto listed = list(vexa, Disk, 0, -1, -1, 200);
    ASSERT_EQ(listed.size(), 50u) << "the 14 slots past the 200 bytes stay untouched";
    // A set drops duplicates, so equal sizes prove that the 50 handles are all different.
    EXPECT_EQ(listed.size(), std::set<VexaHandle>(listed.begin(), listed.end()).size());
    // 7 bytes hold one whole handle of 4, and the 3 left over are not used. With 0 bytes the call
    // still succeeds and writes nothing.
    EXPECT_EQ(list(vexa, Disk, 0, -1, -1, 7).size(), 1u) << "byte count not a multiple of 4";
    EXPECT_EQ(list(vexa, Disk, 0, -1, -1, 0).size(), 0u);
}

TEST(VexaLists, ListFaultsFailTheListButNotTheCount) {
    Json m = mixedMachine();
    m["faults"] = {{"listFails", {"Disk", "MemberDisk"}}};
    TempMachine tm(m);
    Vexa vexa(false);
    std::array<VexaHandle, 50> slots{};
    std::uint32_t bytes = 200;
    EXPECT_NE(vexa.getHandles(slots.data(), &bytes, Disk, 0, -1, -1), 0);
    EXPECT_NE(vexa.getHandles(slots.data(), &bytes, MemberDisk, kA0, -1, -1), 0);
    // A failed list leaves the caller's buffer as it was, here all zeros.
    EXPECT_EQ(slots, (std::array<VexaHandle, 50>{}));
    // The six are d0 to d3, d5 and d6. The fault names list kinds only, so counting Disk still
    // works, and so does listing ArrayMember, which the fault does not name.
    EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 6u);
    EXPECT_EQ(list(vexa, ArrayMember, kA0, -1, -1).size(), 2u);
    EXPECT_EQ(list(vexa, Volume, 0, -1, -1).size(), 2u);
}

TEST(VexaLists, VolumeByName) {
    Json m = mixedMachine();
    TempMachine tm(m);
    {
        Vexa vexa(false);
        EXPECT_EQ(vexa.getHandle("Mirror"), kV0);
        EXPECT_EQ(vexa.getHandle("Second"), 42u);
        EXPECT_EQ(vexa.getHandle("mirror"), 0u) << "names compare byte for byte";
        EXPECT_EQ(vexa.getHandle("Mirror "), 0u);
        EXPECT_EQ(vexa.getHandle(""), 0u);
        EXPECT_EQ(vexa.getHandle(nullptr), 0u);
    }
    m["faults"] = {{"getHandleFails", true}};
    // The first Vexa is gone by now; the one created below must find the fault in the rewritten
    // file, although the volume "Mirror" is still there.
    tm.write(m);
    Vexa vexa(false);
    EXPECT_EQ(vexa.getHandle("Mirror"), 0u);
}

TEST(VexaLists, HandlesAreAssignedInFileOrderAroundExplicitOnes) {
    // Keys in the order written: ports, disks, volumes, arrays.
    const std::string text = R"({
      "ports": [ { "id": "p0" } ],
      "disks": [ { "id": "d0", "port": "p0", "handle": 1003 }, { "id": "d1", "port": "p0" },
                 { "id": "d2", "port": "p0", "state": 4 } ],
      "volumes": [ { "id": "v0", "name": "V", "array": "a0" } ],
      "arrays": [ { "id": "a0", "members": ["d1", "d2"] } ]
    })";
    TempMachine tm(Json::object());
    // Written as raw text to keep the key order above. The temporary stream closes at the end of
    // this statement, so the text is in the file before the Vexa reads it.
    std::ofstream(tm.path(), std::ios::trunc) << text;
    Vexa vexa(false);
    // d2 would be next at 1003, but d0 claims that number explicitly, so d2 gets 1004. It is
    // missing and therefore not listed here, though it still uses up a handle and appears among
    // the array members below.
    EXPECT_EQ(list(vexa, Disk, 0, -1, -1), (std::vector<VexaHandle>{1003, 1002}));
    EXPECT_EQ(vexa.getHandle("V"), 1005u) << "p0 1001, d1 1002, d2 1004, v0 1005, a0 1006";
    EXPECT_EQ(list(vexa, ArrayMember, 1006, -1, -1), (std::vector<VexaHandle>{1002, 1004}));
}

} // namespace
} // namespace rw::test
