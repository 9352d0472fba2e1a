// The drive property list: rows in order, their values, masterHasPartition, column widths.
#include "present/propertyList.h"

#include "platform/partitions/ManagementService.h"
#include "platform/ui/Page.h"
#include "present/partitionLookup.h"
#include "resources/resourceIds.h"
#include "support/PageFixtures.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

namespace text = ids::text;

using Rows = std::vector<std::pair<std::string, std::string>>;

// Serves only as the parent of the list views. A list without a parent is left alone by
// fitColumns, as the last test shows, so the width tests need a page.
class TestPage : public ui::Page {
public:
    TestPage() : Page(9999) {}
    const char* className() const override { return "TestPage"; }
};

json systemPartition() {
    return json::array(
        {{{"logicalDisks", {{{"label", "System"}, {"deviceId", "C:"}, {"fileSystem", "NTFS"}}}}}});
}

// Each drive stands for one case and is selected by its handle, 1000 to 1008. What a test does not
// see in its drive's entry, such as the 465.7 GB of d6, comes from the defaults of disk(). The
// port decides the location and whether the sub-port number is shown; px and d7 cannot be read
// once withFaults() has added its entry.
json propertyMachine(const json& faults = json::object()) {
    return machine(
        json::array({port("pi", 501), port("ps", 503, false, true), port("pe", 502, true),
                     port("px", 509)}),
        json::array(
            {disk("d0", 1000, "pi",
                  {{"system", true},
                   {"portNumber", 1},
                   {"model", "WDC WD5000AAKS-00A7B0"},
                   {"serial", "  WD-WCASY1234567 "},
                   {"capacityMb", 476940},
                   {"generation", 2},
                   {"driveNumber", 0},
                   {"partitions", systemPartition()}}),
             disk("d1", 1001, "pi",
                  {{"sizeNotReported", true},
                   {"model", "M1"},
                   {"serial", "S1"},
                   {"driveNumber", 1}}),
             disk("d2", 1002, "ps",
                  {{"portNumber", 2}, {"subPortNumber", 3}, {"model", "M2"}, {"serial", "S2"}}),
             disk("d3", 1003, "pe",
                  {{"portNumber", 2}, {"subPortNumber", 3}, {"model", "M3"}, {"serial", "S3"}}),
             disk("d4", 1004, "pi", {{"model", "M4"}, {"serial", " \t  "}}),
             disk("d5", 1005, "pi",
                  {{"model", "M5"},
                   {"serial", "AB"},
                   {"patch", {{{"offset", 16}, {"hex", "ff41"}}}}}),
             disk("d6", 1006, "px", {{"model", "M6"}, {"serial", "S6"}}), disk("d7", 1007, "pi"),
             disk("d8", 1008, "pi",
                  {{"model", "M8"},
                   {"serial", "S8"},
                   {"driveNumber", 1000},
                   {"partitions", systemPartition()}})}),
        json::array(), json::array(), faults);
}

// The result always starts with px and d7 unreadable. merge_patch works key by key and replaces
// arrays whole, so a caller that passes its own "readFails" list must repeat these two, or they
// become readable.
json withFaults(const json& faults) {
    json f = {{"readFails", {"px", "d7"}}};
    f.merge_patch(faults);
    return f;
}

class PropertyList : public ::testing::Test {
protected:
    PropertyList()
        : m(propertyMachine(withFaults(json::object()))), combo(comboLayout(), nullptr),
          list(listLayout(), &page) {
        // The partition row goes through the shared connection, so each test starts without one.
        // The two headings also count in the column widths: "Parameter" is the widest text of the
        // first column in several tests below.
        wmiConnection().teardown();
        list.insertColumn(0, "Parameter");
        list.insertColumn(1, "Value");
    }
    ~PropertyList() override { wmiConnection().teardown(); }

