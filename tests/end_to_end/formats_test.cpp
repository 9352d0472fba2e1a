// A language module whose printf-style texts carry huge widths or precisions: each such text is
// a bad format (refused before anything is built), and the wizards run to Finish as with any
// other bad format instead of building gigabytes.
#include "Console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

// The smallest machine on which the create wizard can finish: a system drive that holds C: and a
// larger blank drive. Only the second port is marked subPort, so the run meets both sorts of port.
json machine() {
    json m;
    m["system"] = {{"maxVolumes", 2}, {"largeVolumeSupport", true}};
    m["ports"] = json::array(
        {{{"id", "p0"}, {"number", 0}}, {{"id", "p1"}, {"number", 1}, {"subPort", true}}});
    m["disks"] =
        json::array({{{"id", "d0"},
                      {"port", "p0"},
                      {"model", "M0"},
                      {"serial", "S0"},
                      {"capacityMb", 476940},
                      {"system", true},
                      {"partitions",
                       json::array({{{"logicalDisks", json::array({{{"label", "System"},
                                                                    {"deviceId", "C:"},
                                                                    {"fileSystem", "NTFS"}}})}}})}},
                     {{"id", "d1"},
                      {"port", "p1"},
                      {"model", "M1"},
                      {"serial", "S1"},
                      {"capacityMb", 953869}}});
    m["arrays"] = json::array();
    m["volumes"] = json::array();
    return m;
}

// The German modules beside raidwiz, copied into `dir`/DEU with the formatted texts replaced.
// The number of texts replaced.
int installHostileGerman(const std::string& dir) {
    namespace fs = std::filesystem;
    // Starts from the real modules and changes a copy, so the installed files stay as they are and
    // other tests are not affected.
    const fs::path from = fs::path(raidwizPath()).parent_path() / "DEU";
    fs::create_directories(dir + "/DEU");
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), fs::path(dir) / "DEU" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    const std::string rc = dir + "/DEU/RaidWizTando_DEU.rc";
    std::string text = readWhole(rc);
    // Each entry is a text id and its replacement. 2147483647 is the largest 32-bit int, so
    // building "%2147483647s" would take about 2 GB for one field. The others ask for nearly a
    // thousand million characters or digits, also left-aligned ("%-999999999s") and as a
    // precision.
    const std::vector<std::pair<std::string, std::string>> hostile = {
        {"163", "%2147483647s (%s) - %s "},
        {"171", "%-999999999s%s"},
        {"177", "Port %999999999d: %s - %s - %g GB"},
        {"7500", "Port %d-%d: %s - %s - %.999999999g GB%s"},
        {"190", "%.999999999g GB"},
        {"203", "%2147483647s %s"},
    };
    int replaced = 0;
    for (const auto& [id, format] : hostile) {
        // The line break and four spaces before the id tie it to the start of an entry, so 163
        // cannot match the end of a longer number. The match runs to the last quote on that line.
        text = std::regex_replace(text, std::regex("\n    " + id + " \"[^\n]*\""),
                                  "\n    " + id + " \"" + format + "\"");
        // The quotes are part of the search: without them the text for 190 would also be found
        // inside the one for 7500. An id that the module lacks leaves the count short of six.
        replaced += text.find("\"" + format + "\"") != std::string::npos ? 1 : 0;
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the wizard loads it.
    std::ofstream(rc, std::ios::trunc) << text;
    return replaced;
}

TEST(HugeFormats, TheCreateWizardRunsToFinishWithoutBuildingThem) {
    TempMachine m(machine());
    // With fewer than six replacements the run could pass without meeting a hostile text, so the
    // test stops here.
    ASSERT_EQ(installHostileGerman(m.dir() + "/install"), 6);
    std::ofstream(m.dir() + "/run.script")
        << "next\ndump\ntype 1035 Vol1\nnext\nnext\nnext\nfinish\n";
    // The German locale selects the changed module from the install folder. Should the wizard hang
    // or build a text for too long, `timeout` ends it after 60 seconds with status 124, which the
    // status check below turns into a failure.
    const std::string command =
        "RAIDWIZ_GUARD_DIR=" + quoted(m.dir() + "/guard") + " LC_ALL=de_DE.UTF-8 timeout 60 " +
        quoted(raidwizPath()) + " --machine " + quoted(m.path()) + " --journal " +
        quoted(m.journalPath()) + " --install-dir " + quoted(m.dir() + "/install") +
        " --parent window --script " + quoted(m.dir() + "/run.script") + " create >" +
        quoted(m.dir() + "/out.txt") + " 2>" + quoted(m.dir() + "/err.txt");
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    ASSERT_EQ(WEXITSTATUS(raw), 0) << readWhole(m.dir() + "/err.txt");
    const std::string out = readWhole(m.dir() + "/out.txt");
    EXPECT_NE(out.find("Assistent"), std::string::npos) << "the German module was used";
    EXPECT_NE(out.find("{\"event\":\"close\",\"result\":12325}"), std::string::npos) << out;
    // The limit is 1 MiB. A single text padded to its full width would exceed it hundreds of times
    // over.
    EXPECT_LT(out.size(), 1u << 20) << "no text was built to its width";
    int creates = 0;
    // Only a create that succeeded counts, so a refused attempt cannot stand in for the one
    // expected.
    for (const json& line : m.journal())
        if (line.value("action", "") == "CreateVolume" && line["result"] == 0)
            ++creates;
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(m.read()["volumes"][0]["name"], "Vol1");
}

} // namespace
} // namespace rw::test
