// The wizard record and loadVolume.
#include "entry/WizardData.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace rw {
namespace {

using Json = nlohmann::json;

// Compares raw bytes instead of fields, so a field added to WizardData later is covered without a
// change here. Padding bytes, if the struct has them, must be zero too.
bool allZero(const WizardData& d) {
    const auto* p = reinterpret_cast<const unsigned char*>(&d);
    for (std::size_t i = 0; i < sizeof d; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Declared first: under ctest every test runs in a process of its own.
TEST(WizardRecord, IsAllZeroWhenTheLibraryIsLoaded) {
    // ASSERT ends the test on a null pointer, before the lines below dereference it.
    ASSERT_NE(wizardRecord(), nullptr);
    // Two calls must give the same address: the other tests take a reference to the record, let
    // loadVolume change it and read the result through that reference.
    EXPECT_EQ(wizardRecord(), wizardRecord());
    EXPECT_TRUE(allZero(*wizardRecord()));
    EXPECT_EQ(sizeof wizardRecord()->volumeName, 260u);
    // 200 bytes are 50 handles of 4 bytes, the table size the fifty-member test below counts on.
    EXPECT_EQ(sizeof wizardRecord()->memberHandles, 200u);
}

TEST(WizardRecord, ClearingZeroesEveryField) {
    WizardData& d = *wizardRecord();
    // The non-zero fill gives the clear something to remove from each byte; on a record that was
    // zero already, a field it skipped would go unnoticed.
    std::memset(&d, 0x5C, sizeof d);
    clearWizardRecord();
    EXPECT_TRUE(allZero(d));
}

// v0 "Keep": recovery volume (policy 1, 953869 MiB) on a0 = d3, d4; v1 "Mirror": RAID 1 on a1
// = d1 and the missing d2.
Json machine() {
    // 128 is the driver's normal disk state. Only d2 passes another one, 4, which stands for
    // missing.
    auto disk = [](const std::string& id, int handle, int state = 128) {
        return Json{{"id", id},
                    {"handle", handle},
                    {"port", "p0"},
                    {"capacityMb", 953869},
                    {"state", state}};
    };
    // a0 lists d4 before d3, against the order of ids and handles, so a loader that sorted its
    // members would give 23, 24 instead of 24, 23.
    return {{"ports", {{{"id", "p0"}, {"handle", 1}}}},
            {"disks",
             {disk("d0", 20), disk("d1", 21), disk("d2", 22, 4), disk("d3", 23), disk("d4", 24)}},
            {"arrays",
             {{{"id", "a0"}, {"handle", 30}, {"members", {"d4", "d3"}}},
              {{"id", "a1"}, {"handle", 31}, {"members", {"d1", "d2"}}}}},
            {"volumes",
             {{{"id", "v0"},
               {"handle", 40},
               {"name", "Keep"},
               {"array", "a0"},
               {"raidLevel", 5},
               {"master", "d3"},
               {"updatePolicy", 1},
               {"sizeMb", 953869}},
              {{"id", "v1"},
               {"handle", 41},
               {"name", "Mirror"},
               {"array", "a1"},
               {"raidLevel", 1},
               {"updatePolicy", 2},
               {"sizeMb", 900000}}}}};
}

// The start of a run on an existing volume, as the entry points make it.
void beginRun(const char* name, std::int32_t kind, std::int32_t mode) {
    // Clearing has to come first, as it would wipe the fields set below. It also lets strncpy stop
    // at 259 characters: byte 260 is still zero and ends even a longer name.
    clearWizardRecord();
    WizardData& d = *wizardRecord();
    std::strncpy(d.volumeName, name, sizeof d.volumeName - 1);
    d.volumeKind = kind;
    d.wizardMode = mode;
}

TEST(LoadVolume, ModifyRunReadsSizeHandlePolicyAndMembers) {
    test::TempMachine tm(machine());
    beginRun("Keep", kKindModify, kModeModify);
    loadVolume();
    const WizardData& d = *wizardRecord();
    EXPECT_EQ(d.volumeSizeMb, 953869u);
    EXPECT_EQ(d.volumeHandle, 40u);
    EXPECT_EQ(d.updatePolicy, 1);
    EXPECT_EQ(d.memberCount, 2u);
    EXPECT_EQ(d.memberHandles[0], 24u) << "in the driver's order";
    EXPECT_EQ(d.memberHandles[1], 23u);
    EXPECT_EQ(d.memberHandles[2], 0u);
    // The fixture does name a master, d3 with handle 23, so the zero here is not for lack of one.
    EXPECT_EQ(d.masterHandle, 0u) << "not loadVolume's to set";
    EXPECT_EQ(tm.journal().size(), 0u) << "reads only";
}

TEST(LoadVolume, ModifyAfterCreateTakesThePolicyFromTheVolume) {
    test::TempMachine tm(machine());
    beginRun("", kKindCreate, kModeCreate);
    wizardRecord()->updatePolicy = kPolicyContinuous; // chosen in the create run
    // This second call clears the record, including the policy set above. The value expected below
    // can therefore only come from the volume, whose updatePolicy is 1.
    beginRun("Keep", kKindModify, kModeModify);
    loadVolume();
    EXPECT_EQ(wizardRecord()->updatePolicy, kPolicyOnRequest);
}

TEST(LoadVolume, OtherKindsDoNotReadThePolicy) {
    test::TempMachine tm(machine());
    for (const std::int32_t kind : {kKindToRaid1, kKindConvertRaid1}) {
        beginRun("Keep", kind, kind == kKindToRaid1 ? kModeToRaid1 : kModeConvertRaid1);
        loadVolume();
        EXPECT_EQ(wizardRecord()->updatePolicy, 0) << kind;
        // The handle shows that the volume was found and read; without this check, a failed lookup
        // would also leave the policy at 0 and pass.
        EXPECT_EQ(wizardRecord()->volumeHandle, 40u) << kind;
    }
}

TEST(LoadVolume, MissingMembersAreNotLoaded) {
    test::TempMachine tm(machine());
    beginRun("Mirror", kKindConvertRaid1, kModeConvertRaid1);
    loadVolume();
    // a1 has d1 (21) and d2 (22, missing). The count covers the loaded members only, and the
    // unused slot stays zero.
    EXPECT_EQ(wizardRecord()->memberCount, 1u);
    EXPECT_EQ(wizardRecord()->memberHandles[0], 21u);
    EXPECT_EQ(wizardRecord()->memberHandles[1], 0u);
}

// One fault and what it should leave behind: `faults` goes into the machine file, while `sizeMb`
// and `handle` are the values expected in the record afterwards.
struct Failure {
    const char* what;
    const char* name;
    Json faults;
    std::uint32_t sizeMb;
    VexaHandle handle;
};

TEST(LoadVolume, FailuresLeaveWhatWasNotYetWrittenAtZero) {
    // The cases follow the order of loading. A failure up to the volume record leaves everything
    // at zero; a later one, at the array or its member list, keeps the size 953869 and handle 40
    // already stored.
    const std::vector<Failure> cases = {
        {"unknown name", "Nope", Json::object(), 0, 0},
        {"handle lookup fails", "Keep", {{"getHandleFails", true}}, 0, 0},
        {"volume record fails", "Keep", {{"readFails", {"v0"}}}, 0, 0},
        {"array record fails", "Keep", {{"readFails", {"a0"}}}, 953869, 40},
        {"member list fails", "Keep", {{"listFails", {"MemberDisk"}}}, 953869, 40},
    };
    for (const auto& c : cases) {
        Json m = machine();
        m["faults"] = c.faults;
        test::TempMachine tm(m);
        beginRun(c.name, kKindModify, kModeModify);
        loadVolume();
        const WizardData& d = *wizardRecord();
        EXPECT_EQ(d.volumeSizeMb, c.sizeMb) << c.what;
        EXPECT_EQ(d.volumeHandle, c.handle) << c.what;
        EXPECT_EQ(d.memberCount, 0u) << c.what;
        EXPECT_EQ(d.memberHandles[0], 0u) << c.what;
        // The policy arrives with the volume record, so it is 1 exactly in the cases where the
        // handle is set.
        EXPECT_EQ(d.updatePolicy, c.handle == 0 ? 0 : 1) << c.what;
    }
}

TEST(LoadVolume, MoreThanFiftyMembersAreCutToTheFiftyListed) {
    Json m = machine();
    Json members = Json::array();
    // Gives m0 to m59 the handles 100 to 159, ten more members than the table has slots.
    for (int i = 0; i < 60; ++i) {
        const std::string id = "m" + std::to_string(i);
        m["disks"].push_back({{"id", id}, {"handle", 100 + i}, {"port", "p0"}});
        members.push_back(id);
    }
    m["arrays"][0]["members"] = members;
    // With its members replaced, a0 no longer holds d3, and the master entry would name a disk
    // outside the array.
    m["volumes"][0].erase("master");
    test::TempMachine tm(m);
    beginRun("Keep", kKindModify, kModeModify);
    loadVolume();
    const WizardData& d = *wizardRecord();
    // m0 to m49 fill the slots with 100 to 149; m50 to m59 are dropped.
    EXPECT_EQ(d.memberCount, 50u);
    for (std::uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ(d.memberHandles[i], 100 + i);
    // Nothing was written past the table into the fields that follow it.
    EXPECT_EQ(d.volumeSizeMb, 953869u);
    // Set by beginRun, not by loadVolume, so a change here could only come from a stray write.
    EXPECT_EQ(d.volumeKind, kKindModify);
    EXPECT_EQ(d.updatePolicy, 1);
}

TEST(LoadVolume, ANameThatFillsTheWholeFieldIsReadSafely) {
    test::TempMachine tm(machine());
    clearWizardRecord();
    WizardData& d = *wizardRecord();
    // beginRun is no use here, since it keeps the last byte zero. All 260 bytes are 'K', so a
    // reader has to stop at the field's size.
    std::memset(d.volumeName, 'K', sizeof d.volumeName); // no terminator
    d.volumeKind = kKindModify;
    loadVolume();
    // No volume has such a name, so the lookup finds nothing and the handle keeps its cleared
    // value.
    EXPECT_EQ(d.volumeHandle, 0u);
}

} // namespace
} // namespace rw