    // Shows drive `handle` as the combo box's only item, selected.
    void select(VexaHandle handle, bool forMaster = true) {
        // Emptying the box first leaves the new item alone at index 0, an index that the test of
        // the missing handle uses directly.
        combo.resetContent();
        const int index = combo.addString("drive");
        // The item's data is the only link from the box to the drive; the text "drive" plays no
        // part in the rows.
        combo.setItemData(index, handle);
        combo.setCurSel(index);
        fillDriveProperties(combo, list, forMaster);
    }
    // Rows are collected in display order, so comparing the whole result also catches a missing,
    // extra or misplaced row.
    Rows rows() const {
        Rows out;
        for (int row = 0; row < list.itemCount(); ++row)
            out.emplace_back(list.itemText(row, 0), list.itemText(row, 1));
        return out;
    }

    // Members are built in this order: the page has to exist before the list that takes its
    // address, and the front end before the controls.
    TempMachine m;
    FrontEndScope ui;
    WizardScope wizard;
    TestPage page;
    ui::ComboBox combo;
    ui::ListView list;
};

TEST_F(PropertyList, SystemDriveWithAPartitionShowsEveryRowInOrder) {
    select(1000);
    // 476940 / 1024 is 465.76 and the row shows 465.7, cut to one decimal and not rounded. The
    // blanks around the stored serial number are gone, while the trailing blank of the partition
    // entry stays.
    const Rows expected = {{"System Hard Drive", "Yes"},
                           {"Partition", "System (C:) - NTFS "},
                           {"Size", "465.7 GB"},
                           {"Device Port", "1"},
                           {"Device Port Location", "Internal"},
                           {"Generation", "2"},
                           {"Model", "WDC WD5000AAKS-00A7B0"},
                           {"Serial Number", "WD-WCASY1234567"}};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(wizard.data().masterHasPartition, 1);
}

TEST_F(PropertyList, SizeNotReportedLeavesOutSizeAndGeneration) {
    select(1001);
    // The generation goes together with the size, although only the size is marked as not
    // reported. The port row is kept with "0", since this drive sets no port number.
    const Rows expected = {{"System Hard Drive", "No"},
                           {"Partition", "No Partition Found"},
                           {"Device Port", "0"},
                           {"Device Port Location", "Internal"},
                           {"Model", "M1"},
                           {"Serial Number", "S1"}};
    EXPECT_EQ(rows(), expected);
}

TEST_F(PropertyList, TwoPartPortNumberOnlyOnASubPort) {
    // Drives 1002 and 1003 carry the same numbers, port 2 and sub-port 3. Only the kind of port
    // they hang on differs, so that alone makes the value "2-3" or "2".
    select(1002);
    ASSERT_GE(rows().size(), 5u);
    EXPECT_EQ(rows()[3], (std::pair<std::string, std::string>("Device Port", "2-3")));
    EXPECT_EQ(rows()[4], (std::pair<std::string, std::string>("Device Port Location", "Internal")));
    select(1003);
    EXPECT_EQ(rows()[3], (std::pair<std::string, std::string>("Device Port", "2")));
    EXPECT_EQ(rows()[4], (std::pair<std::string, std::string>("Device Port Location", "External")));
}

TEST_F(PropertyList, BlankOrFFSerialIsNotReported) {
    // 1004 has a serial of blanks and a tab, 1005 one that is patched with an FF byte. The row is
    // kept in both cases, with a replacement text as its value.
    for (const VexaHandle drive : {1004u, 1005u}) {
        select(drive);
        // back() on an empty vector is undefined, so the test has to stop here if no row was made.
        ASSERT_FALSE(rows().empty());
        EXPECT_EQ(rows().back(),
                  (std::pair<std::string, std::string>("Serial Number", "Data Not Reported")))
            << drive;
    }
}

TEST_F(PropertyList, UnreadablePortLeavesOutThePortRows) {
    // A port that cannot be read costs only the two rows about it; the rows taken from the drive
    // itself still follow in their usual order.
    select(1006);
    const Rows expected = {{"System Hard Drive", "No"},
                           {"Partition", "No Partition Found"},
                           {"Size", "465.7 GB"},
                           {"Generation", "2"},
                           {"Model", "M6"},
                           {"Serial Number", "S6"}};
    EXPECT_EQ(rows(), expected);
}

