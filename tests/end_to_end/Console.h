// Runs the `raidwiz` console program as a user or an administrator's script would, on a
// temporary machine, and collects its exit status, standard output and transcript.
#pragma once

#include "support/TempMachine.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace rw::test {

struct ConsoleRun {
    int status = -1;
    std::string out, err;
    std::vector<std::string> lines; // the transcript
    std::vector<nlohmann::json> events;

    std::vector<nlohmann::json> all(const std::string& event) const {
        std::vector<nlohmann::json> found;
        for (const auto& e : events)
            if (e.value("event", "") == event)
                found.push_back(e);
        return found;
    }
};

inline std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// $RW_BIN_DIR/raidwiz; without RW_BIN_DIR, the one beside the test program (every binary of a
// build lands in one folder).
inline std::string raidwizPath() {
    if (const char* dir = std::getenv("RW_BIN_DIR"); dir != nullptr && *dir != '\0')
        return std::string(dir) + "/raidwiz";
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : self.parent_path()).string() + "/raidwiz";
}

// `raidwiz --machine M --journal J [--script S --transcript T] ARGS`, with the wizard guard in
// a folder of the machine's own.
inline ConsoleRun raidwiz(const TempMachine& machine, const std::vector<std::string>& args,
                          const std::string* script = nullptr) {
    const std::string dir = machine.dir();
    std::string command = quoted(raidwizPath()) + " --machine " + quoted(machine.path()) +
                          " --journal " + quoted(machine.journalPath());
    if (script != nullptr) {
        std::ofstream(dir + "/run.script", std::ios::trunc) << *script;
        command += " --script " + quoted(dir + "/run.script") + " --transcript " +
                   quoted(dir + "/transcript.jsonl");
    }
    for (const std::string& a : args)
        command += " " + quoted(a);
    command += " >" + quoted(dir + "/out.txt") + " 2>" + quoted(dir + "/err.txt");
    std::remove((dir + "/transcript.jsonl").c_str());

    const std::string guard = "RAIDWIZ_GUARD_DIR=" + quoted(dir + "/guard") + " LC_ALL=C ";
    const int raw = std::system((guard + command).c_str());
    ConsoleRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readWhole(dir + "/out.txt");
    run.err = readWhole(dir + "/err.txt");
    if (script != nullptr) {
        std::istringstream lines(readWhole(dir + "/transcript.jsonl"));
        std::string line;
        while (std::getline(lines, line)) {
            run.lines.push_back(line);
            run.events.push_back(nlohmann::json::parse(line, nullptr, false));
        }
    }
    return run;
}

inline ConsoleRun raidwizScript(const TempMachine& machine, const std::string& script,
                                const std::vector<std::string>& args) {
    return raidwiz(machine, args, &script);
}

} // namespace rw::test
