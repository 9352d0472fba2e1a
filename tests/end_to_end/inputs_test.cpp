// Inputs that could block the console or make it grow without end: a FIFO (or anything but a
// regular file) as the machine file is refused at once, without blocking; a script is text of at
// most 16 MiB, stops at a NUL byte with its line number, and a folder is no script.
#include "Console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rw::test {
namespace {

using nlohmann::json;

json smallMachine() {
    json m;
    m["disks"] = json::array({{{"id", "d0"}, {"capacityMb", 1000}, {"system", true}},
                              {{"id", "d1"}, {"capacityMb", 1000}}});
    return m;
}

struct RawRun {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

// `raidwiz ARGS` in the machine's folder, its own guard, stopped by `timeout` should it hang
// (status 124).
// `input` is a redirection of standard input, or a pipeline that feeds it ("... |").
RawRun raidwizRaw(const TempMachine& machine, const std::string& args,
                  const std::string& input = "</dev/null") {
    const std::string dir = machine.dir();
    const bool piped = !input.empty() && input.back() == '|';
    const std::string command = (piped ? input + " " : std::string()) +
                                "RAIDWIZ_GUARD_DIR=" + quoted(dir + "/guard") +
                                " LC_ALL=C timeout 20 " + quoted(raidwizPath()) + " " + args + " " +
                                (piped ? std::string() : input) + " >" + quoted(dir + "/out.txt") +
                                " 2>" + quoted(dir + "/err.txt");
    const auto start = std::chrono::steady_clock::now();
    const int raw = std::system(command.c_str());
    RawRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readWhole(dir + "/out.txt");
    run.err = readWhole(dir + "/err.txt");
    return run;
}

TEST(MachineFileInput, AFifoIsRefusedWithoutBlocking) {
    TempMachine machine(smallMachine());
    const std::string fifo = machine.dir() + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string args : {"show", "--script - create"}) {
        SCOPED_TRACE(args);
        const RawRun run =
            raidwizRaw(machine, "--machine " + quoted(fifo) + " " + args, "</dev/null");
        EXPECT_NE(run.status, 124) << "raidwiz hung on the FIFO";
        EXPECT_LT(run.seconds, 10.0);
        EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
    }
}

TEST(MachineFileInput, AFolderIsRefused) {
    TempMachine machine(smallMachine());
    const RawRun run = raidwizRaw(machine, "--machine " + quoted(machine.dir()) + " show");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("is not a regular file"), std::string::npos) << run.err;
}

struct BadScript {
    const char* label;
    std::string script; // where the script comes from: an option and a redirection
    std::string input;
    std::string says;
};

void PrintTo(const BadScript& c, std::ostream* os) {
    *os << c.label;
}

class ScriptInput : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptInput, IsAUsageErrorThatRunsNothing) {
    const BadScript& c = GetParam();
    TempMachine machine(smallMachine());
    std::ofstream(machine.dir() + "/nul.script", std::ios::binary)
        << std::string("next\nnext\nne\0xt\nfinish\n", 22);
    const std::string script = c.script == "DIR"   ? quoted(machine.dir())
                               : c.script == "NUL" ? quoted(machine.dir() + "/nul.script")
                                                   : c.script;
    const RawRun run =
        raidwizRaw(machine,
                   "--machine " + quoted(machine.path()) + " --journal " +
                       quoted(machine.journalPath()) + " --script " + script + " create",
                   c.input.empty() ? "</dev/null" : c.input);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_LT(run.seconds, 10.0);
    EXPECT_NE(run.err.find("raidwiz: cannot read the script "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "no wizard ran";
    EXPECT_TRUE(machine.journal().empty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, ScriptInput,
                         ::testing::Values(BadScript{"Folder", "DIR", "", ": it is a folder"},
                                           BadScript{"NulByte", "NUL", "", ": line 3: a NUL byte"},
                                           BadScript{"DevZero", "/dev/zero", "",
                                                     ": line 1: a NUL byte"},
                                           BadScript{"EndlessStream", "-", "yes next |",
                                                     ": the script is larger than 16 MiB"}),
                         [](const auto& p) { return std::string(p.param.label); });

} // namespace
} // namespace rw::test
