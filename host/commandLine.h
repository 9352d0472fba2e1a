// The console's command line:
//   raidwiz [OPTIONS] create | modify NAME | to-recovery NAME | to-raid1 NAME | show | reset
//   raidwiz [OPTIONS] update NAME [--json] [--check]
//   raidwiz [OPTIONS]   (no command: the console's window, with the Qt front end)
#pragma once

#include "frontends/script/EntryPoint.h"
#include "host/Console.h"
#include "host/nonInteractiveCommand.h"

#include <optional>
#include <ostream>
#include <string>

namespace rw::host {

enum class Command { Wizard, Show, Reset, Update, ConsoleWindow };

struct ConsoleOptions {
    Command command = Command::Wizard;
    script::EntryPoint entry = script::EntryPoint::Create;
    std::string volumeName;
    std::optional<std::string> machine; // --machine: VEXA_MACHINE
    std::optional<std::string> journal; // --journal: VEXA_JOURNAL
    std::string ui;                     // --ui, or "script" for --script; empty: default
    std::string scriptPath;             // --script ("-": standard input)
    std::string transcriptPath;         // --transcript (empty: standard output)
    std::string recordPath;             // --record (Qt front end): what the user does, as a script
    ParentChoice parent = ParentChoice::Window;
    std::optional<std::string> installDir; // --install-dir
    std::optional<std::string> backend;    // --backend: VEXA_BACKEND ("simulated", "linux")
    bool withLoopDevices = false;          // --with-loop-devices: VEXA_LOOP_DEVICES=1
    bool apply = false;                    // --apply (not --dry-run): VEXA_APPLY=1
    bool json = false;                     // show --json, update --json
    bool check = false;                    // --check: say what would be sent, send nothing
    // A wizard command carried out without a person at it (any of its options given, or
    // --non-interactive).
    std::optional<BatchCommand> batch;
};

// Reads the command line into `options`. Returns nothing to go on, or the exit status to end
// with at once: 0 after --help or --version, 2 after a usage error (written to `err`).
std::optional<int> parseCommandLine(int argc, char** argv, ConsoleOptions& options,
                                    std::ostream& out, std::ostream& err);

} // namespace rw::host
