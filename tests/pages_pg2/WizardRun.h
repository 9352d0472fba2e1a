// The completion, modify and convert page tests: a machine file, a journal and a guard folder of
// their own for each test; the wizards are played through tests/support/Playback.h with the
// console's window as their owner.
#pragma once

#include "frontends/script/Script.h"
#include "frontends/script/ScriptFrontEnd.h"
#include "frontends/script/Transcript.h"
#include "lib/TandoWiz.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Window.h"
#include "support/Playback.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

using nlohmann::json;

// The four wizards, as the console names them.
using Wizard = script::EntryPoint;

// A machine of its own for each test, with the wizard guard in a folder of its own and the
// library's own English texts.
class WizardTest : public ::testing::Test {
protected:
    void useMachine(const json& machine) {
        machine_.reset(); // its destructor clears the environment of the machine in force
        machine_ = std::make_unique<TempMachine>(machine);
        ::setenv("LC_ALL", "C", 1);
    }
    void TearDown() override { machine_.reset(); }
    TempMachine& machine() { return *machine_; }

    // Journal lines of `action`.
    std::vector<json> journal(const std::string& action) const {
        return machine_->journalOf(action);
    }

private:
    std::unique_ptr<TempMachine> machine_;
};

} // namespace rw::test