TEST_F(PropertyList, MasterHasPartitionFollowsTheMasterOnly) {
    select(1000, true);
    EXPECT_EQ(wizard.data().masterHasPartition, 1);
    select(1001, true);
    EXPECT_EQ(wizard.data().masterHasPartition, 0);
    select(1000, true);
    select(1001, false); // a recovery drive never changes it
    EXPECT_EQ(wizard.data().masterHasPartition, 1);
    select(1000, true);
    // Set to 0 by hand so that the other direction is tested too: drive 1000 has a partition and
    // would raise the value to 1 if it were the master.
    wizard.data().masterHasPartition = 0;
    select(1000, false);
    EXPECT_EQ(wizard.data().masterHasPartition, 0);
}

// A lookup that could not be made shows "No Partition Found" but leaves the master's data
// unknown, and unknown is kept: masterHasPartition stays 1, so the create request keeps it.
TEST_F(PropertyList, FailedDriveNumberShowsNoPartitionButKeepsTheMaster) {
    // Without a drive number there is no path to look up, so the service cannot be asked about
    // this drive.
    m.write(propertyMachine(withFaults({{"actionFails", {{"QueryDriveNumber", 5}}}})));
    select(1000, true);
    EXPECT_EQ(rows().at(1),
              (std::pair<std::string, std::string>("Partition", "No Partition Found")));
    EXPECT_EQ(wizard.data().masterHasPartition, 1);
}

TEST_F(PropertyList, ADriveNumberWhosePathDoesNotFitIsNotLookedUp) {
    // Drive 1008 does have a partition in the machine, so a lookup would have shown "System (C:) -
    // NTFS ". The unchanged query count proves that the service was not asked.
    const int queriesBefore = mgmt::statistics().queries;
    select(1008, true);
    EXPECT_EQ(rows().at(1),
              (std::pair<std::string, std::string>("Partition", "No Partition Found")));
    EXPECT_EQ(wizard.data().masterHasPartition, 1) << "its partitions are unknown, not none";
    EXPECT_EQ(mgmt::statistics().queries, queriesBefore);
}

TEST_F(PropertyList, ServiceDownShowsNoPartitionButKeepsTheMaster) {
    m.write(propertyMachine(withFaults({{"partitionServiceDown", true}})));
    // Drive 1001 has no partition and sets the value to 0 when the service answers, so the 1
    // expected here can only come from the missing answer.
    select(1001, true);
    EXPECT_EQ(rows().at(1),
              (std::pair<std::string, std::string>("Partition", "No Partition Found")));
    EXPECT_EQ(wizard.data().masterHasPartition, 1);
}

TEST_F(PropertyList, OnlyAnAnswerOfNoPartitionClearsTheMastersPartition) {
    select(1000, true);
    ASSERT_EQ(wizard.data().masterHasPartition, 1);
    select(1001, true); // the service answers: no partition
    EXPECT_EQ(wizard.data().masterHasPartition, 0);
    // The value goes from 0 back to 1 for the same drive: a missing answer sets it to 1 and does
    // not just leave the last result standing.
    m.write(propertyMachine(withFaults({{"partitionServiceDown", true}})));
    select(1001, true);
    EXPECT_EQ(wizard.data().masterHasPartition, 1);
}

TEST_F(PropertyList, UnreadableDriveClearsTheListAndLeavesTheMasterKept) {
    select(1001, true);
    // The value has to be 0 at this point, or the 1 expected after the unreadable drive would
    // prove nothing.
    ASSERT_EQ(wizard.data().masterHasPartition, 0);
    select(1007, true);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(wizard.data().masterHasPartition, 1) << "nothing is known about it";
    select(1001, true);
    // For a recovery drive the list is cleared just the same, but the 0 left by the master stays.
    select(1007, false);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(wizard.data().masterHasPartition, 0) << "a recovery drive never changes it";
}

