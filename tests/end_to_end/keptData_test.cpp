// The create wizard keeps the master's data whenever it could not find out what is on it: a
// partition lookup that fails (the service down, the drive number refused, a device path that
// does not fit) is "unknown", never "empty". Seen from outside: the driver's journal and the
// machine file afterwards.
#include "Console.h"
#include "TranscriptContract.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

json systemPartition() {
    return json::array(
        {{{"logicalDisks",
           json::array({{{"label", "System"}, {"deviceId", "C:"}, {"fileSystem", "NTFS"}}})}}});
}

// d0 the system drive (handle 1000, the create wizard's default master) holding C:, d1 a blank
// drive on the external port that the recovery drive page proposes.
json machineWith(const json& faults, unsigned masterDriveNumber) {
    json m;
    m["system"] = {{"maxVolumes", 2}, {"largeVolumeSupport", true}};
    m["ports"] = json::array(
        {{{"id", "p0"}, {"number", 0}}, {{"id", "p1"}, {"number", 1}, {"external", true}}});
    m["disks"] = json::array({{{"id", "d0"},
                               {"handle", 1000},
                               {"port", "p0"},
                               {"model", "MODEL-0"},
                               {"serial", "SERIAL-0"},
                               {"capacityMb", 476940},
                               {"system", true},
                               {"driveNumber", masterDriveNumber},
                               {"partitions", systemPartition()}},
                              {{"id", "d1"},
                               {"handle", 1001},
                               {"port", "p1"},
                               {"portNumber", 1},
                               {"model", "MODEL-1"},
                               {"serial", "SERIAL-1"},
                               {"capacityMb", 953869},
                               {"driveNumber", 1}}});
    m["arrays"] = json::array();
    m["volumes"] = json::array();
    m["faults"] = faults;
    return m;
}

struct LookupFailure {
    const char* label;
    json faults;
    unsigned masterDriveNumber;
};

void PrintTo(const LookupFailure& c, std::ostream* os) {
    *os << c.label;
}

class CreateAfterAFailedLookup : public ::testing::TestWithParam<LookupFailure> {};

TEST_P(CreateAfterAFailedLookup, KeepsTheMastersPartitions) {
    const LookupFailure& c = GetParam();
    TempMachine machine(machineWith(c.faults, c.masterDriveNumber));
    const ConsoleRun run =
        raidwizScript(machine, "next\ndump\nnext\nnext\nnext\nfinish\n", {"create"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(transcriptProblems(run.lines).empty());
    EXPECT_TRUE(run.all("message").empty()) << run.all("message")[0].dump();
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back()["value"], 12325);

    // The property list shows what it could not read as it always did.
    const std::vector<json> dumps = run.all("controls");
    ASSERT_EQ(dumps.size(), 1u);
    json partitionRow;
    for (const json& control : dumps[0]["controls"])
        if (control.value("kind", "") == "list")
            for (const json& row : control["rows"])
                if (row.size() == 2 && row[0] == "Partition")
                    partitionRow = row;
    EXPECT_EQ(partitionRow, json::array({"Partition", "No Partition Found"}));

    std::vector<json> creates;
    for (const json& line : machine.journal())
        if (line.value("action", "") == "CreateVolume")
            creates.push_back(line);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0]["request"]["masterHandle"], 1000);
    EXPECT_EQ(creates[0]["request"]["objectHandle"], 1000) << "the master's data is kept";
    EXPECT_EQ(creates[0]["result"], 0);

    const json after = machine.read();
    ASSERT_EQ(after["volumes"].size(), 1u);
    EXPECT_EQ(after["volumes"][0]["master"], "d0");
    EXPECT_EQ(after["disks"][0]["partitions"], systemPartition()) << "C: is still there";
    EXPECT_EQ(after["disks"][1]["partitions"], json::array());
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFailure, CreateAfterAFailedLookup,
    ::testing::Values(LookupFailure{"ServiceDown", {{"partitionServiceDown", true}}, 0},
                      LookupFailure{
                          "DriveNumberRefused", {{"actionFails", {{"QueryDriveNumber", 5}}}}, 0},
                      LookupFailure{"DevicePathDoesNotFit", json::object(), 1000}),
    [](const auto& p) { return std::string(p.param.label); });

// The lookup that works still tells a blank master from one with data: a master that the
// service reports without partitions is overwritten as before.
TEST(CreateAfterALookup, ABlankMasterIsNotKept) {
    json m = machineWith(json::object(), 0);
    m["disks"][0].erase("partitions");
    TempMachine machine(m);
    const ConsoleRun run = raidwizScript(machine, "next\nnext\nnext\nnext\nfinish\n", {"create"});
    ASSERT_EQ(run.status, 0) << run.err;
    int creates = 0;
    for (const json& line : machine.journal()) {
        if (line.value("action", "") == "CreateVolume") {
            ++creates;
            EXPECT_EQ(line["request"]["objectHandle"], 0);
        }
    }
    EXPECT_EQ(creates, 1);
}

} // namespace
} // namespace rw::test
