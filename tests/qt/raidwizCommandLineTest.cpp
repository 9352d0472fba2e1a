// raidwiz's command line around the Qt front end: the console window needs it, --record needs
// it, and without a display it says what to use instead.
#include "qt/QtWizardTest.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace rw::test::qt {
namespace {

struct Outcome {
    int status = -1;
    std::string output; // standard output and standard error
};

Outcome runRaidwiz(const std::string& environment, const std::string& arguments) {
    const char* bin = std::getenv("RW_BIN_DIR");
    const std::string command = "env " + environment + " " +
                                std::string(bin != nullptr ? bin : ".") + "/raidwiz " + arguments +
                                " </dev/null 2>&1";
    Outcome o;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return o;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        o.output += buffer.data();
    const int raw = ::pclose(pipe);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

TEST(RaidwizCommandLine, QtOnlyChoicesAreRefusedClearlyElsewhere) {
    TempFolder folder;
    const std::string machine = "--machine " + folder.path() + "/m.json ";
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";
    struct Case {
        const char* name;
        std::string environment, arguments, says;
    };
    const std::vector<Case> cases = {
        {"record with a script", noDisplay, machine + "--record r.script --script - create",
         "--record needs the Qt front end"},
        {"no command with a script", noDisplay, machine + "--script -",
         "give a command (create, modify NAME"},
        {"qt without a display", noDisplay, machine + "--ui qt create", "no display"},
        {"console window without a display", noDisplay, machine + "--ui qt", "no display"},
    };
    for (const Case& c : cases) {
        const Outcome o = runRaidwiz(c.environment, c.arguments);
        EXPECT_EQ(o.status, 2) << c.name << ": " << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.name << ": " << o.output;
    }
}

} // namespace
} // namespace rw::test::qt
