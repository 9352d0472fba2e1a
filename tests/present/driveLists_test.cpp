// The drive inventory as the user sees it: the create wizard's availability check and its
// refusal, and the master and recovery drive lists with their default drive.
#include "present/driveLists.h"
#include "support/ParamName.h"

#include "resources/resourceIds.h"
#include "support/PageFixtures.h"

#include <gtest/gtest.h>
#include <ostream>

namespace rw::test {
namespace {

namespace text = ids::text;

// The ports most cases share. Drives on `pi` count as internal and drives on `pe` as external, a
// difference that matters to the default selection but not to the availability check.
json twoPorts() {
    return json::array({port("pi", 501), port("pe", 502, true)});
}

// --- canCreateRecoveryVolume ---------------------------------------------------------------

struct AvailabilityCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    json disks;
    // Read errors to simulate: `readFails` lists the ids of drives or ports, `listFails` the kinds
    // whose listing fails, and `systemReadFails` is a flag for the system record.
    json faults;
    // The limit on volumes given by the system record; 0 refuses even when there are enough
    // drives.
    std::uint32_t maxVolumes;
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const AvailabilityCase& c, std::ostream* out) {
    *out << rw::test::paramName(c.name);
}

// The table pins one rule: encrypted and unencrypted drives are counted as separate groups, and
// one group must hold two readable drives of which at least one is not a system drive. So a system
// drive plus another of its group passes, while two system drives, or one drive in each group, are
// refused.
std::vector<AvailabilityCase> availabilityCases() {
    // Extra properties for `disk()`. A braced list of pairs that each start with a string becomes
    // a JSON object, here `{"system": true}`.
    const json sys = {{"system", true}};
    const json enc = {{"encrypted", true}};
    const json sysEnc = {{"system", true}, {"encrypted", true}};
    return {
        {"NoDrives", json::array(), json::object(), 2, false},
        {"TwoUnencryptedOthers", json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi")}),
         json::object(), 2, true},
        {"SystemPlusEncryptedOther",
         json::array({disk("d1", 1001, "pi", sys), disk("d2", 1002, "pi", enc)}), json::object(), 2,
         false},
        {"SystemPlusOtherSameGroup",
         json::array({disk("d1", 1001, "pi", sys), disk("d2", 1002, "pi")}), json::object(), 2,
         true},
        {"TwoSystemDrivesAlone",
         json::array({disk("d1", 1001, "pi", sys), disk("d2", 1002, "pi", sys)}), json::object(), 2,
         false},
        {"TwoEncryptedOthers",
         json::array({disk("d1", 1001, "pi", enc), disk("d2", 1002, "pi", enc)}), json::object(), 2,
         true},
        {"EncryptedSystemPlusEncryptedOther",
         json::array({disk("d1", 1001, "pi", sysEnc), disk("d2", 1002, "pi", enc)}), json::object(),
         2, true},
        {"OneDriveEachGroup", json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi", enc)}),
         json::object(), 2, false},
        {"MaxVolumesZero", json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi")}),
         json::object(), 0, false},
        // An unreadable drive is left uncounted wherever it stands in the list, the last too.
        {"LastDriveUnreadable",
         json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi"), disk("d3", 1003, "pi")}),
         {{"readFails", {"d3"}}},
         2,
         true},
        {"LastDrivesPortUnreadable",
         json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi"), disk("d3", 1003, "pe")}),
         {{"readFails", {"pe"}}},
         2,
         true},
        {"UnreadableDriveLeavesTooFew",
         json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi")}),
         {{"readFails", {"d1"}}},
         2,
         false},
        {"DriveListUnreadable",
         json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi")}),
         {{"listFails", {"Disk"}}},
         2,
         false},
        // Without the system record the volume limit is unknown: refused.
        {"SystemRecordUnreadable",
         json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi")}),
         {{"systemReadFails", true}},
         2,
         false},
    };
}

class Availability : public ::testing::TestWithParam<AvailabilityCase> {};

// Runs one row of the table and checks both effects of the call: the returned decision and the
// message box, which must appear exactly when the answer is no.
TEST_P(Availability, DecidesAndShowsTheRefusal) {
    const AvailabilityCase& c = GetParam();
    // The arguments are ports, drives, arrays, volumes, faults and the volume limit, in that
    // order. The availability table uses no arrays or volumes, so each drive is free.
    TempMachine m(
        machine(twoPorts(), c.disks, json::array(), json::array(), c.faults, c.maxVolumes));
    FrontEndScope ui;
    WizardScope wizard;
    // Serves as an identity: the test compares its address with the owner that the message box was
    // given.
    ui::ConsoleWindow owner;
    EXPECT_EQ(canCreateRecoveryVolume(&owner, res::ownModule(), text::kCreateWizardName,
                                      text::kCannotCreate),
              c.expected);
    if (c.expected) {
        EXPECT_TRUE(ui.frontEnd.messages.empty());
    } else {
        // An ASSERT, because the lines below index the first message and must not run on an empty
        // list.
        ASSERT_EQ(ui.frontEnd.messages.size(), 1u);
        const Message& shown = ui.frontEnd.messages[0];
        EXPECT_EQ(shown.owner, &owner);
        EXPECT_EQ(shown.text, ownText(text::kCannotCreate));
        EXPECT_EQ(shown.caption, ownText(text::kCreateWizardName));
        // The literal backs up the lookup in the line above: if both sides of that comparison went
        // wrong in the same way, for example by both being empty, it would still pass.
        EXPECT_EQ(shown.caption, "Create Recovery Volume Wizard");
        EXPECT_EQ(shown.style, ui::MB_ICONERROR);
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, Availability, ::testing::ValuesIn(availabilityCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Drives d3 and d4 are free and in one group, so the drive rule is met in both halves. The sole
// difference is the limit: one existing volume against a maximum of 1 is refused, against a
// maximum of 2 it is accepted.
TEST(AvailabilityLimit, ExistingVolumesAtTheMaximumRefuseEvenWithEnoughDrives) {
    const json disks = json::array({disk("d1", 1001, "pi"), disk("d2", 1002, "pi"),
                                    disk("d3", 1003, "pi"), disk("d4", 1004, "pi")});
    // The array takes d1 and d2 out of the free drives; the volume below refers to it by its id
    // `a0`.
    const json arrays = json::array({{{"id", "a0"},
                                      {"handle", 2001},
                                      {"name", "Array_0000"},
                                      {"state", 1},
                                      {"members", {"d1", "d2"}}}});
    const json volumes = json::array({{{"id", "v0"},
                                       {"handle", 3001},
                                       {"name", "Mirror"},
                                       {"array", "a0"},
                                       {"raidLevel", 1},
                                       {"state", 1},
                                       {"sizeMb", 476940},
                                       {"updatePolicy", 2}}});
    // Declared outside the two blocks, so its messages add up across both machines.
    FrontEndScope ui;
    WizardScope wizard;
    {
        // The block ends this machine's life before the next one is set up.
        TempMachine m(machine(twoPorts(), disks, arrays, volumes, json::object(), 1));
        EXPECT_FALSE(canCreateRecoveryVolume(nullptr, res::ownModule(), text::kCreateWizardName,
                                             text::kCannotCreate));
        EXPECT_EQ(ui.frontEnd.messages.size(), 1u);
    }
    {
        TempMachine m(machine(twoPorts(), disks, arrays, volumes, json::object(), 2));
        EXPECT_TRUE(canCreateRecoveryVolume(nullptr, res::ownModule(), text::kCreateWizardName,
                                            text::kCannotCreate));
        // Still the one message from the first block: the accepted call added none.
        EXPECT_EQ(ui.frontEnd.messages.size(), 1u);
    }
}

// There are no drives, so the answer is a refusal that would normally show a box. With a null
// module there is nowhere to load its text and caption from, and the call must still return false.
TEST(AvailabilityMessage, NoModuleRefusesSilently) {
    TempMachine m(machine(twoPorts(), json::array()));
    FrontEndScope ui;
    WizardScope wizard;
    EXPECT_FALSE(
        canCreateRecoveryVolume(nullptr, nullptr, text::kCreateWizardName, text::kCannotCreate));
    EXPECT_TRUE(ui.frontEnd.messages.empty());
}

// Both strings are looked up in the module passed in and not in the program's own. The satellite
// gives the same two ids other texts, so a lookup in the wrong module would show up here.
TEST(AvailabilityMessage, ComesFromTheGivenModule) {
    TempMachine m(machine(twoPorts(), json::array()));
    FrontEndScope ui;
    WizardScope wizard;
    res::ResourceSet set;
    set.strings = {{text::kCreateWizardName, "Assistent"}, {text::kCannotCreate, "Nicht moeglich"}};
    res::Module satellite("/tmp/RaidWizTando_DEU.dll", set);
    EXPECT_FALSE(
        canCreateRecoveryVolume(nullptr, &satellite, text::kCreateWizardName, text::kCannotCreate));
    ASSERT_EQ(ui.frontEnd.messages.size(), 1u);
    EXPECT_EQ(ui.frontEnd.messages[0].text, "Nicht moeglich");
    EXPECT_EQ(ui.frontEnd.messages[0].caption, "Assistent");
}

// The null module keeps this refusal silent, so the return value alone carries the result.
TEST(AvailabilityCount, OnlyTheFirstFiftyDrivesAreVisited) {
    // 50 system drives, then two others: the two are beyond the 50 visited handles.
    json disks = json::array();
    // Handles 1100 to 1149, which leaves 1201 and 1202 free for the two drives added after the
    // loop.
    for (std::uint32_t i = 0; i < 50; ++i)
        disks.push_back(disk("s" + std::to_string(i), 1100 + i, "pi", {{"system", true}}));
    // Unencrypted like the system drives, so counting even one of these two would complete a pair,
    // as in the `SystemPlusOtherSameGroup` row. A false result therefore shows that neither was
    // reached.
    disks.push_back(disk("o1", 1201, "pi"));
    disks.push_back(disk("o2", 1202, "pi"));
    TempMachine m(machine(twoPorts(), disks));
    FrontEndScope ui;
    WizardScope wizard;
    EXPECT_FALSE(
        canCreateRecoveryVolume(nullptr, nullptr, text::kCreateWizardName, text::kCannotCreate));
}

// --- fillDriveList -------------------------------------------------------------------------

class DriveList : public ::testing::Test {
protected:
    // Seven drives, of which three can be listed: d1 is the system drive, d2 a plain one and d3 an
    // encrypted one with a sub-port. The others each have one reason to be left out: d4 is not in
    // the normal state, d5 cannot be read, and d6 and d7 belong to the array `a0`.
    DriveList()
        : m(machine(json::array({port("pi", 501), port("ps", 503, false, true)}),
                    json::array({disk("d1", 1001, "pi",
                                      {{"portNumber", 1},
                                       {"model", "B-MODEL"},
                                       {"serial", "S1"},
                                       {"capacityMb", 102400},
                                       {"system", true}}),
                                 disk("d2", 1002, "pi",
                                      {{"portNumber", 2},
                                       {"model", "A-MODEL"},
                                       {"serial", "S2"},
                                       {"capacityMb", 76319}}),
                                 disk("d3", 1003, "ps",
                                      {{"portNumber", 2},
                                       {"subPortNumber", 3},
                                       {"model", "C-MODEL"},
                                       {"serial", "S3"},
                                       {"capacityMb", 953869},
                                       {"encrypted", true}}),
                                 disk("d4", 1004, "pi", {{"portNumber", 4}, {"state", 16}}),
                                 disk("d5", 1005, "pi", {{"portNumber", 5}}),
                                 disk("d6", 1006, "pi", {{"portNumber", 6}}),
                                 disk("d7", 1007, "pi", {{"portNumber", 7}})}),
                    json::array({array("a0", 2001, {"d6", "d7"})}),
                    json::array({volume("v0", 3001, "Mirror", 1, "a0")}), {{"readFails", {"d5"}}})),
          combo(comboLayout(), nullptr) {}

    // The texts with their item data, which holds the drive handle, in list order. Comparing the
    // whole vector checks content, order and handles at once.
    std::vector<std::pair<std::string, std::uint32_t>> items() const {
        std::vector<std::pair<std::string, std::uint32_t>> out;
        for (const auto& item : combo.items())
            out.emplace_back(item.text, item.data);
        return out;
    }

    // Members are built in the order of declaration and destroyed in reverse, so the machine is
    // there before the front end, the wizard data and the combo box, and outlasts them.
    TempMachine m;
    FrontEndScope ui;
    WizardScope wizard;
    ui::ComboBox combo;
};

// The box sorts by text, not by port number: "Port 2-3" comes before "Port 2:" because '-' (0x2D)
// is less than ':' (0x3A). That puts handle 1003 ahead of 1002.
TEST_F(DriveList, MasterListHoldsEveryAvailableNormalDriveSortedByText) {
    // The master chosen earlier is the system drive d1, and it is still expected in the list:
    // neither property excludes a drive here.
    wizard.data().masterHandle = 1001;
    fillDriveList(combo, true);
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"Port 1: B-MODEL - Serial# S1 - 100 GB", 1001},
        {"Port 2-3: C-MODEL - Serial# S3 - 931.5 GB - Encrypted", 1003},
        {"Port 2: A-MODEL - Serial# S2 - 74.5 GB", 1002},
    };
    EXPECT_EQ(items(), expected);
}

// Of the three drives that can be listed, d1 drops out as the system drive and d2 as the chosen
// master. The encrypted d3 stays although the master is unencrypted, so this list does not filter
// by encryption group.
TEST_F(DriveList, RecoveryListLeavesOutSystemAndMasterDrives) {
    wizard.data().masterHandle = 1002;
    fillDriveList(combo, false);
    const std::vector<std::pair<std::string, std::uint32_t>> expected = {
        {"Port 2-3: C-MODEL - Serial# S3 - 931.5 GB - Encrypted", 1003},
    };
    EXPECT_EQ(items(), expected);
}

TEST_F(DriveList, UnreadableListAddsNothing) {
    // The machine was already written by the fixture, so its description is read back, given one
    // more fault and written again. The unreadable d5 stays in it.
    json broken = m.read();
    broken["faults"]["listFails"] = {"Disk"};
    m.write(broken);
    fillDriveList(combo, true);
    EXPECT_EQ(combo.count(), 0);
}

TEST(DriveListSuffix, EncryptedSuffixFollowsADescriptionOfFullTextFields) {
    // Model and serial fill their rooms (75 and 42 bytes, no terminator) and are cut there.
    const std::string model(75, 'M');
    // Serial and model are both given eight characters too many; the word "overflow" must not
    // appear in the item.
    const std::string serial(42, 'S');
    TempMachine m(machine(twoPorts(), json::array({disk("d1", 1001, "pi",
                                                        {{"model", model + "overflow"},
                                                         {"serial", serial + "overflow"},
                                                         {"encrypted", true}})})));
    FrontEndScope ui;
    WizardScope wizard;
    ui::ComboBox combo(comboLayout(), nullptr);
    fillDriveList(combo, true);
    ASSERT_EQ(combo.count(), 1);
    // Port 0 and 465.7 GB come from the defaults of `disk()`. The description is 8 + 75 + 11 + 42
    // + 11 = 147 characters long, and the 12 of the suffix must follow it uncut.
    const std::string expected =
        "Port 0: " + model + " - Serial# " + serial + " - 465.7 GB" + " - Encrypted";
    EXPECT_EQ(combo.itemText(0), expected);
}

// --- selectDefaultDrive --------------------------------------------------------------------

struct DefaultCase {
    const char* name;
    // Items in list order: model (sorts the list), port id, system drive.
    std::vector<std::tuple<std::string, std::string, bool>> drives;
    int master;   // expected selection of the master list
    int recovery; // expected selection of the recovery list
};

void PrintTo(const DefaultCase& c, std::ostream* out) {
    *out << rw::test::paramName(c.name);
}

// The master list expects the first system drive, or else the first readable one. The recovery
// list prefers the last external drive, then the last on a preferred port. The rows also pin an
// exception: with one internal drive before a single external one, recovery stays at 0, whereas
// with two internal drives before it the external one at 2 is chosen.
std::vector<DefaultCase> defaultCases() {
    return {
        {"InternalXInternalYExternalA",
         {{"A-X", "pi", false}, {"B-Y", "pi", false}, {"C-A", "pe", false}},
         0,
         2},
        {"InternalXExternalA", {{"A-X", "pi", false}, {"B-A", "pe", false}}, 0, 0},
        {"SystemDriveNotFirst",
         {{"A-X", "pi", false}, {"B-S", "pi", true}, {"C-E", "pe", false}},
         1,
         0}, // the external drive took the plain position
        {"LastExternalWins",
         {{"A-X", "pi", false}, {"B-Y", "pi", false}, {"C-E", "pe", false}, {"D-F", "pe", false}},
         0,
         3},
        {"PreferredPortWhenNoExternal",
         {{"A-X", "pi", false}, {"B-Y", "pi", false}, {"C-P", "pp", false}, {"D-Q", "pp", false}},
         0,
         3},
        {"ExternalBeforePreferred",
         {{"A-X", "pi", false}, {"B-Y", "pi", false}, {"C-E", "pe", false}, {"D-P", "pp", false}},
         0,
         2},
        {"SecondSystemDriveGoesOnToTheOtherRules",
         {{"A-S", "pe", true}, {"B-T", "pe", true}, {"C-U", "pe", true}},
         0,
         2},
        {"ExternalOnlyMasterTakesPlain", {{"A-E", "pe", false}, {"B-F", "pe", false}}, 0, 1},
        {"UnreadableItemsArePassedOver",
         {{"A-BAD", "pi", false}, {"B-X", "pi", false}, {"C-Y", "pi", false}, {"D-E", "pe", false}},
         1,
         3},
    };
}

class DefaultDrive : public ::testing::TestWithParam<DefaultCase> {};

// Sets up one machine per row and asks for the default of both lists on it.
TEST_P(DefaultDrive, MasterAndRecoveryLists) {
    const DefaultCase& c = GetParam();
    json disks = json::array();
    std::uint32_t handle = 1001;
    // The model doubles as the drive's id, which lets the fault below name the drive. Handles
    // count up from 1001 in row order.
    for (const auto& [model, portId, system] : c.drives)
        disks.push_back(disk(model, handle++, portId, {{"model", model}, {"system", system}}));
    json faults = json::object();
    // Just the row that starts with this model gets a read fault; its item is in the list, but the
    // drive behind it cannot be read.
    if (std::get<0>(c.drives.front()) == "A-BAD")
        faults["readFails"] = {"A-BAD"};
    // The third port, `pp`, is the preferred one, needed by the rows with drives on it.
    TempMachine m(machine(
        json::array({port("pi", 501), port("pe", 502, true), port("pp", 504, false, false, true)}),
        disks, json::array(), json::array(), faults));
    FrontEndScope ui;
    WizardScope wizard;
    for (const bool forMaster : {true, false}) {
        // A new box for each pass, so the selection made for the master list cannot carry over to
        // the recovery list.
        ui::ComboBox combo(comboLayout(), nullptr);
        // Starts over so that each item gets the handle its drive was given above.
        handle = 1001;
        for (const auto& drive : c.drives) {
            // The list is filled by hand and not with `fillDriveList`, which would leave out
            // unreadable drives and, for recovery, system drives. The data goes to the index that
            // `addString` returns, because a sorted box may insert anywhere.
            const int index = combo.addString(std::get<0>(drive));
            combo.setItemData(index, handle++);
        }
        selectDefaultDrive(combo, forMaster);
        EXPECT_EQ(combo.curSel(), forMaster ? c.master : c.recovery)
            << (forMaster ? "master list" : "recovery list");
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, DefaultDrive, ::testing::ValuesIn(defaultCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// With no items there is no valid index, not even 0, so both lists must stay without a selection.
TEST(DefaultDriveEmpty, AnEmptyListSelectsNothing) {
    TempMachine m(machine(twoPorts(), json::array()));
    ui::ComboBox combo(comboLayout(), nullptr);
    selectDefaultDrive(combo, true);
    EXPECT_EQ(combo.curSel(), ui::CB_ERR);
    selectDefaultDrive(combo, false);
    EXPECT_EQ(combo.curSel(), ui::CB_ERR);
}

} // namespace
} // namespace rw::test
