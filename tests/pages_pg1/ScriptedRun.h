// The page tests' runs: the wizards played in-process through tests/support/Playback.h, with a
// machine, settings and language of the test's own, so that a test can read both what the user
// saw and what the pages left in the wizard record.
#pragma once

#include "entry/WizardData.h"
#include "frontends/script/Script.h"
#include "frontends/script/ScriptFrontEnd.h"
#include "frontends/script/Transcript.h"
#include "lib/TandoWiz.h"
#include "platform/resources/Module.h"
#include "platform/ui/FrontEnd.h"
#include "records/FieldText.h"
#include "support/Playback.h"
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

using RunLog = WizardRun;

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

// The wizards as the console calls them (no console window: the library's own texts).
inline RunLog runCreate(const std::string& script) {
    return runWizard(script::EntryPoint::Create, "", script, Parent::None);
}
inline RunLog runModify(const std::string& name, const std::string& script) {
    return runWizard(script::EntryPoint::Modify, name, script, Parent::None);
}
inline RunLog runToRecovery(const std::string& name, const std::string& script) {
    return runWizard(script::EntryPoint::ToRecovery, name, script, Parent::None);
}

// The create wizard's sheet built directly, without the entry point's checks before it opens
// (which refuse a machine that has volumes).
inline RunLog runCreateSheet(const std::string& script) {
    return playScript(script, [] {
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
    return fieldText(record->volumeName);
}

} // namespace rw::test::pg1
