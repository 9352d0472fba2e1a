// The submit sequences and the three queries, read back from the driver's journal.
#include "storage/volumeActions.h"

#include "support/PageFixtures.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

constexpr std::uint32_t kMaster = 1001, kRecovery = 1002, kArray = 2001, kVolume = 3001;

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

void expectLine(const json& line, const std::string& action, std::uint32_t code,
                std::uint32_t handle, const json& req) {
    EXPECT_EQ(line.at("action"), action);
    EXPECT_EQ(line.at("code"), code);
    EXPECT_EQ(line.at("handle"), handle);
    EXPECT_EQ(line.at("request"), req) << line.dump();
}

// The wizard record as loadVolume leaves it for the modify wizard.
void loadModify(const std::string& name, int policy, bool swap) {
    WizardData& d = WizardScope::data();
    d.volumeHandle = kVolume;
    d.volumeSizeMb = 476940;
    d.memberHandles[0] = kMaster;
    d.memberHandles[1] = kRecovery;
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
    EXPECT_EQ(r.get(R::memberHandles), Vexa::shareTable(d.memberHandles, 50));
    EXPECT_NE(r.get(R::memberHandles), 0u);
    EXPECT_EQ(r.get(R::memberCount), 200u);
    EXPECT_EQ(r.volumeName(), "Recovery_0001");
    EXPECT_EQ(r.get(R::stripSize), 32u);
    EXPECT_EQ(r.get(R::raidLevel), 5u);
    EXPECT_EQ(r.get(R::volumeSizeMb), 476940u);
    EXPECT_EQ(r.get(R::checkFlags), 0u);
    EXPECT_EQ(r.get(R::updatePolicy), 1u);
    EXPECT_EQ(r.get(R::masterHandle), kMaster);
}

// --- sequence B: modify ---------------------------------------------------------------------

TEST(Modify, RenameOnly) {
    TempMachine m(volumeMachine(5, "Tando", 2));
    WizardScope wizard(kModeModify);
    loadModify("Tando2", 2, false);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitModification(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u);
    expectLine(lines[0], "ModifyVolume", 8196, 0,
               request(kVolume, memberTable({}), 2, "Tando2", 32, 5, 476940, 0, 2, 0));
    for (VexaHandle h : wizard.data().memberHandles)
        EXPECT_EQ(h, 0u);
    EXPECT_EQ(wizard.data().memberCount, 2u);
    EXPECT_EQ(m.read()["volumes"][0]["name"], "Tando2");
}

TEST(Modify, SwapPolicyAndRenameInOrder) {
    TempMachine m(volumeMachine(5, "Tando", 2));
    WizardScope wizard(kModeModify);
    loadModify("Tando2", 1, true);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitModification(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 3u);
    expectLine(lines[0], "SwapMasterAndRecovery", 8205, kVolume, nullptr);
    expectLine(lines[1], "SwitchUpdatePolicy", 8206, kVolume, nullptr);
    expectLine(lines[2], "ModifyVolume", 8196, 0,
               request(kVolume, memberTable({}), 2, "Tando2", 32, 5, 476940, 0, 1, 0));
    const json after = m.read();
    EXPECT_EQ(after["volumes"][0]["master"], "d2");
    EXPECT_EQ(after["volumes"][0]["updatePolicy"], 1);
    EXPECT_EQ(after["volumes"][0]["name"], "Tando2");
}

TEST(Modify, NothingChangedSendsNothing) {
    TempMachine m(volumeMachine(5, "Tando", 2));
    WizardScope wizard(kModeModify);
    loadModify("Tando", 2, false);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitModification(wizard.data(), r), 0);
    EXPECT_TRUE(m.journal().empty());
    EXPECT_EQ(wizard.data().memberHandles[0], kMaster);
}

