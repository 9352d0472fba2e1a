// The journal: one line per applyAction, after the call, in the exact shape of the contract.
#include "Machines.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

using Ordered = nlohmann::ordered_json;

// Each line is parsed by itself, so a line that is not one whole JSON value throws and fails the
// test. The ordered type keeps members as the file has them, which the order checks below depend
// on. A file that cannot be opened gives an empty list, not an error, so the tests assert the
// number of lines before they index.
std::vector<Ordered> orderedLines(const std::string& path) {
    std::vector<Ordered> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        out.push_back(Ordered::parse(line));
    return out;
}

// Names come out in stored order, so comparing two lists checks the order of the members as well
// as their presence.
std::vector<std::string> keys(const Ordered& o) {
    std::vector<std::string> k;
    for (const auto& [key, value] : o.items())
        k.push_back(key);
    return k;
}

TEST(VexaJournal, VolumeRequestLinesCarryEveryFieldAndTheResolvedTable) {
    TempMachine tm(raid1Machine());
    std::array<VexaHandle, 50> members{};
    members[0] = kD0;
    members[1] = kD2;
    {
        Vexa vexa(false);
        // Both calls pass CreateVolume; the kQuerySize flag turns this one into a question,
        // journaled as QuerySize. The size is left out here, so the 476940 checked below was
        // filled in by the call, which shows that the line is written after it.
        auto size = volumeRequest(members, 200, "", 5, vexa::layout::kQuerySize, 0, 0);
        ASSERT_EQ(vexa.applyAction(0, CreateVolume, size.data()), 0);
        members[1] = kD1; // the journal shows the table as it is at each call
        auto create = volumeRequest(members, 200, "Recovery_0000", 5, 0, 2, kD0, 0, 476940);
        ASSERT_EQ(vexa.applyAction(0, CreateVolume, create.data()), 0);
    }
    const auto lines = orderedLines(tm.journalPath());
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> lineKeys{"action", "code", "handle", "result", "request"};
    const std::vector<std::string> requestKeys{
        "size",      "objectHandle", "memberHandles", "memberCount",  "volumeName",  "stripSize",
        "raidLevel", "volumeSizeMb", "checkFlags",    "updatePolicy", "masterHandle"};
    for (const auto& l : lines) {
        EXPECT_EQ(keys(l), lineKeys);
        EXPECT_EQ(keys(l["request"]), requestKeys);
        // Two slots hold a handle, yet the journal writes the whole table of 50, null slots
        // included.
        EXPECT_EQ(l["request"]["memberHandles"].size(), 50u);
    }
    EXPECT_EQ(lines[0]["action"], "QuerySize");
    EXPECT_EQ(lines[0]["code"], 8195);
    EXPECT_EQ(lines[0]["request"]["volumeSizeMb"], 476940) << "as the call left it";
    EXPECT_EQ(lines[0]["request"]["memberHandles"][1], kD2);
    EXPECT_EQ(lines[0]["request"]["checkFlags"], 32);

    const Ordered& c = lines[1];
    EXPECT_EQ(c["action"], "CreateVolume");
    EXPECT_EQ(c["handle"], 0);
    EXPECT_EQ(c["result"], 0);
    Ordered expected = Ordered::parse(R"({"size":60,"objectHandle":0,"memberCount":200,
        "volumeName":"Recovery_0000","stripSize":32,"raidLevel":5,"volumeSizeMb":476940,
        "checkFlags":0,"updatePolicy":2,"masterHandle":21})");
    // members has not changed since the second call, so it gives that line's table: kD0, kD1 and
    // 48 zeros.
    Ordered table = Ordered::array();
    for (VexaHandle h : members)
        table.push_back(h);
    // c is const, so the table is taken out of a copy once it has been compared; the other ten
    // members are then matched as text, where their order counts too.
    Ordered actual = c["request"];
    EXPECT_EQ(actual["memberHandles"], table);
    actual.erase("memberHandles");
    EXPECT_EQ(Ordered(actual).dump(), Ordered(expected).dump());
}

