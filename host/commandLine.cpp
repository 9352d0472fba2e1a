#include "host/commandLine.h"

#include <CLI/CLI.hpp>

#include <map>

namespace rw::host {

std::optional<int> parseCommandLine(int argc, char** argv, ConsoleOptions& options,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app{"Runs the recovery volume wizards of the wizard library.", "raidwiz"};
    // Without a command the Qt front end opens the console's window.
    app.require_subcommand(0, 1);
    app.fallthrough();

    std::string machine, journal, installDir, parent = "window";
    CLI::Option* machineOption =
        app.add_option("--machine", machine, "the machine file (sets VEXA_MACHINE)");
    CLI::Option* journalOption =
        app.add_option("--journal", journal, "the driver's journal (sets VEXA_JOURNAL)");
    CLI::Option* uiOption = app.add_option("--ui", options.ui, "the front end")
                                ->check(CLI::IsMember({"qt", "terminal", "script"}));
    CLI::Option* scriptOption =
        app.add_option("--script", options.scriptPath,
                       "play the user from FILE (- : standard input); implies --ui script");
    app.add_option("--transcript", options.transcriptPath,
                   "where the scripted front end writes its transcript (default: standard output)");
    app.add_option("--record", options.recordPath,
                   "with --ui qt: write what the user does to FILE as a script for --script");
    app.add_option("--parent", parent, "what the console passes as its window")
        ->check(CLI::IsMember({"window", "rtl", "none"}));
    CLI::Option* installOption = app.add_option(
        "--install-dir", installDir, "the folder below which language modules are looked for");

    // The driver's backend: the simulated machine, or this Linux machine (plans of md changes,
    // printed only unless --apply is given).
    std::string backend;
    CLI::Option* backendOption =
        app.add_option("--backend", backend, "the driver's backend (sets VEXA_BACKEND)")
            ->check(CLI::IsMember({"simulated", "linux"}));
    app.add_flag("--with-loop-devices", options.withLoopDevices,
                 "linux backend: attached loop devices count as drives");
    bool dryRun = false;
    CLI::Option* dryRunOption =
        app.add_flag("--dry-run", dryRun,
                     "linux backend: print the plan of each change, change nothing (the default)");
    app.add_flag("--apply", options.apply, "linux backend: run the plans")->excludes(dryRunOption);

    std::map<CLI::App*, script::EntryPoint> wizards;
    std::string name;
    auto wizard = [&](script::EntryPoint entry, const char* help) {
        CLI::App* sub = app.add_subcommand(script::commandName(entry), help);
        if (script::takesVolumeName(entry))
            sub->add_option("NAME", name, "the volume's name")->required();
        wizards[sub] = entry;
    };
    wizard(script::EntryPoint::Create, "create a recovery volume");
    wizard(script::EntryPoint::Modify, "modify the recovery volume NAME");
    wizard(script::EntryPoint::ToRecovery, "convert the RAID 1 volume NAME to a recovery volume");
    wizard(script::EntryPoint::ToRaid1, "convert the recovery volume NAME to RAID 1");
    CLI::App* show =
        app.add_subcommand("show", "the machine's drives, arrays and volumes, as a table");
    CLI::App* reset = app.add_subcommand("reset", "put the built-in sample machine back");

    try {
        app.parse(argc, argv);
        if (*scriptOption && *uiOption && options.ui != "script")
            throw CLI::ValidationError("--script",
                                       "--script implies --ui script, not --ui " + options.ui);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "raidwiz: " << e.what() << "\n"
            << "Run with --help for more information.\n";
        return 2;
    }

    if (*scriptOption)
        options.ui = "script";
    if (*machineOption)
        options.machine = machine;
    if (*journalOption)
        options.journal = journal;
    if (*installOption)
        options.installDir = installDir;
    if (*backendOption)
        options.backend = backend;
    options.parent = parent == "rtl"    ? ParentChoice::Rtl
                     : parent == "none" ? ParentChoice::None
                                        : ParentChoice::Window;
    if (show->parsed()) {
        options.command = Command::Show;
    } else if (reset->parsed()) {
        options.command = Command::Reset;
    } else {
        options.command = Command::ConsoleWindow;
        for (const auto& [sub, entry] : wizards)
            if (sub->parsed()) {
                options.command = Command::Wizard;
                options.entry = entry;
            }
        options.volumeName = name;
    }
    return std::nullopt;
}

} // namespace rw::host