TEST(Modify, AFailedSwapEndsTheSequence) {
    TempMachine m(volumeMachine(5, "Tando", 2, {{"actionFails", {{"SwapMasterAndRecovery", 5}}}}));
    WizardScope wizard(kModeModify);
    loadModify("Tando2", 1, true);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_NE(submitModification(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["action"], "SwapMasterAndRecovery");
    const json after = m.read();
    EXPECT_EQ(after["volumes"][0]["updatePolicy"], 2);
    EXPECT_EQ(after["volumes"][0]["name"], "Tando");
}

TEST(Modify, AFailedPolicySwitchSendsNoRename) {
    TempMachine m(volumeMachine(5, "Tando", 2, {{"actionFails", {{"SwitchUpdatePolicy", 5}}}}));
    WizardScope wizard(kModeModify);
    loadModify("Tando2", 1, true);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_NE(submitModification(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["action"], "SwapMasterAndRecovery");
    EXPECT_EQ(lines[1]["action"], "SwitchUpdatePolicy");
    EXPECT_EQ(m.read()["volumes"][0]["master"], "d2"); // the swap stays done
    EXPECT_EQ(wizard.data().memberHandles[0], kMaster);
}

TEST(Modify, UnreadableVolumeSendsNothing) {
    TempMachine m(volumeMachine(5, "Tando", 2, {{"readFails", {"v0"}}}));
    WizardScope wizard(kModeModify);
    loadModify("Tando2", 1, true);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_NE(submitModification(wizard.data(), r), 0);
    EXPECT_TRUE(m.journal().empty());
}

// --- sequence B: convert RAID 1 to recovery --------------------------------------------------

void chooseDrives(std::int32_t policy, const std::string& name) {
    WizardData& d = WizardScope::data();
    d.volumeHandle = kVolume;
    d.volumeSizeMb = 476940;
    std::fill(std::begin(d.memberHandles), std::end(d.memberHandles), 0u);
    d.memberHandles[0] = kMaster;
    d.memberHandles[1] = kRecovery;
    d.memberCount = 200;
    d.masterHandle = kMaster;
    d.updatePolicy = policy;
    WizardScope::setName(name);
}

TEST(ConvertToRecovery, WithANewNameConvertsThenRenames) {
    TempMachine m(volumeMachine(1, "Mirror", 2));
    WizardScope wizard(kModeConvertRaid1);
    chooseDrives(1, "Tando");
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitModification(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 2u);
    expectLine(lines[0], "ModifyVolume", 8196, 0,
               request(kVolume, memberTable({kMaster, kRecovery}), 200, "Tando", 32, 5, 476940, 0,
                       1, kMaster));
    expectLine(lines[1], "ModifyVolume", 8196, 0,
               request(kVolume, memberTable({}), 200, "Tando", 32, 5, 476940, 0, 1, kMaster));
    const json after = m.read();
    EXPECT_EQ(after["volumes"][0]["raidLevel"], 5);
    EXPECT_EQ(after["volumes"][0]["name"], "Tando");
}

TEST(ConvertToRecovery, AFailedConversionIsNotFollowedByTheRename) {
    TempMachine m(volumeMachine(1, "Mirror", 2, {{"actionFails", {{"ModifyVolume", 5}}}}));
    WizardScope wizard(kModeConvertRaid1);
    chooseDrives(1, "Tando");
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_NE(submitModification(wizard.data(), r), 0);
    ASSERT_EQ(m.journal().size(), 1u);
    EXPECT_EQ(wizard.data().memberHandles[1], kRecovery);
}

TEST(ConvertToRecovery, SameNameNoPolicySwitch) {
    TempMachine m(volumeMachine(1, "Mirror", 1));
    WizardScope wizard(kModeConvertRaid1);
    chooseDrives(2, "Mirror");
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitModification(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u); // no SwitchUpdatePolicy for a RAID 1 volume, no rename
    EXPECT_EQ(lines[0]["action"], "ModifyVolume");
    EXPECT_EQ(lines[0]["request"]["raidLevel"], 5);
}

// --- sequence C: convert to RAID 1 -----------------------------------------------------------

TEST(ConvertToRaid1, NameUnchangedSendsOneModifyWithTheVolumeHandle) {
    TempMachine m(volumeMachine(5, "Tando", 1));
    WizardScope wizard(kModeToRaid1);
    loadModify("Tando", 0, false);
    wizard.data().masterHandle = kMaster;
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitConversionToRaid1(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u);
    expectLine(
        lines[0], "ModifyVolume", 8196, kVolume,
        request(kVolume, memberTable({kMaster, kRecovery}), 2, "Tando", 32, 1, 476940, 0, 2, 0));
    EXPECT_EQ(m.read()["volumes"][0]["raidLevel"], 1);
}

TEST(ConvertToRaid1, NewNameRenamesAfterTheConversion) {
    TempMachine m(volumeMachine(5, "Tando", 1));
    WizardScope wizard(kModeToRaid1);
    loadModify("Mirror", 0, false);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitConversionToRaid1(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 2u);
    expectLine(
        lines[0], "ModifyVolume", 8196, kVolume,
        request(kVolume, memberTable({kMaster, kRecovery}), 2, "Mirror", 32, 1, 476940, 0, 2, 0));
    expectLine(lines[1], "ModifyVolume", 8196, 0,
               request(kVolume, memberTable({}), 2, "Mirror", 32, 1, 476940, 0, 2, 0));
    EXPECT_EQ(m.read()["volumes"][0]["name"], "Mirror");
}

TEST(ConvertToRaid1, FailuresSendNoRename) {
    {
        TempMachine m(volumeMachine(5, "Tando", 1, {{"actionFails", {{"ModifyVolume", 5}}}}));
        WizardScope wizard(kModeToRaid1);
        loadModify("Mirror", 0, false);
        VolumeRequest r = makeVolumeRequest(wizard.data());
        EXPECT_NE(submitConversionToRaid1(wizard.data(), r), 0);
        EXPECT_EQ(m.journal().size(), 1u);
    }
    {
        TempMachine m(volumeMachine(5, "Tando", 1, {{"readFails", {"v0"}}}));
        WizardScope wizard(kModeToRaid1);
        loadModify("Mirror", 0, false);
        VolumeRequest r = makeVolumeRequest(wizard.data());
        EXPECT_NE(submitConversionToRaid1(wizard.data(), r), 0);
        EXPECT_TRUE(m.journal().empty());
    }
}

// --- sequence A: create ---------------------------------------------------------------------

json freeDrivesMachine(const json& faults = json::object()) {
    return machine(ports(), drives(), json::array(), json::array(), faults);
}

TEST(Create, MasterWithoutPartitionSendsNoObjectHandle) {
    TempMachine m(freeDrivesMachine());
    WizardScope wizard;
    chooseDrives(2, "Recovery_0001");
    wizard.data().volumeHandle = 0;
    wizard.data().volumeSizeMb = 476940;
    wizard.data().masterHasPartition = 0;
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitCreate(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u);
    expectLine(lines[0], "CreateVolume", 8195, 0,
               request(0, memberTable({kMaster, kRecovery}), 200, "Recovery_0001", 32, 5, 476940, 0,
                       2, kMaster));
    EXPECT_EQ(m.read()["volumes"].size(), 1u);
}

TEST(Create, MasterWithPartitionIsKept) {
    TempMachine m(freeDrivesMachine());
    WizardScope wizard;
    chooseDrives(1, "Recovery_0001");
    wizard.data().volumeHandle = 0;
    wizard.data().masterHasPartition = 1;
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitCreate(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["request"]["objectHandle"], kMaster);
    EXPECT_EQ(lines[0]["request"]["masterHandle"], kMaster);
}

TEST(Create, AfterAFailedSizeQueryCarriesSizeZero) {
    TempMachine m(freeDrivesMachine({{"actionFails", {{"QuerySize", 5}}}}));
    WizardScope wizard;
    chooseDrives(2, "Recovery_0001");
    wizard.data().volumeHandle = 0;
    wizard.data().volumeSizeMb = 0;
    std::uint32_t size = wizard.data().volumeSizeMb;
    EXPECT_NE(queryVolumeSize(wizard.data(), size), 0);
    EXPECT_EQ(size, 0u);
    VolumeRequest r = makeVolumeRequest(wizard.data());
    EXPECT_EQ(submitCreate(wizard.data(), r), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["action"], "QuerySize");
    expectLine(lines[1], "CreateVolume", 8195, 0,
               request(0, memberTable({kMaster, kRecovery}), 200, "Recovery_0001", 32, 5, 0, 0, 2,
                       kMaster));
}

// --- queries D, E, F ------------------------------------------------------------------------

TEST(CheckVolumeName, SendsOnlyTheNameAndTheFlag) {
    TempMachine m(volumeMachine(5, "Tando", 2));
    EXPECT_EQ(checkVolumeName("Recovery_0001"), 0);
    EXPECT_NE(checkVolumeName("bad name!"), 0);
    EXPECT_NE(checkVolumeName("Tando"), 0); // taken
    EXPECT_NE(checkVolumeName(""), 0);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 4u);
    expectLine(lines[0], "CheckName", 8195, 0,
               request(0, memberTable({}), 0, "Recovery_0001", 0, 0, 0, 4, 0, 0));
    EXPECT_EQ(lines[0]["result"], 0);
    EXPECT_NE(lines[1]["result"], 0);
    EXPECT_EQ(lines[3]["request"]["volumeName"], "");
}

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
    std::uint32_t size = 7;
    EXPECT_EQ(queryVolumeSize(wizard.data(), size), 0);
    EXPECT_EQ(size, 476940u);
    const auto lines = m.journal();
    ASSERT_EQ(lines.size(), 1u);
    expectLine(lines[0], "QuerySize", 8195, 0,
               request(0, memberTable({kMaster, kRecovery}), 200, "", 0, 5, 476940, 0x20, 0, 0));
}