TEST_F(PropertyList, NoSelectionOrNoHandleLeavesTheListUnchanged) {
    select(1000);
    const Rows before = rows();
    // Neither a missing selection nor a handle of 0 names a drive, so the call ends before it
    // touches the list. A drive that is named but cannot be read does empty it.
    combo.setCurSel(ui::CB_ERR);
    fillDriveProperties(combo, list, true);
    EXPECT_EQ(rows(), before);
    combo.setItemData(0, 0);
    combo.setCurSel(0);
    fillDriveProperties(combo, list, true);
    EXPECT_EQ(rows(), before);
}

TEST_F(PropertyList, RowTextsComeFromTheLoadersModule) {
    res::ResourceSet set = res::ownModule()->resources();
    // Only these three texts differ from the module's own. The untouched label "Size" next to
    // "465.7 GByte" shows that label and format are loaded separately.
    set.strings[text::kRowSystemDrive] = "Systemfestplatte";
    set.strings[text::kYes] = "Ja";
    set.strings[text::kSizeFormat] = "%g GByte";
    res::Module deu("/tmp/DEU/RaidWizTando_DEU.dll", set);
    wizard.data().strings = nullptr;
    wizard.loader.reset();
    wizard.loader = std::make_unique<StringLoader>(&deu);
    wizard.data().strings = wizard.loader.get();
    wizard.data().resourceModule = &deu;
    select(1000);
    EXPECT_EQ(rows().at(0), (std::pair<std::string, std::string>("Systemfestplatte", "Ja")));
    EXPECT_EQ(rows().at(2), (std::pair<std::string, std::string>("Size", "465.7 GByte")));
}

TEST_F(PropertyList, ASizeFormatThatDoesNotFitGivesAnEmptyValue) {
    res::ResourceSet set = res::ownModule()->resources();
    // The format gets one number and no text, so the %s makes it unusable. The row stays in its
    // place with an empty value, and the rows after it keep their positions.
    set.strings[text::kSizeFormat] = "%g GB %s";
    res::Module odd("/tmp/XXX/RaidWizTando_XXX.dll", set);
    wizard.data().strings = nullptr;
    wizard.loader.reset();
    wizard.loader = std::make_unique<StringLoader>(&odd);
    wizard.data().strings = wizard.loader.get();
    wizard.data().resourceModule = &odd;
    select(1000);
    EXPECT_EQ(rows().at(2), (std::pair<std::string, std::string>("Size", "")));
}

// --- addPropertyRow ------------------------------------------------------------------------

