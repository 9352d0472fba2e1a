// Drives one wizard in-process through the scripted front end and keeps its transcript, so
// that a test can read both what the user saw and what the pages left in the wizard record.
#pragma once

#include "entry/WizardData.h"
#include "frontends/script/Script.h"
#include "frontends/script/ScriptFrontEnd.h"
#include "frontends/script/Transcript.h"
#include "lib/TandoWiz.h"
#include "platform/resources/Module.h"
#include "platform/ui/FrontEnd.h"
#include "support/TempMachine.h"
#include "wizard/TandoSheet.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test::pg1 {

using nlohmann::json;

// The events of one run, parsed from its transcript.
struct RunLog {
    std::vector<json> events;
    int value = 0; // what the wizard returned

    std::vector<json> of(const std::string& name) const {
        std::vector<json> found;
        for (const json& e : events)
            if (e.value("event", std::string()) == name)
                found.push_back(e);
        return found;
    }
    std::vector<json> messages() const { return of("message"); }
    // The class names of the pages in the order they were activated.
    std::vector<std::string> activatedPages() const {
        std::vector<std::string> names;
        for (const json& e : of("page"))
            names.push_back(e.value("class", std::string()));
        return names;
    }
    std::string lastPage() const {
        const std::vector<std::string> pages = activatedPages();
        return pages.empty() ? std::string() : pages.back();
    }
    // The n-th `dump` (from 0); null when there are fewer.
    json dump(std::size_t n) const {
        const std::vector<json> dumps = of("controls");
        return n < dumps.size() ? dumps[n] : json();
    }
    std::string text() const {
        std::string all;
        for (const json& e : events)
            all += e.dump() + "\n";
        return all;
    }
};

// The control `id` of a dump; null when the dump has none.
inline json controlOf(const json& dump, int id) {
    if (dump.is_object() && dump.contains("controls"))
        for (const json& c : dump["controls"])
            if (c.value("id", -1) == id)
                return c;
    return json();
}

inline std::vector<std::uint32_t> comboData(const json& combo) {
    std::vector<std::uint32_t> data;
    if (combo.is_object() && combo.contains("items"))
        for (const json& item : combo["items"])
            data.push_back(item.value("data", 0u));
    return data;
}

inline std::vector<std::string> comboTexts(const json& combo) {
    std::vector<std::string> texts;
    if (combo.is_object() && combo.contains("items"))
        for (const json& item : combo["items"])
            texts.push_back(item.value("text", std::string()));
    return texts;
}

// The data of the selected item of a dumped combo box; 0 when nothing is selected.
inline std::uint32_t selectedData(const json& combo) {
    const int selected = combo.value("selected", -1);
    const std::vector<std::uint32_t> data = comboData(combo);
    return selected >= 0 && static_cast<std::size_t>(selected) < data.size()
               ? data[static_cast<std::size_t>(selected)]
               : 0u;
}

// A machine of the test's own, with the settings, the guard and the language kept away from
// the account's: no LocaleDebug, English, a guard folder nobody else uses.
class PageMachine : public TempMachine {
public:
    explicit PageMachine(const json& machine) : TempMachine(machine) {
        ::setenv("RAIDWIZ_GUARD_DIR", (dir() + "/guard").c_str(), 1);
        ::setenv("RAIDWIZ_SYSCONFDIR", (dir() + "/etc").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir() + "/config").c_str(), 1);
        ::setenv("LC_ALL", "C", 1);
    }
    ~PageMachine() {
        ::unsetenv("RAIDWIZ_GUARD_DIR");
        ::unsetenv("RAIDWIZ_SYSCONFDIR");
        ::unsetenv("XDG_CONFIG_HOME");
    }
    PageMachine(const PageMachine&) = delete;
    PageMachine& operator=(const PageMachine&) = delete;
};

// Runs `wizard` with the scripted front end playing `script`.
inline RunLog runScripted(const std::string& script, const std::function<int()>& wizard) {
    std::ostringstream out;
    RunLog log;
    {
        script::Transcript transcript(out);
        script::ScriptFrontEnd frontEnd(script::Script(script), transcript);
        ui::setFrontEnd(&frontEnd);
        log.value = wizard();
        ui::setFrontEnd(nullptr);
    }
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            log.events.push_back(json::parse(line, nullptr, false));
    return log;
}

// The wizards as the console calls them (no console window: the library's own texts).
inline RunLog runCreate(const std::string& script) {
    return runScripted(script, [] { return TandoWizCreate(nullptr); });
}
inline RunLog runModify(const std::string& name, const std::string& script) {
    return runScripted(script, [&] { return TandoWizModify(name.c_str(), nullptr); });
}
inline RunLog runToRecovery(const std::string& name, const std::string& script) {
    return runScripted(script, [&] { return TandoWizConvertRAID1ToTando(name.c_str(), nullptr); });
}

// The create wizard's sheet built directly, without the entry point's checks before it opens
// (which refuse a machine that has volumes).
inline RunLog runCreateSheet(const std::string& script) {
    return runScripted(script, [] {
        clearWizardRecord();
        WizardData* record = wizardRecord();
        record->resourceModule = res::ownModule();
        record->volumeKind = kKindCreate;
        record->wizardMode = kModeCreate;
        TandoSheet sheet(record, "Create Tando Volume", 0);
        return sheet.doModal();
    });
}

// The record's volume name as a text.
inline std::string recordName() {
    const WizardData* record = wizardRecord();
    return std::string(record->volumeName, ::strnlen(record->volumeName, kVolumeNameRoom));
}

} // namespace rw::test::pg1
