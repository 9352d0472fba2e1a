// The submit sequences and the three queries, read back from the driver's journal.
#include "storage/volumeActions.h"
#include "support/ParamName.h"

#include "support/PageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rw::test {
namespace {

// Sends the wizard's requests to a simulated driver and compares its journal, the machine
// afterwards and the wizard record with what is expected. A builder makes the machine's JSON, a
// helper fills the record, makeVolumeRequest turns the record into a request, and a submit
// function sends it in one or more steps. The machine is set up before the wizard record, and the
// record is filled before the request is made from it. The queries are tested the same way, by
// their answer and their journal line.
constexpr std::uint32_t kMaster = 1001, kRecovery = 1002, kArray = 2001, kVolume = 3001;

// The capacities differ so that the smaller, 476940, can be told from the larger. d1 has a drive
// number of its own and d3 has none, which the drive number query relies on.
json drives() {
    return json::array({disk("d1", kMaster, "pi", {{"capacityMb", 500000}, {"driveNumber", 3}}),
                        disk("d2", kRecovery, "pe", {{"capacityMb", 476940}}),
                        disk("d3", 1003, "pi")});
}
json ports() {
    return json::array({port("pi", 501), port("pe", 502, true)});
}

// A machine with one volume over d1 and d2: a recovery volume (level 5, master d1) or a RAID 1
// volume (level 1).
json volumeMachine(int level, const std::string& name, int policy,
                   const json& faults = json::object()) {
    json volume = {{"id", "v0"},       {"handle", kVolume},     {"name", name},
                   {"array", "a0"},    {"raidLevel", level},    {"state", 1},
                   {"sizeMb", 476940}, {"updatePolicy", policy}};
    // Only a recovery volume names a master; a RAID 1 volume treats d1 and d2 alike.
    if (level == 5)
        volume["master"] = "d1";
    return machine(ports(), drives(),
                   json::array({{{"id", "a0"},
                                 {"handle", kArray},
                                 {"name", "Array_0000"},
                                 {"state", 1},
                                 {"members", {"d1", "d2"}}}}),
                   json::array({volume}), faults);
}

// The request of a journal line with every field, for exact comparison.
json request(std::uint32_t objectHandle, const json& members, std::uint32_t memberCount,
             const std::string& name, std::uint32_t stripSize, std::uint32_t raidLevel,
             std::uint32_t sizeMb, std::uint32_t checkFlags, std::uint32_t policy,
             std::uint32_t master) {
    // The size field is 60 in every volume request. `members` is the table of handles as the
    // journal shows it, not the value that the request itself holds.
    return {{"size", 60},
            {"objectHandle", objectHandle},
            {"memberHandles", members},
            {"memberCount", memberCount},
            {"volumeName", name},
            {"stripSize", stripSize},
            {"raidLevel", raidLevel},
            {"volumeSizeMb", sizeMb},
            {"checkFlags", checkFlags},
            {"updatePolicy", policy},
            {"masterHandle", master}};
}

// Compares the whole request, so an unexpected field value fails too; expectHolds is the looser
// form. at() throws when a key is absent.
void expectLine(const json& line, const std::string& action, std::uint32_t code,
                std::uint32_t handle, const json& req) {
    EXPECT_EQ(line.at("action"), action);
    EXPECT_EQ(line.at("code"), code);
    EXPECT_EQ(line.at("handle"), handle);
    EXPECT_EQ(line.at("request"), req) << line.dump();
}

// The wizard record as loadVolume leaves it for the modify wizard.
void loadModify(const std::string& name, int policy, bool swap) {
    // Works on the current record through the static accessor, so a WizardScope must be alive.
    // masterHandle is left alone, which is why the modify requests expect master 0.
    WizardData& d = WizardScope::data();
    d.volumeHandle = kVolume;
    d.volumeSizeMb = 476940;
    d.memberHandles[0] = kMaster;
    d.memberHandles[1] = kRecovery;
    // Two here, but 200 in chooseDrives; the requests carry whichever count the record holds.
    d.memberCount = 2;
    d.updatePolicy = policy;
    d.swapRequested = swap ? 1 : 0;
    WizardScope::setName(name);
}

TEST(MakeVolumeRequest, CarriesTheWizardRecord) {
    TempMachine m(volumeMachine(5, "Tando", 2));
    WizardScope wizard;
    WizardData& d = wizard.data();
    d.memberHandles[0] = kMaster;
    d.memberHandles[1] = kRecovery;
    d.memberCount = 200;
    d.volumeSizeMb = 476940;
    d.updatePolicy = 1;
    d.masterHandle = kMaster;
    WizardScope::setName("Recovery_0001");
    const VolumeRequest r = makeVolumeRequest(d);
    namespace R = vexa::layout::volumeRequest;
    EXPECT_EQ(r.get(R::size), 60u);
    EXPECT_EQ(r.get(R::objectHandle), 0u);
    // The request holds a value standing for the record's table, not the handles. Sharing the same
    // table again must give the same value.
    EXPECT_EQ(r.get(R::memberHandles), Vexa::shareTable(d.memberHandles, 50));
    // Without this the line above would also pass if both sides were 0.
    EXPECT_NE(r.get(R::memberHandles), 0u);
    EXPECT_EQ(r.get(R::memberCount), 200u);
    EXPECT_EQ(r.volumeName(), "Recovery_0001");
    // This test sets neither strip size nor level, so 32 and 5 do not come from the assignments
    // above.
    EXPECT_EQ(r.get(R::stripSize), 32u);
    EXPECT_EQ(r.get(R::raidLevel), 5u);
    EXPECT_EQ(r.get(R::volumeSizeMb), 476940u);
    EXPECT_EQ(r.get(R::checkFlags), 0u);
    EXPECT_EQ(r.get(R::updatePolicy), 1u);
    EXPECT_EQ(r.get(R::masterHandle), kMaster);
}

// --- the submit sequences run on Finish ------------------------------------------------------

void chooseDrives(std::int32_t policy, const std::string& name) {
    // Fills the record as after choosing drives, with v0 as the volume. Create cases have to set
    // volumeHandle back to 0 afterwards.
    WizardData& d = WizardScope::data();
    d.volumeHandle = kVolume;
    d.volumeSizeMb = 476940;
    // Clears the full table first, so that exactly two handles are non-zero and the journal's
    // table can be compared as a whole.
    std::fill(std::begin(d.memberHandles), std::end(d.memberHandles), 0u);
    d.memberHandles[0] = kMaster;
    d.memberHandles[1] = kRecovery;
    d.memberCount = 200;
    d.masterHandle = kMaster;
    d.updatePolicy = policy;
    WizardScope::setName(name);
}

json freeDrivesMachine(const json& faults = json::object()) {
    return machine(ports(), drives(), json::array(), json::array(), faults);
}

// `line` holds every key of `expected` with its value; nested objects are compared key by key.
void expectHolds(const json& line, const json& expected, const std::string& where) {
    for (const auto& [key, value] : expected.items()) {
        // ASSERT returns from this call only, so the caller goes on with its next key. It also
        // requires the function to return void.
        ASSERT_TRUE(line.contains(key)) << where << ": no " << key << " in " << line.dump();
        if (value.is_object() && line.at(key).is_object())
            expectHolds(line.at(key), value, where + "." + key);
        else
            EXPECT_EQ(line.at(key), value) << where << "." << key << " in " << line.dump();
    }
}

// Gives all four keys; a null `req` stands for an action that has no request, such as the swap.
json line(const std::string& action, std::uint32_t code, std::uint32_t handle, const json& req) {
    return {{"action", action}, {"code", code}, {"handle", handle}, {"request", req}};
}
// For steps where only the fact that they were sent matters, such as one that fails.
json action(const std::string& name) {
    return {{"action", name}};
}

enum class Submit { Modification, ConversionToRaid1, Create };

// One row of the table: a machine, a way to fill the record, the sequence to run and what must be
// left behind.
struct SubmitCase {
    const char* behaviour;
    json machine;
    std::int32_t mode;
    std::function<void(WizardData&)> setUp;
    Submit submit;
    // Only success or failure is compared, not the exact error code.
    bool succeeds;
    std::vector<json> journal; // one entry a journal line, with the keys it must hold
    // Gets the machine as read back after the sequence, and the record. May be null when the
    // journal says enough.
    std::function<void(const json& machineAfter, const WizardData& record)> after;
};

void PrintTo(const SubmitCase& c, std::ostream* out) {
    *out << rw::test::paramName(c.behaviour);
}

std::vector<SubmitCase> submitCases() {
    // Makes the named action fail with code 5. The failed action still leaves a journal line,
    // whereas a failed read, as in volumeUnreadable, leaves none.
    const json swapFails = {{"actionFails", {{"SwapMasterAndRecovery", 5}}}};
    const json switchFails = {{"actionFails", {{"SwitchUpdatePolicy", 5}}}};
    const json modifyFails = {{"actionFails", {{"ModifyVolume", 5}}}};
    const json volumeUnreadable = {{"readFails", {"v0"}}};
    auto modify = [](const std::string& name, int policy, bool swap) {
        // Copies its captures, because the returned function runs long after `name` and the other
        // parameters are gone. The record argument is unused, since loadModify reaches the same
        // record itself.
        return [=](WizardData&) { loadModify(name, policy, swap); };
    };
    auto choose = [](int policy, const std::string& name) {
        return [=](WizardData&) { chooseDrives(policy, name); };
    };
    // A rename is sent with an empty member table and a conversion with both handles, so these two
    // tables tell the steps apart in the journal.
    const json noMembers = memberTable({});
    const json bothMembers = memberTable({kMaster, kRecovery});
    // In the lines of the swap and the policy switch the volume's handle stands in "handle" with
    // no request. A rename has 0 there and the volume in the request's objectHandle. The
    // conversion to RAID 1 fills both places.
    return {
        // Modify: swap, then policy, then rename, each only when asked for.
        {"ModifyRenameOnly",
         volumeMachine(5, "Tando", 2),
         kModeModify,
         modify("Tando2", 2, false),
         Submit::Modification,
         true,
         {line("ModifyVolume", 8196, 0,
               request(kVolume, noMembers, 2, "Tando2", 32, 5, 476940, 0, 2, 0))},
         [](const json& after, const WizardData& d) {
             // The rename clears the member table in the wizard record itself, because the request
             // shares that table instead of holding a copy.
             for (VexaHandle h : d.memberHandles)
                 EXPECT_EQ(h, 0u);
             // The count is not cleared with the table, and the rename request carries it as well.
             EXPECT_EQ(d.memberCount, 2u);
             EXPECT_EQ(after["volumes"][0]["name"], "Tando2");
         }},
        {"ModifySwapPolicyAndRenameInOrder",
         volumeMachine(5, "Tando", 2),
         kModeModify,
         modify("Tando2", 1, true),
         Submit::Modification,
         true,
         {line("SwapMasterAndRecovery", 8205, kVolume, nullptr),
          line("SwitchUpdatePolicy", 8206, kVolume, nullptr),
          line("ModifyVolume", 8196, 0,
               request(kVolume, noMembers, 2, "Tando2", 32, 5, 476940, 0, 1, 0))},
         [](const json& after, const WizardData&) {
             // The swap turned d1, the master at the start, into the recovery drive.
             EXPECT_EQ(after["volumes"][0]["master"], "d2");
             EXPECT_EQ(after["volumes"][0]["updatePolicy"], 1);
             EXPECT_EQ(after["volumes"][0]["name"], "Tando2");
         }},
        {"ModifyNothingChangedSendsNothing",
         volumeMachine(5, "Tando", 2),
         kModeModify,
         modify("Tando", 2, false),
         Submit::Modification,
         true,
         {},
         [](const json&, const WizardData& d) { EXPECT_EQ(d.memberHandles[0], kMaster); }},
        {"ModifyAFailedSwapEndsTheSequence",
         volumeMachine(5, "Tando", 2, swapFails),
         kModeModify,
         modify("Tando2", 1, true),
         Submit::Modification,
         false,
         {action("SwapMasterAndRecovery")},
         [](const json& after, const WizardData&) {
             // The record asked for policy 1 and the name "Tando2"; both old values remain, as the
             // sequence ended at the swap.
             EXPECT_EQ(after["volumes"][0]["updatePolicy"], 2);
             EXPECT_EQ(after["volumes"][0]["name"], "Tando");
         }},
        {"ModifyAFailedPolicySwitchSendsNoRename",
         volumeMachine(5, "Tando", 2, switchFails),
         kModeModify,
         modify("Tando2", 1, true),
         Submit::Modification,
         false,
         {action("SwapMasterAndRecovery"), action("SwitchUpdatePolicy")},
         [](const json& after, const WizardData& d) {
             EXPECT_EQ(after["volumes"][0]["master"], "d2"); // the swap stays done
             // The table is still filled because the rename, the step that clears it, was not
             // reached.
             EXPECT_EQ(d.memberHandles[0], kMaster);
         }},
        {"ModifyUnreadableVolumeSendsNothing",
         volumeMachine(5, "Tando", 2, volumeUnreadable),
         kModeModify,
         modify("Tando2", 1, true),
         Submit::Modification,
         false,
         {},
         nullptr},

        // RAID 1 to recovery volume: the conversion, then the rename when the name changed.
        {"ToRecoveryWithANewNameConvertsThenRenames",
         volumeMachine(1, "Mirror", 2),
         kModeConvertRaid1,
         choose(1, "Tando"),
         Submit::Modification,
         true,
         {line("ModifyVolume", 8196, 0,
               request(kVolume, bothMembers, 200, "Tando", 32, 5, 476940, 0, 1, kMaster)),
          line("ModifyVolume", 8196, 0,
               request(kVolume, noMembers, 200, "Tando", 32, 5, 476940, 0, 1, kMaster))},
         [](const json& after, const WizardData&) {
             // The first request changes the level and the second has the empty member table of a
             // rename. Count 200, policy 1 and the master are the same in both.
             EXPECT_EQ(after["volumes"][0]["raidLevel"], 5);
             EXPECT_EQ(after["volumes"][0]["name"], "Tando");
         }},
        {"ToRecoveryAFailedConversionIsNotFollowedByTheRename",
         volumeMachine(1, "Mirror", 2, modifyFails),
         kModeConvertRaid1,
         choose(1, "Tando"),
         Submit::Modification,
         false,
         {action("ModifyVolume")},
         [](const json&, const WizardData& d) { EXPECT_EQ(d.memberHandles[1], kRecovery); }},
        // No SwitchUpdatePolicy for a RAID 1 volume, no rename.
        {"ToRecoverySameNameSendsOnlyTheConversion",
         volumeMachine(1, "Mirror", 1),
         kModeConvertRaid1,
         choose(2, "Mirror"),
         Submit::Modification,
         true,
         {{{"action", "ModifyVolume"}, {"request", {{"raidLevel", 5}}}}},
         nullptr},

        // Recovery volume to RAID 1: the conversion with the volume's handle, then the rename.
        {"ToRaid1NameUnchangedSendsOneModifyWithTheVolumeHandle",
         volumeMachine(5, "Tando", 1),
         kModeToRaid1,
         [](WizardData& d) {
             // The record holds policy 0 and, from the next line, a master. The expected request
             // nevertheless carries policy 2 and master 0, so the conversion replaces both values.
             loadModify("Tando", 0, false);
             d.masterHandle = kMaster;
         },
         Submit::ConversionToRaid1,
         true,
         {line("ModifyVolume", 8196, kVolume,
               request(kVolume, bothMembers, 2, "Tando", 32, 1, 476940, 0, 2, 0))},
         [](const json& after, const WizardData&) {
             // The volume was level 5 before.
             EXPECT_EQ(after["volumes"][0]["raidLevel"], 1);
         }},
        {"ToRaid1NewNameRenamesAfterTheConversion",
         volumeMachine(5, "Tando", 1),
         kModeToRaid1,
         modify("Mirror", 0, false),
         Submit::ConversionToRaid1,
         true,
         {line("ModifyVolume", 8196, kVolume,
               request(kVolume, bothMembers, 2, "Mirror", 32, 1, 476940, 0, 2, 0)),
          line("ModifyVolume", 8196, 0,
               request(kVolume, noMembers, 2, "Mirror", 32, 1, 476940, 0, 2, 0))},
         [](const json& after, const WizardData&) {
             // The conversion already carries the new name, yet a rename follows it, with the
             // member table empty and the line's handle 0.
             EXPECT_EQ(after["volumes"][0]["name"], "Mirror");
         }},
        {"ToRaid1AFailedConversionSendsNoRename",
         volumeMachine(5, "Tando", 1, modifyFails),
         kModeToRaid1,
         modify("Mirror", 0, false),
         Submit::ConversionToRaid1,
         false,
         {action("ModifyVolume")},
         nullptr},
        {"ToRaid1AnUnreadableVolumeSendsNothing",
         volumeMachine(5, "Tando", 1, volumeUnreadable),
         kModeToRaid1,
         modify("Mirror", 0, false),
         Submit::ConversionToRaid1,
         false,
         {},
         nullptr},

        // Create: one CreateVolume; the master's handle as object handle only when it holds a
        // partition that is kept.
        {"CreateMasterWithoutPartitionSendsNoObjectHandle",
         freeDrivesMachine(),
         kModeCreate,
         [](WizardData& d) {
             chooseDrives(2, "Recovery_0001");
             // Undoes the handle that chooseDrives has just set, so the order of these two lines
             // matters.
             d.volumeHandle = 0;
             d.volumeSizeMb = 476940;
             // With 0 the request's objectHandle stays 0, although masterHandle still names the
             // drive.
             d.masterHasPartition = 0;
         },
         Submit::Create,
         true,
         {line("CreateVolume", 8195, 0,
               request(0, bothMembers, 200, "Recovery_0001", 32, 5, 476940, 0, 2, kMaster))},
         [](const json& after, const WizardData&) { EXPECT_EQ(after["volumes"].size(), 1u); }},
        {"CreateMasterWithPartitionIsKept",
         freeDrivesMachine(),
         kModeCreate,
         [](WizardData& d) {
             chooseDrives(1, "Recovery_0001");
             d.volumeHandle = 0;
             // With 1 the master's handle 1001 appears twice in the request, as objectHandle and
             // as masterHandle.
             d.masterHasPartition = 1;
         },
         Submit::Create,
         true,
         {{{"action", "CreateVolume"},
           {"request", {{"objectHandle", kMaster}, {"masterHandle", kMaster}}}}},
         nullptr},
    };
}

class SubmitSequence : public ::testing::TestWithParam<SubmitCase> {};

// Runs one table row: machine, record, request, sequence, then journal and state.
TEST_P(SubmitSequence, SendsItsRequestsInOrderAndStopsAtTheFirstFailure) {
    const SubmitCase& c = GetParam();
    TempMachine m(c.machine);
    WizardScope wizard(c.mode);
    c.setUp(wizard.data());
    // Has to come after setUp, since the request takes its values from the record.
    VolumeRequest r = makeVolumeRequest(wizard.data());
    _Error result = 0;
    switch (c.submit) {
    case Submit::Modification:
        result = submitModification(wizard.data(), r);
        break;
    case Submit::ConversionToRaid1:
        result = submitConversionToRaid1(wizard.data(), r);
        break;
    case Submit::Create:
        result = submitCreate(wizard.data(), r);
        break;
    }
    // Compares two booleans, so the real code is printed to help with a failure.
    EXPECT_EQ(result == 0, c.succeeds) << result;
    const std::vector<json> lines = m.journal();
    // Catches a request sent after a failure, and keeps the loop below from indexing past the
    // shorter list.
    ASSERT_EQ(lines.size(), c.journal.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        expectHolds(lines[i], c.journal[i], "line " + std::to_string(i));
    // Calling an empty std::function would throw, and several rows pass nullptr.
    if (c.after)
        c.after(m.read(), wizard.data());
}

INSTANTIATE_TEST_SUITE_P(Finish, SubmitSequence, ::testing::ValuesIn(submitCases()),
                         [](const auto& p) { return std::string(p.param.behaviour); });

TEST(Create, AfterAFailedSizeQueryCarriesSizeZero) {
    // Only the size query fails; CreateVolume on the same machine still works.
    TempMachine m(freeDrivesMachine({{"actionFails", {{"QuerySize", 5}}}}));
    WizardScope wizard;
    chooseDrives(2, "Recovery_0001");
    wizard.data().volumeHandle = 0;
    wizard.data().volumeSizeMb = 0;
    std::uint32_t size = wizard.data().volumeSizeMb;
    EXPECT_NE(queryVolumeSize(wizard.data(), size), 0);
    // The failed query leaves the caller's 0 in place.
    EXPECT_EQ(size, 0u);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    // A size of 0 does not hold the creation back: the request is sent and succeeds.
    EXPECT_EQ(submitCreate(wizard.data(), r), 0);
    const auto lines = m.journal();
    // The failed query counts as a line too, ahead of the creation.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["action"], "QuerySize");
    expectLine(lines[1], "CreateVolume", 8195, 0,
               request(0, memberTable({kMaster, kRecovery}), 200, "Recovery_0001", 32, 5, 0, 0, 2,
                       kMaster));
}

// --- the name, size and drive number queries
// ------------------------------------------------------------------------

TEST(CheckVolumeName, SendsOnlyTheNameAndTheFlag) {
    // The volume's name, "Tando", is what makes the third check below a duplicate.
    TempMachine m(volumeMachine(5, "Tando", 2));
    EXPECT_EQ(checkVolumeName("Recovery_0001"), 0);
    EXPECT_NE(checkVolumeName("bad name!"), 0);
    EXPECT_NE(checkVolumeName("Tando"), 0); // taken
    EXPECT_NE(checkVolumeName(""), 0);
    const auto lines = m.journal();
    // All four names were sent, the empty one included, so this function does not judge them
    // before the driver does.
    ASSERT_EQ(lines.size(), 4u);
    // Apart from the fixed size, only the name and checkFlags 4 are filled; even the member count
    // is 0.
    expectLine(lines[0], "CheckName", 8195, 0,
               request(0, memberTable({}), 0, "Recovery_0001", 0, 0, 0, 4, 0, 0));
    // "result" tells whether the driver accepted the name, while "code" identifies the request and
    // is 8195 here.
    EXPECT_EQ(lines[0]["result"], 0);
    EXPECT_NE(lines[1]["result"], 0);
    EXPECT_EQ(lines[3]["request"]["volumeName"], "");
}

// The limit here is room in the request, not the name rule: nineteen bytes plus the NUL fill
// twenty and are sent, although the page checks stop at sixteen.
TEST(CheckVolumeName, ANameThatDoesNotFitIsRefusedUnsent) {
    TempMachine m(volumeMachine(5, "Tando", 2));
    EXPECT_NE(checkVolumeName("ABCDEFGHIJKLMNOPQRST"), 0); // 20 bytes: no room for the NUL
    EXPECT_TRUE(m.journal().empty());
    EXPECT_NE(checkVolumeName("ABCDEFGHIJKLMNOPQRS"), 0); // 19 bytes: sent, refused by the driver
    EXPECT_EQ(m.journal().size(), 1u);
}

TEST(QueryVolumeSize, AnswersTheSmallerCapacity) {
    TempMachine m(freeDrivesMachine());
    WizardScope wizard;
    chooseDrives(2, "Recovery_0001");
    // Starts at a value that no drive has, so the comparison below proves it was overwritten.
    std::uint32_t size = 7;
    EXPECT_EQ(queryVolumeSize(wizard.data(), size), 0);
    // The smaller of 500000 (d1) and 476940 (d2).
    EXPECT_EQ(size, 476940u);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u);
    // Name, policy and master are empty or 0 here even though chooseDrives put values for them in
    // the record, so the query sends a reduced request.
    expectLine(lines[0], "QuerySize", 8195, 0,
               request(0, memberTable({kMaster, kRecovery}), 200, "", 0, 5, 476940, 0x20, 0, 0));
}

TEST(QueryDriveNumber, AnswersOrKeepsTheNumber) {
    {
        // The inner scope destroys this machine before the next one, with its fault, is set up.
        TempMachine m(freeDrivesMachine());
        std::uint32_t number = 99;
        EXPECT_EQ(queryDriveNumber(kMaster, number), 0);
        // 3 is the driveNumber given to d1 in drives().
        EXPECT_EQ(number, 3u);
        EXPECT_EQ(queryDriveNumber(1003, number), 0);
        EXPECT_EQ(number, 2u); // its index in the machine's disks
        const auto lines = m.journal();
        ASSERT_EQ(lines.size(), 2u);
        // This query has a request of its own, of size 8, and the journal shows it with the answer
        // filled in.
        expectLine(lines[0], "QueryDriveNumber", 4105, kMaster,
                   json{{"size", 8}, {"driveNumber", 3}});
    }
    {
        TempMachine m(freeDrivesMachine({{"actionFails", {{"QueryDriveNumber", 5}}}}));
        std::uint32_t number = 99;
        EXPECT_NE(queryDriveNumber(kMaster, number), 0);
        // After a failure the caller's number is unchanged, so callers can preset a fallback.
        EXPECT_EQ(number, 99u);
    }
}

TEST(DevicePath, FitsTwentyCharactersOrIsNone) {
    EXPECT_EQ(devicePathOf(0), std::optional<std::string>("\\\\.\\PHYSICALDRIVE0"));
    EXPECT_EQ(devicePathOf(999), std::optional<std::string>("\\\\.\\PHYSICALDRIVE999"));
    // The prefix has 17 characters, 4 for the slashes and dot and 13 for PHYSICALDRIVE, which
    // leaves room for three digits.
    EXPECT_EQ(devicePathOf(999)->size(), 20u);
    // A fourth digit would make 21 characters; the result is then empty rather than a shortened
    // path to another drive.
    EXPECT_EQ(devicePathOf(1000), std::nullopt);
    EXPECT_EQ(devicePathOf(4294967295u), std::nullopt);
}

} // namespace
} // namespace rw::test
