// Machine files that break a rule: named on standard error once, with the file, the line or
// field and the reason; every call fails; the file stays as it was.
#include "Machines.h"
#include "vexa/SimulatedMachine.h"

#include <gtest/gtest.h>

namespace rw::test {
namespace {

// One broken rule per row. Rows about JSON syntax or the top-level type give the exact text; the
// others change one thing in a valid machine, so that nothing else can be the cause of the report.
struct BadFile {
    const char* what;
    std::string text; // the file, or empty to take edit() of the RAID 1 machine
    std::function<void(Json&)> edit;
    std::string where;  // line or field named in the message
    std::string reason; // part of the reason
};

std::string withEdit(const std::function<void(Json&)>& edit) {
    Json m = raid1Machine();
    edit(m);
    return m.dump(2);
}

// GoogleTest finds this overload through the argument's namespace and prints the row's short name
// instead of a dump of the struct's bytes.
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.what;
}

class VexaBadMachineFile : public ::testing::TestWithParam<BadFile> {};

// Writes the bad file, makes every kind of call through three Vexa objects in turn, then checks
// the captured messages, the stored problem, the file's bytes and the journal.
TEST_P(VexaBadMachineFile, IsReportedOnceEveryCallFailsFileUntouched) {
    const BadFile& c = GetParam();
    TempMachine tm(Json::object());
    // An empty text selects the edit, which is why the row called "empty" holds a single space:
    // with "" the test would call its null edit function.
    const std::string text = c.text.empty() ? withEdit(c.edit) : c.text;
    std::ofstream(tm.path(), std::ios::trunc | std::ios::binary) << text;

    ::testing::internal::CaptureStderr();
    // Three rounds with a new Vexa each: every one must fail in the same way, but only the first
    // may print the problem.
    for (int i = 0; i < 3; ++i) {
        Vexa vexa(false);
        EXPECT_EQ(vexa.getHandle("Mirror"), 0u);
        EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 0u);
        std::array<VexaHandle, 50> hs{};
        std::uint32_t bytes = 200;
        EXPECT_NE(vexa.getHandles(hs.data(), &bytes, Disk, 0, -1, -1), 0);
        std::array<std::uint8_t, 1477> rec{};
        // The record states its size, as in the reads that succeed elsewhere, so the bad machine
        // file is what makes this call fail.
        vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
        EXPECT_NE(vexa.getTable(ObjectTable, rec.data(), kD1), 0);
        std::array<std::uint8_t, 226> sys{};
        vexa::layout::writeU32(sys.data(), vexa::layout::system::size, 226);
        EXPECT_NE(vexa.getTable(SystemTable, sys.data(), 0), 0);
        EXPECT_NE(vexa.applyAction(kV0, SwitchUpdatePolicy, nullptr), 0);
        DriveNumberRequest dn;
        EXPECT_NE(vexa.applyAction(kD1, QueryDriveNumber, dn.data()), 0);
    }
    // The functions outside Vexa depend on the same file: the partition service counts as down,
    // and the lookups return no value instead of an empty list.
    EXPECT_TRUE(vexa::sim::partitionServiceDown());
    EXPECT_FALSE(vexa::sim::partitionsOfDrive(0).has_value());
    EXPECT_FALSE(vexa::sim::machineObjects().has_value());
    const std::string err = ::testing::internal::GetCapturedStderr();

    const auto first = err.find(tm.path());
    // Must stop the test when the path is absent: npos + 1 wraps round to 0, and the search for a
    // second mention would start from the beginning again.
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(tm.path(), first + 1), std::string::npos) << "reported once:\n" << err;
    EXPECT_NE(err.find(c.where), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // The problem can still be asked for after it was printed, and it names the same place as the
    // message.
    const auto problem = vexa::sim::machineProblem();
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find(c.where), std::string::npos);
    EXPECT_EQ(fileText(tm.path()), text) << "never rewritten";
    // Two actions in each of three rounds make 6 entries. The lists, counts and table reads add
    // none.
    EXPECT_EQ(tm.journal().size(), 6u) << "failed actions are journaled too";
}

