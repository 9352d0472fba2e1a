// Runs one wizard in-process, as the console does, with the scripted front end playing the user,
// and hands back the transcript's events. Each run gets a machine file, a journal and a guard
// folder of its own.
#pragma once

#include "frontends/script/Script.h"
#include "frontends/script/ScriptFrontEnd.h"
#include "frontends/script/Transcript.h"
#include "lib/TandoWiz.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Window.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

using nlohmann::json;

struct WizardRun {
    std::vector<json> events;
    int value = 0;

    std::vector<json> all(const std::string& event) const {
        std::vector<json> found;
        for (const json& e : events)
            if (e.value("event", "") == event)
                found.push_back(e);
        return found;
    }
    // The `controls` event of the n-th dump (from 0).
    json dump(std::size_t n = 0) const {
        const std::vector<json> dumps = all("controls");
        return n < dumps.size() ? dumps[n] : json();
    }
    std::vector<json> messages() const { return all("message"); }
    // The classes of the pages in the order they were activated.
    std::vector<std::string> pagesShown() const {
        std::vector<std::string> shown;
        for (const json& e : all("page"))
            shown.push_back(e.value("class", ""));
        return shown;
    }
    int closeResult() const {
        const std::vector<json> closes = all("close");
        return closes.empty() ? -100 : closes.back().value("result", -100);
    }
};

// A control of a `controls` event, or null.
inline json controlOf(const json& dump, int id) {
    if (dump.is_object() && dump.contains("controls"))
        for (const json& c : dump["controls"])
            if (c.value("id", 0) == id)
                return c;
    return json();
}

inline std::string textOf(const json& dump, int id) {
    const json c = controlOf(dump, id);
    return c.is_object() ? c.value("text", std::string("<no control>")) : "<no control>";
}

enum class Wizard { Create, Modify, ToRecovery, ToRaid1 };

// Runs `wizard` (on volume `volume`) over the machine in force, playing `script`.
inline WizardRun runWizard(Wizard wizard, const std::string& volume, const std::string& script) {
    std::ostringstream out;
    script::Transcript transcript(out);
    script::ScriptFrontEnd frontEnd(script::Script(script), transcript);
    ui::setFrontEnd(&frontEnd);
    ui::ConsoleWindow console;
    WizardRun run;
    switch (wizard) {
    case Wizard::Create:
        run.value = TandoWizCreate(&console);
        break;
    case Wizard::Modify:
        run.value = TandoWizModify(volume.c_str(), &console);
        break;
    case Wizard::ToRecovery:
        run.value = TandoWizConvertRAID1ToTando(volume.c_str(), &console);
        break;
    case Wizard::ToRaid1:
        run.value = TandoWizConvertTandoToRAID1(volume.c_str(), &console);
        break;
    }
    ui::setFrontEnd(nullptr);
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty())
            run.events.push_back(json::parse(line));
    return run;
}

// A machine of its own for each test, with the wizard guard in a folder of its own and the
// library's own English texts.
class WizardTest : public ::testing::Test {
protected:
    void useMachine(const json& machine) {
        machine_.reset(); // its destructor clears the environment of the machine in force
        machine_ = std::make_unique<TempMachine>(machine);
        guardDir_ = machine_->dir() + "/guard";
        ::setenv("RAIDWIZ_GUARD_DIR", guardDir_.c_str(), 1);
        ::setenv("LC_ALL", "C", 1);
    }
    void TearDown() override {
        ::unsetenv("RAIDWIZ_GUARD_DIR");
        machine_.reset();
    }
    TempMachine& machine() { return *machine_; }

    // Journal lines of `action`.
    std::vector<json> journal(const std::string& action) const {
        std::vector<json> found;
        for (const json& line : machine_->journal())
            if (line.value("action", "") == action)
                found.push_back(line);
        return found;
    }

private:
    std::unique_ptr<TempMachine> machine_;
    std::string guardDir_;
};

} // namespace rw::test
