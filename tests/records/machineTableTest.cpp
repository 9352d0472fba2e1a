// `raidwiz show` and `raidwiz reset`: the machine table printed from the driver's records.
#include "host/machineTable.h"
#include "support/TempMachine.h"
#include "vexa/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rw {
namespace {

using Json = nlohmann::json;

// The result of one run with both streams kept apart, so a test can require that one of them
// stayed empty.
struct Shown {
    int status;
    std::string out, err;
};

// Takes no machine path: the tests create their TempMachine first, and that is the machine shown.
Shown show() {
    std::ostringstream out, err;
    const int status = showMachine(out, err);
    return {status, out.str(), err.str()};
}

// The line of the table that contains `key`.
std::string lineWith(const std::string& text, const std::string& key) {
    // The first matching line wins, and no match gives an empty string. A key must therefore be
    // chosen so that it does not occur in an earlier line of the table.
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.find(key) != std::string::npos)
            return line;
    return "";
}

// Cells of a table line: runs of text separated by two or more blanks.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = line.find_first_not_of(' ');
    while (i != std::string::npos) {
        // A single blank stays inside its cell. For "Port 0  internal", i = 0 and end = 6 give
        // "Port 0", and the next search starts at the gap and finds the text at 8. Without a
        // further gap, end is npos, the rest of the line becomes the last cell and the loop ends.
        std::size_t end = line.find("  ", i);
        out.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? end : line.find_first_not_of(' ', end);
    }
    return out;
}

TEST(MachineTable, ResetThenShowTheSampleMachine) {
    // The machine starts as an empty object, so the drives found below can only come from the
    // reset.
    test::TempMachine tm(Json::object());
    std::ostringstream out, err;
    ASSERT_EQ(resetMachine(out, err), 0) << err.str();
    EXPECT_NE(out.str().find(tm.path()), std::string::npos);

    const Shown s = show();
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.err, "");
    EXPECT_NE(s.out.find("Machine: " + tm.path()), std::string::npos);
    EXPECT_NE(s.out.find("at most 2 volumes"), std::string::npos);
    EXPECT_EQ(
        cells(lineWith(s.out, "WD5000AAKS")),
        (std::vector<std::string>{"Port 0", "internal", "WDC WD5000AAKS-00V1A0", "WD-WCAV5D482931",
                                  "465.7 GB", "yes", "no", "normal", "-"}));
    // Cell 4 is the capacity; in the same way 0 is the port and 1 the location in the checks that
    // follow.
    EXPECT_EQ(cells(lineWith(s.out, "Z9A2K3LM"))[4], "931.5 GB");
    EXPECT_EQ(cells(lineWith(s.out, "Z9A2K4PQ"))[4], "931.5 GB");
    // Ports and whole capacities as the wizard and the console window show them.
    EXPECT_EQ(cells(lineWith(s.out, "WD20EZRZ"))[0], "Port 4");
    EXPECT_EQ(cells(lineWith(s.out, "WD20EZRZ"))[1], "external");
    EXPECT_EQ(cells(lineWith(s.out, "WD20EZRZ"))[4], "1863 GB");
    EXPECT_EQ(cells(lineWith(s.out, "860 EVO"))[6], "yes");
    EXPECT_EQ(cells(lineWith(s.out, "HTS721010"))[0], "Port 5-1");
    // Cuts the text at the Volumes heading so that "(none)" cannot be matched in an earlier
    // section. If the heading were missing, substr would throw on npos and the test would fail.
    const std::string volumes = s.out.substr(s.out.find("\nVolumes\n"));
    EXPECT_NE(volumes.find("(none)"), std::string::npos);
}