INSTANTIATE_TEST_SUITE_P(
    Files, VexaBadMachineFile,
    ::testing::Values(
        BadFile{"syntax", "{\n  \"ports\": [],\n  \"disks\": [ {\"id\": \"d0\",, } ]\n}\n", nullptr,
                "line 3, column 26", "not valid JSON"},
        BadFile{"empty", " ", nullptr, "line 1", "not valid JSON"},
        BadFile{"number beyond a double", "{\n  \"system\": { \"maxVolumes\": 1e761 }\n}\n",
                nullptr, "line 2, column 29", "not valid JSON: number overflow parsing '1e761'"},
        BadFile{"not an object", "[1, 2]", nullptr, "(top level)", "must be a JSON object"},
        BadFile{"duplicate id", "", [](Json& m) { m["disks"][1]["id"] = "d0"; }, "disks[1].id",
                "already the id of disks[0]"},
        BadFile{"id shared across kinds", "", [](Json& m) { m["volumes"][0]["id"] = "p0"; },
                "volumes[0].id", "already the id of ports[0]"},
        BadFile{"missing id", "", [](Json& m) { m["ports"][0].erase("id"); }, "ports[0].id",
                "is missing"},
        BadFile{"port reference", "", [](Json& m) { m["disks"][2]["port"] = "p9"; },
                "disks[2].port", "names no port"},
        BadFile{"member reference", "", [](Json& m) { m["arrays"][0]["members"][1] = "d9"; },
                "arrays[0].members[1]", "names no disk"},
        BadFile{"disk in two arrays", "",
                [](Json& m) {
                    // d3 is already a member of a0 in the base machine, so the message points at
                    // the later array, a1, and names the earlier one.
                    m["arrays"].push_back({{"id", "a1"}, {"members", {"d3"}}});
                },
                "arrays[1].members[0]", "already belongs to array \"a0\""},
        BadFile{"array reference", "", [](Json& m) { m["volumes"][0]["array"] = "a7"; },
                "volumes[0].array", "names no array"},
        BadFile{"volume without array", "", [](Json& m) { m["volumes"][0].erase("array"); },
                "volumes[0].array", "is missing"},
        BadFile{"master not a member", "", [](Json& m) { m["volumes"][0]["master"] = "d1"; },
                "volumes[0].master", "is not a member of array \"a0\""},
        BadFile{"handle zero", "", [](Json& m) { m["disks"][0]["handle"] = 0; }, "disks[0].handle",
                "from 1 to 4294967295"},
        BadFile{"handle too large", "", [](Json& m) { m["disks"][0]["handle"] = 4294967296ULL; },
                "disks[0].handle", "from 1 to 4294967295"},
        BadFile{"handle twice", "", [](Json& m) { m["volumes"][0]["handle"] = kD3; },
                "volumes[0].handle", "already the handle of disks[3]"},
        BadFile{"port number", "", [](Json& m) { m["disks"][1]["portNumber"] = 256; },
                "disks[1].portNumber", "from 0 to 255"},
        BadFile{"negative sub-port", "", [](Json& m) { m["disks"][1]["subPortNumber"] = -1; },
                "disks[1].subPortNumber", "from 0 to 255"},
        BadFile{"capacity as text", "", [](Json& m) { m["disks"][1]["capacityMb"] = "1000"; },
                "disks[1].capacityMb", "whole number"},
        BadFile{"flag as number", "", [](Json& m) { m["disks"][1]["system"] = 1; },
                "disks[1].system", "true or false"},
        BadFile{"drive number twice", "", [](Json& m) { m["disks"][4]["driveNumber"] = 1; },
                "disks[4].driveNumber", "already the drive number of disks[1]"},
        BadFile{"system not an object", "", [](Json& m) { m["system"] = true; }, "system",
                "must be an object"},
        BadFile{"disks not a list", "", [](Json& m) { m["disks"] = Json::object(); }, "disks",
                "must be a list"},
        BadFile{"patch past the end", "",
                [](Json& m) {
                    // A record has 1477 bytes, numbered 0 to 1476. Two bytes from offset 1476
                    // would need byte 1477 as well, so the patch is one byte too long. The nested
                    // braces build a list holding one object.
                    m["disks"][0]["patch"] = {{{"offset", 1476}, {"hex", "0102"}}};
                },
                "disks[0].patch[0]", "runs past the end"},
        BadFile{"patch hex", "",
                [](Json& m) {
                    // Offset 0 leaves plenty of room, so only the digits can be at fault, and the
                    // message goes down to the hex field instead of stopping at the patch.
                    m["disks"][0]["patch"] = {{{"offset", 0}, {"hex", "zz"}}};
                },
                "disks[0].patch[0].hex", "hexadecimal"},
        BadFile{"fault on an unknown object", "",
                [](Json& m) {
                    // d1 exists, so the message must name index 1, the entry that matches nothing,
                    // and not the list as a whole.
                    m["faults"] = {{"readFails", {"d1", "nope"}}};
                },
                "faults.readFails[1]", "names no object"},
        BadFile{"fault on an unknown kind", "",
                [](Json& m) { m["faults"] = {{"listFails", {"Disks"}}}; }, "faults.listFails[0]",
                "must be \"Disk\""},
        BadFile{"fault with code 0", "",
                [](Json& m) { m["faults"] = {{"actionFails", {{"CreateVolume", 0}}}}; },
                "faults.actionFails.CreateVolume", "non-zero"},
        BadFile{"fault on an unknown action", "",
                [](Json& m) { m["faults"] = {{"actionFails", {{"Create", 5}}}}; },
                "faults.actionFails.Create", "is not an action"},
        BadFile{"partition without list", "",
                [](Json& m) { m["disks"][0]["partitions"] = {{{"logicalDisks", "C:"}}}; },
                "disks[0].partitions[0].logicalDisks", "must be a list"}),
    [](const ::testing::TestParamInfo<BadFile>& param) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "handle
        // zero" becomes "handle_zero". Two rows whose names differ only in punctuation or spaces
        // would collide, and test names must be unique.
        std::string n = param.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(VexaMachineFile, MissingFileNamedByTheSettingIsAnErrorAndNotCreated) {
    TempMachine tm(raid1Machine());
    // The folder exists but this file does not. The variable is pointed at it before the first
    // call, because that call is what reads the machine.
    const std::string missing = tm.dir() + "/none.json";
    ::setenv("VEXA_MACHINE", missing.c_str(), 1);
    ::testing::internal::CaptureStderr();
    Vexa vexa(false);
    EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 0u);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(missing), std::string::npos);
    EXPECT_NE(err.find("No such file"), std::string::npos);
    // Only the default path is filled from the sample. A path given by the setting is reported and
    // left absent, so a mistyped name does not silently produce a new machine.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// A machine written by hand from the format: a RAID 1 volume whose second member is missing.