TEST_F(PropertyList, AddPropertyRowAppendsOrClearsFirst) {
    // The return value is the index of the new row, which is why it is 0 again once the list has
    // been cleared first.
    EXPECT_EQ(addPropertyRow(list, "a", "1", false), 0);
    EXPECT_EQ(addPropertyRow(list, "b", "2", false), 1);
    EXPECT_EQ(rows(), (Rows{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(addPropertyRow(list, "c", "3", true), 0);
    EXPECT_EQ(rows(), (Rows{{"c", "3"}}));
}

// --- fitColumns ----------------------------------------------------------------------------

// 6 pixels a byte (the recording front end), 15 of padding.
int cellWidth(const std::string& widest) {
    // "Parameter" has 9 bytes and gives 6 * 9 + 15 = 69; "Device Port Location" has 20 and gives
    // 135. The cast keeps the sum signed, like the widths it is compared with.
    return 6 * static_cast<int>(widest.size()) + 15;
}

TEST_F(PropertyList, ColumnsFillTheWindow) {
    select(1000);
    // With more rows than fit on a page, the last column would also lose the scroll allowance and
    // the sums below would not hold.
    ASSERT_LE(list.itemCount(), list.countPerPage()) << "the list must show every row";
    const int first = cellWidth("Device Port Location");
    EXPECT_EQ(list.columnWidth(0), first);
    EXPECT_EQ(list.columnWidth(1), list.windowWidth() - 4 - first);
    // The widths above were already set by fillDriveProperties. The extra widens the first column
    // only; the last one is still worked out from the first column's width without it.
    fitColumns(list, 10);
    EXPECT_EQ(list.columnWidth(0), first + 10);
    EXPECT_EQ(list.columnWidth(1), list.windowWidth() - 4 - first);
}

TEST_F(PropertyList, MoreRowsThanFitNarrowTheLastColumnByTheScrollAllowance) {
    ui::ListView small(listLayout(200, 40), &page);
    small.insertColumn(0, "Parameter");
    small.insertColumn(1, "Value");
    // The <= adds one row more than a page holds, the smallest number that calls for the scroll
    // allowance.
    for (int i = 0; i <= small.countPerPage(); ++i)
        addPropertyRow(small, "Name", "Value", false);
    ASSERT_GT(small.itemCount(), small.countPerPage());
    fitColumns(small, 0);
    // The heading is wider than "Name", so it sets the width: 69 here, which leaves windowWidth()
    // - 90 for the last column.
    EXPECT_EQ(small.columnWidth(0), cellWidth("Parameter"));
    EXPECT_EQ(small.columnWidth(1), small.windowWidth() - 17 - 4 - cellWidth("Parameter"));
}

TEST_F(PropertyList, ContentWiderThanTheWindowKeepsItsWidth) {
    const std::string wide(200, 'w');
    addPropertyRow(list, "Name", wide, true);
    // 69 + 1215 pixels must exceed the window, otherwise the last column would be stretched to
    // fill it and the test would miss its case. The first column gets its extra of 5 all the same.
    ASSERT_GT(cellWidth("Parameter") + cellWidth(wide), list.windowWidth());
    fitColumns(list, 5);
    EXPECT_EQ(list.columnWidth(0), cellWidth("Parameter") + 5);
    EXPECT_EQ(list.columnWidth(1), cellWidth(wide));
}

TEST_F(PropertyList, OneColumnTakesTheAvailableWidthWithoutTheExtra) {
    ui::ListView single(listLayout(), &page);
    single.insertColumn(0, "Parameter");
    addPropertyRow(single, "Name", "", false);
    // With a single column the first is also the last, and the rule for the last wins: it fills
    // the window, or keeps its content width of 1215 when that is larger, and the 30 is dropped
    // both times.
    fitColumns(single, 30);
    EXPECT_EQ(single.columnWidth(0), single.windowWidth() - 4);
    const std::string wide(200, 'w');
    addPropertyRow(single, wide, "", false);
    fitColumns(single, 30);
    EXPECT_EQ(single.columnWidth(0), cellWidth(wide));
}

TEST_F(PropertyList, ThreeColumnsSizeTheMiddleOneToItsContent) {
    ui::ListView three(listLayout(), &page);
    three.insertColumn(0, "A");
    three.insertColumn(1, "Middle column");
    three.insertColumn(2, "C");
    // There are no rows, so the headings alone decide: 21 for "A" and 93 for "Middle column". The
    // last column takes what is left, windowWidth() - 4 - 114.
    fitColumns(three, 0);
    EXPECT_EQ(three.columnWidth(0), cellWidth("A"));
    EXPECT_EQ(three.columnWidth(1), cellWidth("Middle column"));
    EXPECT_EQ(three.columnWidth(2),
              three.windowWidth() - 4 - cellWidth("A") - cellWidth("Middle column"));
}

TEST(FitColumnsWithoutWindow, ChangesNothing) {
    ui::ListView standalone(listLayout(), nullptr);
    // The width 77 differs from the 69 that the heading would need, so a resize to the content
    // would be noticed.
    standalone.insertColumn(0, "Parameter", 0, 77);
    fitColumns(standalone, 0);
    EXPECT_EQ(standalone.columnWidth(0), 77);
}

} // namespace
} // namespace rw::test
