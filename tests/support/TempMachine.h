// A machine file and a journal in a fresh temporary folder, put in force through VEXA_MACHINE
// and VEXA_JOURNAL for the life of the object.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

class TempMachine {
public:
    explicit TempMachine(const nlohmann::json& machine) {
        char pattern[] = "/tmp/rwtest-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        dir_ = made ? made : "/tmp";
        machinePath_ = dir_ + "/machine.json";
        journalPath_ = dir_ + "/journal.jsonl";
        write(machine);
        ::setenv("VEXA_MACHINE", machinePath_.c_str(), 1);
        ::setenv("VEXA_JOURNAL", journalPath_.c_str(), 1);
        // A guard of its own, so that tests running side by side never meet each other's wizard.
        std::filesystem::create_directories(dir_ + "/guard");
        ::setenv("RAIDWIZ_GUARD_DIR", (dir_ + "/guard").c_str(), 1);
    }
    ~TempMachine() {
        ::unsetenv("VEXA_MACHINE");
        ::unsetenv("VEXA_JOURNAL");
        ::unsetenv("RAIDWIZ_GUARD_DIR");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    const std::string& dir() const { return dir_; }
    const std::string& path() const { return machinePath_; }
    const std::string& journalPath() const { return journalPath_; }

    // Replaces the machine file.
    void write(const nlohmann::json& machine) const {
        std::ofstream out(machinePath_, std::ios::trunc);
        out << machine.dump(2);
    }
    // The machine file as it is now.
    nlohmann::json read() const {
        std::ifstream in(machinePath_);
        return nlohmann::json::parse(in);
    }
    // Every journal line so far, parsed.
    std::vector<nlohmann::json> journal() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(journalPath_);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty())
                lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // The journal lines of one action.
    std::vector<nlohmann::json> journalOf(const std::string& action) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& line : journal())
            if (line.value("action", "") == action)
                found.push_back(line);
        return found;
    }
    void clearJournal() const { std::ofstream(journalPath_, std::ios::trunc); }

private:
    std::string dir_, machinePath_, journalPath_;
};

} // namespace rw::test
