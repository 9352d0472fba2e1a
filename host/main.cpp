// raidwiz: the storage console's own small program that runs each wizard of the wizard library
// (with real windows, in a terminal, or from a script), shows the simulated machine as a table
// and puts the sample machine back.
#include "host/Console.h"
#include "host/commandLine.h"
#include "host/frontEndTable.h"
#include "host/linuxMachineTable.h"
#include "host/machineTable.h"
#include "host/updateCommand.h"
#include "host/wizardOutcome.h"
#include "host/wizardRefusal.h"
#include "lib/TandoWiz.h"
#include "strings/languageSelection.h"
#include "vexa/Backend.h"
#include "vexa/SimulatedMachine.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// A wizard over a machine file that is not there would only meet a driver whose every call
// fails: the console names the file and stops (status 1, the console failed) instead. Only the
// default file is made from the sample machine on first use; reset makes any other.
bool machineIsMissing(std::ostream& err) {
    if (vexa::backendKind() != vexa::BackendKind::Simulated)
        return false;
    const char* named = std::getenv("VEXA_MACHINE");
    if (named == nullptr || *named == '\0')
        return false;
    struct stat st {};
    if (::stat(named, &st) == 0 || errno != ENOENT)
        return false;
    err << "raidwiz: the machine file " << named << " does not exist (raidwiz --machine " << named
        << " reset puts the sample machine there)\n";
    return true;
}

// Before the create wizard on the Linux backend: the md arrays that keep it closed. Said by the
// program that calls the wizard, once (raidwiz hands a run with windows to raidwiz-qt, which
// says it then).
void tellArraysBeforeCreateWizard(const rw::host::ConsoleOptions& options) {
    if (vexa::backendKind() == vexa::BackendKind::Linux &&
        options.command == rw::host::Command::Wizard &&
        options.entry == rw::script::EntryPoint::Create)
        tellArraysBeforeCreate(std::cerr);
}

int runWizard(const rw::host::ConsoleOptions& options, int& argc, char** argv) {
    using namespace rw::host;
    const UiKind* ui = options.ui.empty() ? defaultUi() : findUi(options.ui);
    if (options.ui.empty())
        if (const std::string note = defaultUiNote(); !note.empty())
            std::cerr << note << "\n";
    if (ui == nullptr) {
        if (options.ui.empty())
            std::cerr << "raidwiz: no display and no terminal to show the wizard on; give a "
                         "script with --script FILE (- for standard input)\n";
        else
            std::cerr << "raidwiz: the " << options.ui << " front end is not built into this "
                      << "raidwiz; use --ui terminal or --script FILE\n";
        return 2;
    }

    if (!options.recordPath.empty() && std::string(ui->name) != "qt") {
        std::cerr << "raidwiz: --record needs the Qt front end (--ui qt)\n";
        return 2;
    }
    if (options.command == Command::ConsoleWindow && std::string(ui->name) != "qt" &&
        std::string(ui->name) != "terminal") {
        std::cerr << "raidwiz: give a command (create, modify NAME, to-recovery NAME, to-raid1 "
                     "NAME, show, reset); only the Qt and terminal front ends have a console "
                     "window\n";
        return 2;
    }
    // A volume of a machine file that is not there is not "no such volume": the file is named.
    if (options.command == Command::Wizard && rw::script::takesVolumeName(options.entry) &&
        machineIsMissing(std::cerr))
        return 1;
    // As a console offers a wizard only on a volume it lists, and of the wizard's kind; the
    // scripted front end calls the entry point as it is asked.
    if (options.command == Command::Wizard && std::string(ui->name) != "script")
        if (const std::string why = commandLineRefusal(options.entry, options.volumeName);
            !why.empty()) {
            std::cerr << "raidwiz: " << why << "\n";
            return kRefused;
        }

    Console console(options.parent);
    UiRequest request;
    request.scriptPath = options.scriptPath;
    request.transcriptPath = options.transcriptPath;
    request.recordPath = options.recordPath;
    request.argc = &argc;
    request.argv = argv;
    request.call = [&console](rw::script::EntryPoint entry, const std::string& name) {
        console.run(entry, name);
    };
    UiOpening opening = ui->open(request);
    if (!opening.session) {
        std::cerr << "raidwiz: " << opening.error << "\n";
        return opening.exitStatus != 0 ? opening.exitStatus : 1;
    }
    // After the front end's own refusals (usage errors, no display), before the wizard.
    if (machineIsMissing(std::cerr))
        return 1;
    UiSession& session = *opening.session;
    console.setSession(&session);

    if (options.installDir) {
        TandoWizSetInstallDir(options.installDir->c_str());
        // The console's own texts (its window) are read through this program's part of the
        // language selection: the wizard library's own when it is linked in, apart from it when
        // the program uses the shared library (RW_STATIC_PROGRAM off).
        rw::setInstallDir(*options.installDir);
    }
    // With a person at the wizard the exit status says how it ended; a script's transcript
    // already does.
    OutcomeWatch watch(session.frontEnd());
    const bool tellOutcome =
        options.command == Command::Wizard && std::string(ui->name) != "script";
    TandoWizSetFrontEnd(tellOutcome ? &watch : &session.frontEnd());
    std::optional<int> status = 0;
    if (options.command == Command::ConsoleWindow) {
        status = session.runConsoleWindow(console);
    } else {
        tellArraysBeforeCreateWizard(options);
        console.run(options.entry, options.volumeName);
    }
    TandoWizSetFrontEnd(nullptr);
    console.setSession(nullptr);

    if (!status) {
        std::cerr << "raidwiz: this front end has no console window; give a command\n";
        return 2;
    }
    if (session.failed()) {
        std::cerr << "raidwiz: the transcript could not be written\n";
        return 1;
    }
    if (session.scriptError())
        return 2;
    return tellOutcome ? watch.exitStatus() : *status;
}