TEST(VexaMachineFile, HandWrittenMachineWithAMissingMember) {
    // The empty object only provides a path; the text below replaces it. Many optional fields are
    // left out on purpose, handles among them, so defaults are tested as well.
    TempMachine tm(Json::object());
    std::ofstream(tm.path(), std::ios::trunc) << R"({
  "system":  { "maxVolumes": 2, "largeVolumeSupport": true, "sameEncryptionRequired": false },
  "ports": [
    { "id": "p0", "number": 0, "external": false, "subPort": false, "recoveryPreferred": false }
  ],
  "disks": [
    { "id": "d0", "port": "p0", "portNumber": 0, "subPortNumber": 0,
      "model": "WDC WD5000AAKS-00A7B0", "serial": "  WD-WCASY1234567", "capacityMb": 476940,
      "generation": 2, "system": true, "sizeNotReported": false, "encrypted": false,
      "state": 128, "driveNumber": 0,
      "partitions": [ { "logicalDisks": [ { "label": "System", "deviceId": "C:", "fileSystem": "NTFS" } ] } ] },
    { "id": "d1", "port": "p0", "portNumber": 1, "model": "ST1000DM003-1SB102", "serial": "Z9A2K3LM",
      "capacityMb": 953869, "state": 128 },
    { "id": "d2", "port": "p0", "portNumber": 2, "model": "ST1000DM003-1SB102", "serial": "Z9A2K4PQ",
      "capacityMb": 953869, "state": 4 }
  ],
  "arrays":  [ { "id": "a0", "name": "Array_0000", "state": 2, "members": ["d1", "d2"] } ],
  "volumes": [ { "id": "v0", "name": "Mirror", "array": "a0", "raidLevel": 1, "state": 3,
                 "sizeMb": 953869, "updatePolicy": 2 } ],
  "faults": { }
})";
    Vexa vexa(false);
    // File order from 1001: p0, d0, d1, d2, a0, v0.
    const VexaHandle v = vexa.getHandle("Mirror");
    // Six objects without handles are numbered 1001 to 1006 and the volume comes last. The later
    // reads rely on this numbering, so the test stops here if it is different.
    ASSERT_EQ(v, 1006u);
    std::array<std::uint8_t, 1477> rec{};
    vexa::layout::writeU32(rec.data(), vexa::layout::object::size, 1477);
    ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), v), 0);
    // Copied out because the same buffer is filled again with other records below, while the
    // array's handle is needed until the end.
    const VexaHandle a = vexa::layout::readU32(rec.data(), vexa::layout::object::arrayHandle);
    EXPECT_EQ(vexa::layout::readU32(rec.data(), vexa::layout::object::volumeState), 3u);
    EXPECT_EQ(vexa.getCount(ArrayMember, a, -1, -1), 2u);
    // The array has d1 and d2 as members, but d2 has state 4, so only d1 counts as a MemberDisk.
    EXPECT_EQ(vexa.getCount(MemberDisk, a, -1, -1), 1u);
    EXPECT_EQ(vexa.getCount(Disk, 0, -1, -1), 2u) << "a missing disk is not attached";
    // 1004 is d2. A missing disk is left out of the Disk list but can still be read by its handle,
    // which is how its state becomes visible.
    ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), 1004), 0);
    EXPECT_EQ(vexa::layout::readU32(rec.data(), vexa::layout::object::diskState), 4u);
    ASSERT_EQ(vexa.getTable(ObjectTable, rec.data(), a), 0);
    EXPECT_EQ(vexa::layout::readU32(rec.data(), vexa::layout::object::arrayState), 2u);
    EXPECT_EQ(vexa::layout::readU32(rec.data(), vexa::layout::object::volumeCount), 1u);
    // Drive 0 is d0, the only disk with partitions in the text.
    const auto parts = vexa::sim::partitionsOfDrive(0);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ((*parts)[0].logicalDisks[0].label, "System");
    // d2 states no drive number and gets its position in the list, 2. It is a known drive without
    // partitions, so the result is an empty list.
    EXPECT_EQ(vexa::sim::partitionsOfDrive(2).value().size(), 0u) << "default drive number";
    // No disk has number 3, so there is no value at all. The next check shows that this does not
    // mean the service is down.
    EXPECT_FALSE(vexa::sim::partitionsOfDrive(3).has_value());
    EXPECT_FALSE(vexa::sim::partitionServiceDown());
}

} // namespace
} // namespace rw::test
