// The user's steps that carry out a non-interactive wizard command, written in the script
// language (docs/script.md) for the scripted front end: Next through the pages, the name typed,
// the drives selected by their port (the first words of each drive line), the policy clicked,
// Finish. Every page then checks and refuses exactly as it does in a window. A `dump` before
// each choice keeps what the page offered, for the message when it offers no such drive.
#pragma once

#include "frontends/script/EntryPoint.h"

#include <map>
#include <optional>
#include <string>

namespace rw::host {

enum class Policy { Continuous, OnRequest };

// What the command line asks of a wizard; what is not given is left as the page proposes it.
struct WizardAsk {
    script::EntryPoint entry = script::EntryPoint::Create;
    std::string volume;                  // the volume a wizard but create works on
    std::optional<std::string> name;     // create --name, --rename of the others
    std::optional<std::string> master;   // the master drive's port text ("Port 1")
    std::optional<std::string> recovery; // create: the recovery drive's port text
    std::optional<Policy> policy;
    bool swap = false; // modify --swap
};

struct WizardSteps {
    std::string script;
    // What each step is for, by its line: for the message when a page does not take it.
    std::map<int, std::string> purpose;
    // The drive list each drive's selection is made in, by its line.
    std::map<int, int> listOfLine;
};

WizardSteps wizardSteps(const WizardAsk& ask);

// A text as the script language quotes it: "..." with \" and \\.
std::string quotedText(const std::string& text);

} // namespace rw::host