// A wizard command without a person at it: the wizard runs on the steps the options make, in
// the built-in English texts, so that its messages and drive lines are the same on every
// machine.
int runBatch(const rw::host::ConsoleOptions& options) {
    tellArraysBeforeCreateWizard(options);
    ::setenv("LC_ALL", "C", 1);
    if (options.installDir)
        TandoWizSetInstallDir(options.installDir->c_str());
    rw::host::Console console(options.parent);
    return rw::host::runBatchCommand(console, *options.batch, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    try {
        rw::host::ConsoleOptions options;
        if (const auto status =
                rw::host::parseCommandLine(argc, argv, options, std::cout, std::cerr))
            return *status;

        // The driver library reads these when it first opens the machine.
        if (options.machine)
            ::setenv("VEXA_MACHINE", options.machine->c_str(), 1);
        if (options.journal)
            ::setenv("VEXA_JOURNAL", options.journal->c_str(), 1);
        if (options.backend)
            ::setenv("VEXA_BACKEND", options.backend->c_str(), 1);
        if (options.withLoopDevices)
            ::setenv("VEXA_LOOP_DEVICES", "1", 1);
        if (options.apply)
            ::setenv("VEXA_APPLY", "1", 1);
        if (vexa::backendKind() == vexa::BackendKind::Linux) {
            if (options.command == rw::host::Command::Show && !options.json)
                return showLinuxMachine(std::cout);
            if (options.command == rw::host::Command::Reset) {
                std::cerr << "raidwiz: reset puts the simulated machine back; the linux backend "
                             "has nothing to reset\n";
                return 2;
            }
        }

        if ((options.command == rw::host::Command::Show ||
             options.command == rw::host::Command::Update) &&
            machineIsMissing(std::cerr))
            return 1;

        switch (options.command) {
        case rw::host::Command::Show:
            return options.json ? showMachineJson(std::cout, std::cerr)
                                : showMachine(std::cout, std::cerr);
        case rw::host::Command::Reset:
            return resetMachine(std::cout, std::cerr);
        case rw::host::Command::Update: {
            // In the console's English texts, as the wizard commands without a person are.
            ::setenv("LC_ALL", "C", 1);
            rw::host::UpdateCommand update;
            update.volume = options.volumeName;
            update.check = options.check;
            update.format = options.json                   ? rw::host::UpdateFormat::Json
                            : ::isatty(STDOUT_FILENO) == 1 ? rw::host::UpdateFormat::Terminal
                                                           : rw::host::UpdateFormat::Lines;
            return rw::host::runUpdateCommand(update, std::cout, std::cerr);
        }
        case rw::host::Command::Wizard:
        case rw::host::Command::ConsoleWindow:
            break;
        }
        if (options.batch)
            return machineIsMissing(std::cerr) ? 1 : runBatch(options);
        return runWizard(options, argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "raidwiz: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "raidwiz: unexpected failure\n";
    }
    return 1;
}