TEST(QueryDriveNumber, AnswersOrKeepsTheNumber) {
    {
        TempMachine m(freeDrivesMachine());
        std::uint32_t number = 99;
        EXPECT_EQ(queryDriveNumber(kMaster, number), 0);
        EXPECT_EQ(number, 3u);
        EXPECT_EQ(queryDriveNumber(1003, number), 0);
        EXPECT_EQ(number, 2u); // its index in the machine's disks
        const auto lines = m.journal();
        ASSERT_EQ(lines.size(), 2u);
        expectLine(lines[0], "QueryDriveNumber", 4105, kMaster,
                   json{{"size", 8}, {"driveNumber", 3}});
    }
    {
        TempMachine m(freeDrivesMachine({{"actionFails", {{"QueryDriveNumber", 5}}}}));
        std::uint32_t number = 99;
        EXPECT_NE(queryDriveNumber(kMaster, number), 0);
        EXPECT_EQ(number, 99u);
    }
}

TEST(DevicePath, FitsTwentyCharactersOrIsNone) {
    EXPECT_EQ(devicePathOf(0), std::optional<std::string>("\\\\.\\PHYSICALDRIVE0"));
    EXPECT_EQ(devicePathOf(999), std::optional<std::string>("\\\\.\\PHYSICALDRIVE999"));
    EXPECT_EQ(devicePathOf(999)->size(), 20u);
    EXPECT_EQ(devicePathOf(1000), std::nullopt);
    EXPECT_EQ(devicePathOf(4294967295u), std::nullopt);
}

} // namespace
} // namespace rw::test
