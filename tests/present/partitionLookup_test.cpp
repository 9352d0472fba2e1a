// The partition lookup: the line of the partition entry format per logical disk of the first
// partition, and the life cycle of the connection to the management service.
#include "present/partitionLookup.h"

#include "platform/partitions/ManagementService.h"
#include "resources/resourceIds.h"
#include "support/PageFixtures.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

namespace text = ids::text;

// Any of the three texts may be empty: d2 below has no label, and d6 has neither device nor file
// system, so the entry format is also tried with blanks in its places.
json logical(const std::string& label, const std::string& device, const std::string& fs) {
    return {{"label", label}, {"deviceId", device}, {"fileSystem", fs}};
}

// The drive number is what ties a drive here to the digit at the end of the \\.\PHYSICALDRIVE path
// a test looks up. The argument adds a fault and leaves the drives as they are, so a test can take
// the service down and bring it back with the same disks.
json partitionsMachine(bool serviceDown = false) {
    json many = json::array();
    // 21 disks are one more than the lookup lists: the last, i = 20, is "L20" on U: and must not
    // show up.
    for (int i = 0; i < 21; ++i)
        many.push_back(logical("L" + std::to_string(i),
                               std::string(1, static_cast<char>('A' + i)) + ":", "NTFS"));
    // In d1 and d5 the second partition holds a disk that no result may contain. d5 is the sharper
    // case, because its first partition is empty and G: must still not stand in for it. d4 has no
    // "partitions" key at all.
    const json drives = json::array(
        {disk("d0", 1000, "pi",
              {{"driveNumber", 0},
               {"partitions", {{{"logicalDisks", {logical("System", "C:", "NTFS")}}}}}}),
         disk("d1", 1001, "pi",
              {{"driveNumber", 1},
               {"partitions",
                {{{"logicalDisks",
                   {logical("System", "C:", "NTFS"), logical("Data", "D:", "FAT32")}}},
                 {{"logicalDisks", {logical("Second", "E:", "NTFS")}}}}}}),
         disk("d2", 1002, "pi",
              {{"driveNumber", 2},
               {"partitions", {{{"logicalDisks", {logical("", "F:", "NTFS")}}}}}}),
         disk("d3", 1003, "pi", {{"driveNumber", 3}, {"partitions", {{{"logicalDisks", many}}}}}),
         disk("d4", 1004, "pi", {{"driveNumber", 4}}),
         disk("d5", 1005, "pi",
              {{"driveNumber", 5},
               {"partitions",
                {{{"logicalDisks", json::array()}},
                 {{"logicalDisks", {logical("Late", "G:", "NTFS")}}}}}}),
         disk("d6", 1006, "pi",
              {{"driveNumber", 6},
               {"partitions",
                {{{"logicalDisks",
                   {logical("Donn\xC3\xA9"
                            "es",
                            "", "")}}}}}})});
    json faults = json::object();
    if (serviceDown)
        faults["partitionServiceDown"] = true;
    return machine(json::array({port("pi", 501)}), drives, json::array(), json::array(), faults);
}

class PartitionLookup : public ::testing::Test {
protected:
    // wmiConnection() outlives a single test, so it is torn down before and after each one. A
    // connection left open would make the connect counts below depend on the order in which the
    // tests run.
    PartitionLookup() : m(partitionsMachine()) { wmiConnection().teardown(); }
    ~PartitionLookup() override { wmiConnection().teardown(); }
    // The destructor body runs before the members go, so the teardown still finds the machine in
    // place.
    TempMachine m;
    WizardScope wizard;
};

TEST_F(PartitionLookup, OneLogicalDisk) {
    // The blank at the end belongs to the entry and is kept, even after the last one.
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE0"), "System (C:) - NTFS ");
}

TEST_F(PartitionLookup, TwoLogicalDisksAreJoinedAndFurtherPartitionsIgnored) {
    // The separator stands only between entries, directly after the trailing blank of the one
    // before it. E: on the second partition is left out.
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE1"), "System (C:) - NTFS ;Data (D:) - FAT32 ");
}

TEST_F(PartitionLookup, NoLabelStartsWithTheBlank) {
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE2"), " (F:) - NTFS ");
}

