// raidwiz's command line around the Qt front end: the console window needs it, --record needs
// it, without a display it says what to use instead, and runs that do not choose it load no Qt
// library.
#include "qt/QtWizardTest.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The libraries the dynamic loader reports loading for the runs whose LD_DEBUG output went to
// `folder`/ld.PID, one name a line.
std::string loadedLibraries(const std::string& folder) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("ld."))
            all += readFile(entry.path().string());
    return all;
}

TEST(RaidwizCommandLine, OnlyChoosingTheQtFrontEndLoadsQt) {
    TempFolder folder;
    const std::string machine = "--machine " + folder.path() + "/m.json ";
    {
        std::ofstream script(folder.path() + "/cancel.script");
        script << "cancel\n";
    }
    struct Case {
        const char* name;
        std::string arguments;
        bool loadsQt;
        bool checkStatus = true; // a terminal run's status depends on standard input
    };
    // reset first: the wizards after it need the machine file.
    const std::vector<Case> cases = {
        {"help", "--help", false},
        {"reset", machine + "reset", false},
        {"scripted create", machine + "--script " + folder.path() + "/cancel.script create", false},
        {"terminal create", machine + "--ui terminal create", false, false},
        // raidwiz-qt is run, then finds no display: Qt is loaded only on this path.
        {"qt without a display", machine + "--ui qt create", true},
    };
#ifdef RW_TEST_STATIC_PROGRAM
    // What one program file must not load: shared parts of its own or the C++ runtime.
    std::vector<std::string> linkedIn = {"libRaidWizTando", "libVexalib", "libncursesw",
                                         "libfribidi", "libblkid"};
#ifndef RW_TEST_SANITIZED
    linkedIn.push_back("libstdc++");
#endif
#endif
    for (const Case& c : cases) {
        TempFolder debug;
        const Outcome o =
            runRaidwiz("-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LD_DEBUG=libs "
                       "LD_DEBUG_OUTPUT=" +
                           debug.path() + "/ld",
                       c.arguments);
        const std::string libraries = loadedLibraries(debug.path());
        ASSERT_NE(libraries.find("libc.so"), std::string::npos)
            << c.name << ": the loader's report is missing";
        EXPECT_EQ(libraries.find("libQt6") != std::string::npos, c.loadsQt) << c.name;
#ifdef RW_TEST_STATIC_PROGRAM
        // The Qt program (exec'd) is linked over the shared libraries; raidwiz itself is not.
        if (!c.loadsQt) {
            for (const std::string& name : linkedIn)
                EXPECT_EQ(libraries.find(name), std::string::npos) << c.name << " loads " << name;
        }
#endif
        if (c.checkStatus) {
            EXPECT_EQ(o.status, c.loadsQt ? 2 : 0) << c.name << ": " << o.output;
        }
    }
}

} // namespace
} // namespace rw::test::qt