TEST(MachineJson, TheSampleMachineAsOneDocumentWithTheWizardsWords) {
    test::TempMachine tm(Json::object());
    // The reset writes its message to a stream of its own; in `out` it would stand before the
    // document and break the parse.
    std::ostringstream ignored, out, err;
    ASSERT_EQ(resetMachine(ignored, err), 0) << err.str();
    ASSERT_EQ(showMachineJson(out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const Json doc = Json::parse(out.str());
    EXPECT_EQ(doc["machine"], tm.path());
    EXPECT_EQ(doc["system"]["maxVolumes"], 2);
    // Points into `doc`, which outlives it and is not changed. It stays null if no drive has the
    // model, and the fatal check below then prints the whole document.
    const Json* external = nullptr;
    for (const Json& d : doc["drives"])
        if (d.value("model", "") == "WDC WD20EZRZ-00Z5HB0")
            external = &d;
    ASSERT_NE(external, nullptr) << out.str();
    EXPECT_EQ((*external)["port"], "Port 4");
    EXPECT_EQ((*external)["location"], "external");
    // 1907729 MB / 1024 is about 1863.02, shown as "1863 GB". The document carries this text and
    // the exact number side by side.
    EXPECT_EQ((*external)["capacity"], "1863 GB");
    EXPECT_EQ((*external)["capacityMb"], 1907729);
    // A drive outside an array has the key with a null value, whereas a machine without volumes
    // has an empty list, not null.
    EXPECT_EQ((*external)["array"], nullptr);
    EXPECT_EQ(doc["volumes"], Json::array());
}

TEST(MachineJson, VolumesArraysUnreadableRecordsAndTextsBeyondAscii) {
    test::TempMachine tm(
        Json{{"ports", {{{"id", "p0"}}}},
             {"disks",
              {{{"id", "d0"},
                {"port", "p0"},
                {"portNumber", 0},
                {"model", "M\u00ff0"},
                {"serial", "S0"},
                {"capacityMb", 1024}},
               {{"id", "d1"},
                {"port", "p0"},
                {"portNumber", 1},
                {"model", "M1"},
                {"serial", "S1"},
                {"capacityMb", 2048}},
               {{"id", "d2"}, {"port", "p0"}, {"portNumber", 2}, {"sizeNotReported", true}}}},
             {"arrays", {{{"id", "a0"}, {"name", "Array_0000"}, {"members", {"d0", "d1"}}}}},
             {"volumes",
              {{{"id", "v0"},
                {"name", "Keep"},
                {"array", "a0"},
                {"raidLevel", 5},
                {"master", "d1"},
                {"updatePolicy", 2},
                {"sizeMb", 1024}}}},
             {"faults", {{"readFails", {"d2"}}}}});
    std::ostringstream out, err;
    ASSERT_EQ(showMachineJson(out, err), 0) << err.str();
    const Json doc = Json::parse(out.str());
    ASSERT_EQ(doc["drives"].size(), 3u);
    // The character U+00FF is the two bytes C3 BF in UTF-8. The "0" is a separate string because a
    // hexadecimal escape takes in all the hex digits that follow, so \xbf0 would be read as one
    // escape.
    EXPECT_EQ(doc["drives"][0]["model"], "M\xc3\xbf" + std::string("0")); // UTF-8 bytes kept
    EXPECT_EQ(doc["drives"][1]["array"], "Array_0000");
    // d2 is listed under readFails. It keeps its place as the third drive but is only marked
    // unreadable, with no port reported although the machine file gives one.
    EXPECT_EQ(doc["drives"][2]["readable"], false);
    EXPECT_FALSE(doc["drives"][2].contains("port"));
    // Members appear by port and not by id: d0 and d1 become "Port 0" and "Port 1".
    EXPECT_EQ(doc["arrays"][0]["members"], (Json{"Port 0", "Port 1"}));
    // The stored values become words here: sizeMb 1024 gives "1 GB", updatePolicy 2 gives
    // "continuous", and the master d1 gives "Port 1".
    const Json& volume = doc["volumes"][0];
    EXPECT_EQ(volume["size"], "1 GB");
    EXPECT_EQ(volume["policy"], "continuous");
    EXPECT_EQ(volume["master"], "Port 1");
}

TEST(MachineJson, ABrokenMachineFileIsAnErrorWithNoDocument) {
    // The port number 300 is what makes this machine file unacceptable.
    test::TempMachine tm(Json{{"disks", {{{"id", "d0"}, {"portNumber", 300}}}}});
    std::ostringstream out, err;
    EXPECT_EQ(showMachineJson(out, err), 1);
    // No partial document may be written before the error, since a reader of the output would try
    // to parse it.
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(tm.path()), std::string::npos);
}

TEST(MachineTable, VolumesArraysAndAMissingMember) {
    test::TempMachine tm(
        Json{{"ports", {{{"id", "p0"}}, {{"id", "p1"}, {"external", true}}}},
             {"disks",
              {{{"id", "d0"},
                {"port", "p0"},
                {"portNumber", 0},
                {"model", "M0"},
                {"serial", "S0"},
                {"capacityMb", 1024}},
               {{"id", "d1"},
                {"port", "p0"},
                {"portNumber", 1},
                {"model", "M1"},
                {"serial", "S1"},
                {"capacityMb", 2048},
                {"state", 4}},
               {{"id", "d2"},
                {"port", "p1"},
                {"portNumber", 2},
                {"model", "M2"},
                {"serial", "S2"},
                {"capacityMb", 2048}},
               {{"id", "d3"},
                {"port", "p0"},
                {"portNumber", 3},
                {"model", "M3"},
                {"serial", "S3"},
                {"capacityMb", 2048}},
               {{"id", "d4"},
                {"port", "p0"},
                {"portNumber", 4},
                {"model", "M4"},
                {"serial", "S4"},
                {"sizeNotReported", true}}}},
             {"arrays",
              {{{"id", "a0"}, {"name", "Array_0000"}, {"members", {"d0", "d1"}}},
               {{"id", "a1"}, {"name", "Array_0001"}, {"state", 2}, {"members", {"d2", "d3"}}}}},
             {"volumes",
              {{{"id", "v0"},
                {"name", "Mirror"},
                {"array", "a0"},
                {"raidLevel", 1},
                {"state", 3},
                {"sizeMb", 1024}},
               {{"id", "v1"},
                {"name", "Keep"},
                {"array", "a1"},
                {"raidLevel", 5},
                {"master", "d3"},
                {"updatePolicy", 1},
                {"sizeMb", 2048}}}},
             {"faults", {{"readFails", {"d4"}}}}});
    const Shown s = show();
    ASSERT_EQ(s.status, 0) << s.err;
    // State 4 in the disk's record is shown as "missing". The drive still keeps its row, its
    // capacity and the name of its array.
    EXPECT_EQ(cells(lineWith(s.out, "M1")),
              (std::vector<std::string>{"Port 1", "internal", "M1", "S1", "2 GB", "no", "no",
                                        "missing", "Array_0000"}));
    // The two blanks after the name pick the array's own row. In the drive rows above it the name
    // is the last cell, so without them the first match would be a drive.
    EXPECT_EQ(cells(lineWith(s.out, "Array_0000  ")),
              (std::vector<std::string>{"Array_0000", "normal", "1", "Port 0, Port 1"}));
    // A state other than normal is shown as a word with its number: 2 on the array gives "unstable
    // (2)", and 3 on the volume below gives "degraded (3)".
    EXPECT_EQ(cells(lineWith(s.out, "Array_0001  ")),
              (std::vector<std::string>{"Array_0001", "unstable (2)", "1", "Port 2, Port 3"}));
    // This volume has neither a policy nor a master in the machine file, and both cells show a
    // dash.
    EXPECT_EQ(cells(lineWith(s.out, "Mirror")),
              (std::vector<std::string>{"Mirror", "RAID 1", "degraded (3)", "1 GB", "-", "-"}));
    // A volume of level 5 is shown as "recovery" and not by its number. updatePolicy 1 reads "on
    // request", and the master d3 is given by its port.
    EXPECT_EQ(
        cells(lineWith(s.out, "Keep")),
        (std::vector<std::string>{"Keep", "recovery", "normal", "2 GB", "on request", "Port 3"}));
    EXPECT_NE(lineWith(s.out, "(record cannot be read)"), "") << "d4 is listed, not interpreted";
    // The machine file does give d4 the model M4, but its record fails to read, so the name must
    // not appear anywhere in the table.
    EXPECT_EQ(lineWith(s.out, "M4"), "");
}

TEST(MachineTable, ABrokenMachineFileIsNamedAndNothingIsShown) {
    test::TempMachine tm(Json{{"disks", {{{"id", "d0"}, {"portNumber", 300}}}}});
    const Shown s = show();
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_NE(s.err.find(tm.path()), std::string::npos);
    // The message has to lead to the exact entry: the list, the index in it and the field.
    EXPECT_NE(s.err.find("disks[0].portNumber"), std::string::npos);
}

TEST(MachineTable, ResetFailsClearlyWhereNothingCanBeWritten) {
    test::TempMachine tm(Json::object());
    // The parent of this path is an ordinary file, made on the next line, so no folder can hold
    // machine.json.
    const std::string blocked = tm.dir() + "/file/machine.json";
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the reset runs.
    std::ofstream(tm.dir() + "/file") << "not a folder";
    ::setenv("VEXA_MACHINE", blocked.c_str(), 1);
    std::ostringstream out, err;
    EXPECT_EQ(resetMachine(out, err), 1);
    EXPECT_NE(err.str().find("is not a folder"), std::string::npos) << err.str();
}

} // namespace
} // namespace rw