TEST_F(PartitionLookup, OnlyTwentyLogicalDisksAreListed) {
    std::string expected;
    // The expected text ends with "L19 (T:) - NTFS ", without a separator after it.
    for (int i = 0; i < 20; ++i) {
        if (i > 0)
            expected += ";";
        expected += "L" + std::to_string(i) + " (" + std::string(1, static_cast<char>('A' + i)) +
                    ":) - NTFS ";
    }
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE3"), expected);
}

TEST_F(PartitionLookup, NothingFoundIsEmpty) {
    // The five cases give the same empty text, so a caller of lookupPartitions cannot tell them
    // apart; findPartitions exists for that.
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE4"), "");  // no partitions
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE5"), "");  // first partition has no disks
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE77"), ""); // no such drive
    EXPECT_EQ(lookupPartitions("\\\\.\\CDROM0"), "");
    EXPECT_EQ(lookupPartitions(""), "");
}

TEST_F(PartitionLookup, TextsCrossTheServiceAsUtf16AndBack) {
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the "e" is one. With device and file system empty, two blanks remain after the dash: the
    // one before the file system and the one that ends the entry.
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE6"), "Donn\xC3\xA9"
                                                         "es () -  ");
}

TEST_F(PartitionLookup, FormatComesFromTheLoadersModule) {
    res::ResourceSet set = res::ownModule()->resources();
    // This format has no trailing blank, so the entries meet at the bare semicolon, which shows
    // that the blank comes from the format and the semicolon from the lookup.
    set.strings[text::kPartitionEntryFormat] = "%s [%s, %s]";
    res::Module other("/tmp/XXX/RaidWizTando_XXX.dll", set);
    // The pointer is cleared before the loader it may refer to is destroyed, and set again only
    // once the new loader exists.
    wizard.data().strings = nullptr;
    wizard.loader.reset();
    wizard.loader = std::make_unique<StringLoader>(&other);
    wizard.data().strings = wizard.loader.get();
    wizard.data().resourceModule = &other;
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE1"), "System [C:, NTFS];Data [D:, FAT32]");
}

TEST_F(PartitionLookup, ConnectsOnceAndReusesTheConnection) {
    // Earlier tests in the same run may have raised the counters, so only differences from this
    // snapshot are compared.
    const mgmt::Statistics before = mgmt::statistics();
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE0"), "System (C:) - NTFS ");
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE1"), "System (C:) - NTFS ;Data (D:) - FAT32 ");
    // An empty answer is no failure: the connection stays open and the totals below remain at one.
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE4"), "");
    const mgmt::Statistics after = mgmt::statistics();
    EXPECT_EQ(after.connects - before.connects, 1);
    EXPECT_EQ(after.locators - before.locators, 1);
    EXPECT_EQ(after.threadInits - before.threadInits, 1);
    EXPECT_TRUE(wmiConnection().isConnected());
}

TEST_F(PartitionLookup, ServiceDownThenBack) {
    m.write(partitionsMachine(true));
    const mgmt::Statistics before = mgmt::statistics();
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE0"), "");
    EXPECT_FALSE(wmiConnection().isConnected());
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE0"), "");
    mgmt::Statistics now = mgmt::statistics();
    EXPECT_EQ(now.connects - before.connects, 2); // each call tries again
    // A failed connect holds no thread initialisation.
    EXPECT_EQ(now.threadInits - before.threadInits, now.threadUninits - before.threadUninits);

    // No reset is needed after the failures. The next lookup connects by itself, which makes three
    // attempts: two failed, one successful.
    m.write(partitionsMachine(false));
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE0"), "System (C:) - NTFS ");
    EXPECT_TRUE(wmiConnection().isConnected());
    now = mgmt::statistics();
    EXPECT_EQ(now.connects - before.connects, 3);
}

TEST_F(PartitionLookup, TeardownUndoesTheInitialisation) {
    const mgmt::Statistics before = mgmt::statistics();
    WmiConnection connection;
    EXPECT_TRUE(connection.connect());
    // A second connect() on an open connection succeeds without doing anything, hence the single
    // connect and thread initialisation counted at the end.
    EXPECT_TRUE(connection.connect());
    std::string text = "stale";
    EXPECT_TRUE(connection.listLogicalDisks("\\\\.\\PHYSICALDRIVE0", text));
    EXPECT_EQ(text, "System (C:) - NTFS ");
    connection.teardown();
    EXPECT_FALSE(connection.isConnected());
    text = "stale";
    // Listing does not reconnect on its own: after teardown() it fails, clears the caller's old
    // text, and the connect count stays at one.
    EXPECT_FALSE(connection.listLogicalDisks("\\\\.\\PHYSICALDRIVE0", text));
    EXPECT_EQ(text, "");
    const mgmt::Statistics after = mgmt::statistics();
    EXPECT_EQ(after.connects - before.connects, 1);
    EXPECT_EQ(after.threadInits - before.threadInits, 1);
    EXPECT_EQ(after.threadUninits - before.threadUninits, 1);
}