// The lines are checked by position, so the order of the six calls matters. Two of them fail on
// purpose: a refused call must leave its line as well.
TEST(VexaJournal, RequestlessActionsDriveNumbersAndFailures) {
    TempMachine tm(recoveryMachine());
    {
        Vexa vexa(false);
        ASSERT_EQ(vexa.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
        ASSERT_EQ(vexa.applyAction(kV0, SwapMasterAndRecovery, nullptr), 0);
        // The call writes its answer into this request, so the journaled line must show
        // driveNumber 2 for kD2.
        DriveNumberRequest number;
        ASSERT_EQ(vexa.applyAction(kD2, QueryDriveNumber, number.data()), 0);
        EXPECT_NE(vexa.applyAction(kD0, SwapMasterAndRecovery, nullptr), 0);
        ::VolumeRequest check;
        // "Keep" is already the name of this machine's volume, so the check is refused. No member
        // table is set in this request, hence the 50 zeros expected in its line.
        check.setVolumeName("Keep");
        check.set(vexa::layout::volumeRequest::checkFlags, vexa::layout::kCheckName);
        EXPECT_NE(vexa.applyAction(0, CreateVolume, check.data()), 0);
        std::array<VexaHandle, 50> empty{};
        // The object handle kV0 makes this a change of an existing volume; with an empty table and
        // a new name it is a rename.
        auto rename = volumeRequest(empty, 2, "Other", 5, 0, 1, kD3, kV0);
        ASSERT_EQ(vexa.applyAction(0, ModifyVolume, rename.data()), 0);
    }
    const auto lines = orderedLines(tm.journalPath());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(
        lines[0].dump(),
        R"({"action":"SwitchUpdatePolicy","code":8206,"handle":41,"result":0,"request":null})");
    EXPECT_EQ(
        lines[1].dump(),
        R"({"action":"SwapMasterAndRecovery","code":8205,"handle":41,"result":0,"request":null})");
    EXPECT_EQ(
        lines[2].dump(),
        R"({"action":"QueryDriveNumber","code":4105,"handle":23,"result":0,"request":{"size":8,"driveNumber":2}})");
    EXPECT_EQ(lines[3]["action"], "SwapMasterAndRecovery");
    EXPECT_NE(lines[3]["result"], 0);
    EXPECT_EQ(lines[4]["action"], "CheckName");
    EXPECT_NE(lines[4]["result"], 0);
    EXPECT_EQ(lines[4]["request"]["memberHandles"], Ordered(std::vector<int>(50, 0)))
        << "no table: 50 null slots";
    EXPECT_EQ(lines[5]["action"], "ModifyVolume") << "a rename is a ModifyVolume";
    EXPECT_EQ(lines[5]["request"]["objectHandle"], kV0);
}

TEST(VexaJournal, NothingIsWrittenWithoutTheSetting) {
    TempMachine tm(recoveryMachine());
    ::unsetenv("VEXA_JOURNAL");
    Vexa vexa(false);
    // The call has to succeed, or the missing journal would prove nothing.
    ASSERT_EQ(vexa.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(tm.journalPath()));
}

// The request is decoded once, above the backends: the simulated and the Linux backend journal
// the same request alike, mis-sized ones and codes without a request included.
TEST(VexaJournal, BothBackendsJournalTheSameRequestAlike) {
    TempMachine tm(raid1Machine());
    const std::string fixture = std::string(RW_LINUX_FIXTURES) + "/continuous";
    const std::string helper = binFolder() + "/vexa_helper odd-requests";
    const std::string simulatedJournal = tm.journalPath() + ".simulated";
    const std::string linuxJournal = tm.journalPath() + ".linux";
    // Each backend runs in a child process, because backend and journal are chosen by environment
    // variables set for that child alone. The same helper mode is run twice, so line i of one
    // journal pairs with line i of the other.
    ASSERT_EQ(
        std::system(
            ("env VEXA_BACKEND=simulated VEXA_JOURNAL=" + simulatedJournal + " " + helper).c_str()),
        0);
    ASSERT_EQ(std::system(("env VEXA_BACKEND=linux VEXA_SYSFS_ROOT=" + fixture +
                           "/sys VEXA_PROC_ROOT=" + fixture + "/proc VEXA_UDEV_DATA=" + fixture +
                           "/udev VEXA_DEV_ROOT=/nonexistent VEXA_JOURNAL=" + linuxJournal + " " +
                           helper + " 2>/dev/null")
                              .c_str()),
              0);
    const std::vector<Ordered> simulated = orderedLines(simulatedJournal);
    const std::vector<Ordered> onLinux = orderedLines(linuxJournal);
    ASSERT_EQ(simulated.size(), 9u);
    ASSERT_EQ(onLinux.size(), simulated.size());
    for (std::size_t i = 0; i < simulated.size(); ++i) {
        SCOPED_TRACE(simulated[i].dump() + "\n" + onLinux[i].dump());
        // The result is left out: the backends may refuse with different codes, so the checks
        // below just need both to be non-zero.
        for (const char* key : {"action", "code", "handle", "request"})
            EXPECT_EQ(simulated[i][key], onLinux[i][key]) << key;
        EXPECT_NE(simulated[i]["result"], 0);
        EXPECT_NE(onLinux[i]["result"], 0);
        EXPECT_EQ(onLinux[i]["backend"], "linux");
    }
    // One row per journal line. The text "null" expects a JSON null, while a null pointer skips
    // the comparison; rows 3 and 5 do that and have one field checked after the loop. A request of
    // the wrong size is journaled with its size alone, as {"size":4} where a whole one has 8.
    const struct {
        const char* action;
        const char* request;
    } expected[] = {
        {"QueryDriveNumber", R"({"size":8,"driveNumber":0})"},
        {"QueryDriveNumber", R"({"size":4})"},
        {"QueryDriveNumber", "null"},
        {"CheckName", nullptr},
        {"CreateVolume", R"({"size":56})"},
        {"ModifyVolume", nullptr},
        {"SwapMasterAndRecovery", "null"},
        {"Unknown", "null"},
        {"UpdateRecoveryDrive", R"({"size":16,"operation":1,"state":0,"progress":0})"},
    };
    for (std::size_t i = 0; i < simulated.size(); ++i) {
        // Checking the Linux lines is enough, as the loop above has matched them with the
        // simulated ones.
        EXPECT_EQ(onLinux[i]["action"], expected[i].action) << i;
        if (expected[i].request) {
            EXPECT_EQ(onLinux[i]["request"].dump(), expected[i].request) << i;
        }
    }
    EXPECT_EQ(onLinux[3]["request"]["volumeName"], " no!");
    // 0xFFFFFFF0 is 4294967280, beyond a signed 32-bit integer; a handle journaled as signed would
    // read -16.
    EXPECT_EQ(onLinux[5]["request"]["objectHandle"], 0xFFFFFFF0u);
}

} // namespace
} // namespace rw::test
