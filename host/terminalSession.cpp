// The full-screen terminal front end as the console runs it: the wizard in the terminal, the
// line "result: N" once the terminal is given back after a wizard command, and without a
// command the console's screen (its table of drives, arrays and volumes and the wizards on
// them). A run ended by SIGTERM or SIGHUP is cancelled and the process ends by that signal.
#include "frontends/terminal/TerminalFrontEnd.h"
#include "host/frontEndTable.h"
#include "host/machineTable.h"
#include "host/volumeList.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace rw::host {

namespace {

// Names for run()'s result line; a value outside the listed cases, possible because run() casts it
// from an int, still gets a text.
std::string wizardName(script::EntryPoint entry) {
    switch (entry) {
    case script::EntryPoint::Create:
        return "Create";
    case script::EntryPoint::Modify:
        return "Modify";
    case script::EntryPoint::ToRecovery:
        return "Convert to recovery volume";
    case script::EntryPoint::ToRaid1:
        return "Convert to RAID 1";
    }
    return "Wizard";
}

class ConsoleScreen final : public terminal::ConsoleModel {
public:
    explicit ConsoleScreen(ConsoleCalls& console) : console_(console) {}

    std::string title() const override { return "raidwiz: drives, arrays and volumes"; }

    // Builds the table afresh at each call. Error text goes below it as further lines, so it
    // appears within the screen; a final newline adds no blank line.
    std::vector<std::string> tableLines() override {
        std::ostringstream out, err;
        showMachine(out, err);
        std::vector<std::string> lines;
        std::istringstream in(out.str() + err.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::vector<terminal::ConsoleAction> actions() override {
        std::vector<terminal::ConsoleAction> list;
        auto add = [&list](const std::string& label, script::EntryPoint entry,
                           const std::string& volume) {
            // The entry travels as an int and run() casts it back, so both sides must use
            // script::EntryPoint values.
            list.push_back(terminal::ConsoleAction{label, static_cast<int>(entry), volume});
        };
        add("Create a recovery volume", script::EntryPoint::Create, "");
        for (const auto& v : listVolumes()) {
            // A volume of another level gets no action. With one volume of level 5 and one of
            // level 1 the list has four: create, two for the first, one for the second.
            if (v.raidLevel == 5) {
                add("Modify the recovery volume " + v.name, script::EntryPoint::Modify, v.name);
                add("Convert the recovery volume " + v.name + " to RAID 1",
                    script::EntryPoint::ToRaid1, v.name);
            } else if (v.raidLevel == 1) {
                add("Convert the RAID 1 volume " + v.name + " to a recovery volume",
                    script::EntryPoint::ToRecovery, v.name);
            }
        }
        return list;
    }

    std::string run(const terminal::ConsoleAction& action) override {
        const auto entry = static_cast<script::EntryPoint>(action.entry);
        const int value = console_.run(entry, action.volume);
        // Modify on a volume "Data" that returned -1 gives "Modify Data: result -1"; Create has no
        // volume, so its line starts "Create: result".
        return wizardName(entry) + (action.volume.empty() ? "" : " " + action.volume) +
               ": result " + std::to_string(value);
    }

private:
    ConsoleCalls& console_;
};

class TerminalSession final : public UiSession {
public:
    // The order matters: raise() with the default action ends the process at once, so no later
    // destructor or stream flush would run. The terminal must be given back and std::cout flushed
    // before it, and SIG_DFL restored so that the parent sees a death by that signal.
    ~TerminalSession() override {
        frontEnd_.closeScreen();
        if (const int sig = frontEnd_.terminatedBy(); sig != 0) {
            std::cout.flush();
            std::signal(sig, SIG_DFL);
            std::raise(sig);
        }
    }

    ui::FrontEnd& frontEnd() override { return frontEnd_; }
    void entryReturned(script::EntryPoint, int value) override {
        // Closing the screen here would take it from runConsole(), which is still using it.
        if (inConsole_)
            return; // the console's screen shows it
        frontEnd_.closeScreen();
        std::cout << "result: " << value << std::endl;
    }
    // The flag is set just for the time runConsole() runs, so that entryReturned() stays silent.
    // The 0 says nothing about the wizards' results, which run() returns as text.
    std::optional<int> runConsoleWindow(ConsoleCalls& console) override {
        ConsoleScreen screen(console);
        inConsole_ = true;
        frontEnd_.runConsole(screen);
        inConsole_ = false;
        frontEnd_.closeScreen();
        return 0;
    }

private:
    terminal::TerminalFrontEnd frontEnd_;
    bool inConsole_ = false;
};

} // namespace

UiOpening openTerminalSession(const UiRequest&) {
    UiOpening opening;
    // Checked before a session exists; a reason leaves opening.session empty and goes back with
    // status 2.
    if (const std::string why = terminal::Screen::unusableBecause(); !why.empty()) {
        opening.error = why;
        opening.exitStatus = 2;
        return opening;
    }
    opening.session = std::make_unique<TerminalSession>();
    return opening;
}

} // namespace rw::host
