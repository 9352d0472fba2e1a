// Runs a wizard on the steps of a non-interactive command (nonInteractiveSteps.h) through the
// scripted front end, with the transcript kept in memory, and reads from it what the wizard
// said and how it ended, as the console reads the end of a wizard a person ran
// (wizardOutcome.h).
#pragma once

#include "host/Console.h"
#include "host/nonInteractiveSteps.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rw::host {

struct WizardMessage {
    std::string caption, text;
    std::uint32_t style = 0;
    std::string answer;     // "ok", "yes", "no": the button it took
    bool whileOpen = false; // shown while the wizard's sheet was open (not before it)
};

struct WizardRun {
    int outcome = 4;    // as OutcomeWatch tells it: 0 completed, 3 cancelled, 4 refused, 5 failed
    bool shown = false; // the sheet was shown
    std::vector<WizardMessage> said;
    std::string completion; // what the completion page said Finish would do; "" if not reached
    std::string stepError;  // a step the page had no place for ("line 4: combo box ... ")
    int stepErrorLine = 0;
    std::vector<std::string> ignored; // steps the page did not let be done: "next (disabled)"
    std::map<int, std::vector<std::string>> offered; // combo box id: its items at the last dump
    bool transcriptBroken = false;
};

WizardRun runWizardSteps(Console& console, const WizardAsk& ask, const WizardSteps& steps);

// The message a refused or failed run gives: the page's own message when it showed one, else
// what the steps could not do.
std::string stepsRefusal(const WizardRun& run, const WizardSteps& steps);

} // namespace rw::host
