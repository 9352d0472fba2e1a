#include "host/commandLine.h"

#include <CLI/CLI.hpp>

#include <map>

#ifndef RW_SYSCONFDIR
#define RW_SYSCONFDIR "/etc"
#endif

namespace rw::host {

std::optional<int> parseCommandLine(int argc, char** argv, ConsoleOptions& options,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app{"Runs the recovery volume wizards of the wizard library.", "raidwiz"};
    // Without a command the Qt front end opens the console's window.
    app.require_subcommand(0, 1);
    app.fallthrough();
    app.set_version_flag("--version", "raidwiz " RW_VERSION);
    app.footer(
        R"(Exit status: 0 when the wizard completed; 3 cancelled, 4 refused to open (its message
said why), 5 finished but the change failed -- with the Qt and terminal front ends. With
--script, 0 whenever the wizard ran (its result is the transcript's last event). 1 when
raidwiz itself failed, 2 for a usage or script error.

Environment:
  VEXA_MACHINE        the machine file (--machine sets it; default
                      ~/.local/state/raidwiz/machine.json)
  VEXA_JOURNAL        the driver's journal (--journal sets it)
  VEXA_BACKEND        the driver's backend, simulated or linux (--backend sets it)
  VEXA_LOOP_DEVICES, VEXA_APPLY
                      linux backend: 1 counts loop devices as drives, 1 runs the plans
                      (--with-loop-devices, --apply set them)
  LC_ALL, LC_MESSAGES, LANG
                      the language of the wizard's texts (de_DE.UTF-8, he_IL.UTF-8, ...)
  RAIDWIZ_SYSCONFDIR  the machine-wide settings folder (default )" RW_SYSCONFDIR R"()
  XDG_CONFIG_HOME     the user's settings folder (default ~/.config)
  RAIDWIZ_GUARD_DIR   a private one-wizard guard, for tests: runs with other values never
                      meet (default: the one machine-wide guard, an abstract socket)
  DISPLAY, WAYLAND_DISPLAY
                      a display: the Qt front end is the default)");

    std::string machine, journal, installDir, parent = "window";
    CLI::Option* machineOption =
        app.add_option("--machine", machine, "the machine file FILE (sets VEXA_MACHINE)")
            ->type_name("FILE");
    CLI::Option* journalOption =
        app.add_option("--journal", journal,
                       "append the driver's actions to FILE (sets VEXA_JOURNAL)")
            ->type_name("FILE");
    CLI::Option* uiOption = app.add_option("--ui", options.ui, "the front end")
                                ->check(CLI::IsMember({"qt", "terminal", "text", "script"}));
    CLI::Option* scriptOption =
        app.add_option("--script", options.scriptPath,
                       "play the user from FILE (- : standard input); implies --ui script")
            ->type_name("FILE");
    app.add_option("--transcript", options.transcriptPath,
                   "write the scripted front end's transcript to FILE (default: standard output)")
        ->type_name("FILE");
    app.add_option("--record", options.recordPath,
                   "with --ui qt: write what the user does to FILE as a script for --script")
        ->type_name("FILE");
    app.add_option("--parent", parent, "what the console passes as its window")
        ->check(CLI::IsMember({"window", "rtl", "none"}));
    CLI::Option* installOption = app.add_option("--install-dir", installDir,
                                                "look for language modules below the folder DIR")
                                     ->type_name("DIR");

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
    show->add_flag("--json", options.json, "as one JSON document");
    CLI::App* reset = app.add_subcommand("reset", "put the built-in sample machine back");
    CLI::App* update = app.add_subcommand(
        "update", "update the recovery drive of the on-request recovery volume NAME now");
    update->add_option("NAME", name, "the volume's name")->required();
    update->add_flag("--json", options.json, "report as JSON lines");
    update->add_flag("--check", options.check,
                     "say what would be sent to the driver, send nothing");

    try {
        app.parse(argc, argv);
        if (*scriptOption && *uiOption && options.ui != "script")
            throw CLI::ValidationError("--script",
                                       "--script implies --ui script, not --ui " + options.ui);
    } catch (const CLI::Success& e) { // --help, --version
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
    } else if (update->parsed()) {
        options.command = Command::Update;
        options.volumeName = name;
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