TEST_F(PartitionLookup, ServiceGoneAfterConnectingGivesAnEmptyText) {
    EXPECT_EQ(lookupPartitions("\\\\.\\PHYSICALDRIVE0"), "System (C:) - NTFS ");
    // The connection is already open here, so it is the query that fails and not the connect. The
    // member is called directly because lookupPartitions does not hand out the success flag.
    m.write(partitionsMachine(true));
    std::string text = "stale";
    EXPECT_FALSE(wmiConnection().listLogicalDisks("\\\\.\\PHYSICALDRIVE0", text));
    EXPECT_EQ(text, "");
}

// What the property list needs beyond the line: whether the service answered at all, and
// whether it named a logical disk, also one whose entry the format could not make.
TEST_F(PartitionLookup, FindingsTellAnAnswerOfNothingFromNoAnswer) {
    struct Case {
        const char* path;
        bool answered, found;
    };
    const Case cases[] = {
        {"\\\\.\\PHYSICALDRIVE0", true, true},
        {"\\\\.\\PHYSICALDRIVE4", true, false},  // no partition
        {"\\\\.\\PHYSICALDRIVE5", true, false},  // first partition without logical disks
        {"\\\\.\\PHYSICALDRIVE77", true, false}, // a drive the service does not know
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PartitionFindings f = findPartitions(c.path);
        EXPECT_EQ(f.answered, c.answered);
        EXPECT_EQ(f.found, c.found);
        EXPECT_EQ(f.text, lookupPartitions(c.path));
    }
    m.write(partitionsMachine(true));
    // Drive 4 was answered with "nothing found" a moment ago. The text is empty both times, so
    // only the answered flag shows the difference.
    const PartitionFindings down = findPartitions("\\\\.\\PHYSICALDRIVE4");
    EXPECT_FALSE(down.answered) << "a service that cannot be reached tells nothing";
    EXPECT_TRUE(down.text.empty());
}

TEST_F(PartitionLookup, DisksWhoseEntriesCannotBeMadeAreStillFound) {
    res::ResourceSet set = res::ownModule()->resources();
    // An entry supplies three texts, so the %d finds no argument and the format is refused. The
    // text stays empty while found still reports the disk.
    set.strings[163] = "%s %s %s %d"; // asks for an argument that is not there
    res::Module other("/tmp/XXX/RaidWizTando_XXX.dll", set);
    wizard.data().strings = nullptr;
    wizard.loader.reset();
    wizard.loader = std::make_unique<StringLoader>(&other);
    wizard.data().strings = wizard.loader.get();
    wizard.data().resourceModule = &other;
    const PartitionFindings f = findPartitions("\\\\.\\PHYSICALDRIVE0");
    EXPECT_TRUE(f.answered);
    EXPECT_TRUE(f.found);
    EXPECT_EQ(f.text, "");
}

TEST(Utf16, RoundTripAndMalformedBytes) {
    // One character for each UTF-8 length from one to four bytes. The last, U+1F600, needs a
    // surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give 0xD83D and lower
    // ten bits 0x200 give 0xDE00.
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(mgmt::toUtf16(text), (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
    EXPECT_EQ(mgmt::fromUtf16(mgmt::toUtf16(text)), text);
    // A bad byte costs one replacement character and decoding goes on with the next byte, so the
    // "b" survives.
    EXPECT_EQ(mgmt::toUtf16("a\xFF"
                            "b"),
              (std::u16string{u'a', 0xFFFD, u'b'}));
    EXPECT_EQ(mgmt::toUtf16("\xC3"), (std::u16string{0xFFFD}));                // cut sequence
    EXPECT_EQ(mgmt::toUtf16("\xC0\xAF"), (std::u16string{0xFFFD, 0xFFFD}));    // overlong
    EXPECT_EQ(mgmt::fromUtf16(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx"); // lone surrogate
}

} // namespace
} // namespace rw::test
