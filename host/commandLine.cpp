/*
 * Turns the program's arguments into a ConsoleOptions value, or into an exit status when the run
 * should end at once. Names and help texts come from the option table, so the parser and the help
 * text draw on one source. Options are registered first, each bound to a variable; CLI11 then
 * fills those variables, and the code after the parse copies them into the options and picks the
 * command. A wizard command given any of its own options becomes a batch command, which passes
 * further checks before it is accepted.
 */
#include "host/commandLine.h"

#include "host/optionTable.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>
#include <sstream>
#include <vector>

#ifndef RW_SYSCONFDIR
// Used when the build defines no directory; footer() puts it in place of the marker in the
// environment texts.
#define RW_SYSCONFDIR "/etc"
#endif

namespace rw::host {

namespace {

// Characters in a whole help line, option column included. The column width must stay below this,
// because the room left for the text is an unsigned difference.
constexpr std::size_t kHelpWidth = 100;

// CLI11's own layout, with each option's value named as the table names it (nothing more: no
// "Excludes: ..." run into the text) and long texts broken at spaces under their column.
class WrappingFormatter : public CLI::Formatter {
public:
    // Returns the text that describe() set, with a space before it. A flag has none, so nothing
    // follows its name.
    std::string make_option_opts(const CLI::Option* option) const override {
        const std::string& value = option->get_option_text();
        return value.empty() ? std::string() : " " + value;
    }
    // Refills the text word by word, so line breaks and repeated spaces in the table's help do not
    // survive. A single word longer than the room stays whole on its own line.
    std::string make_option_desc(const CLI::Option* option) const override {
        const std::string text = option->get_description();
        const std::size_t room = kHelpWidth - get_column_width();
        std::string out, line, word;
        std::istringstream words(text);
        while (words >> word) {
            // The 1 is the joining space. With a column of 30 the room is 70: a line of 64 takes a
            // word of 5 (64 + 1 + 5 = 70), while a word of 6 starts a new line.
            if (!line.empty() && line.size() + 1 + word.size() > room) {
                out += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        return out + line;
    }
};

// The value an option's help shows: FILE, DIR, or the words it takes.
void describe(CLI::Option* option, const OptionDoc& doc) {
    if (doc.kind == ValueKind::None)
        return;
    option->option_text(std::string(doc.value));
    if (doc.kind == ValueKind::Choice) {
        std::vector<std::string> words;
        std::string_view rest = doc.value;
        // Cuts a choice such as "a|b|c" at its bars: the loop takes a and b, and the rest, c, is
        // added after it. A value outside these words then fails the parse.
        for (auto bar = rest.find('|'); bar != std::string_view::npos; bar = rest.find('|')) {
            words.emplace_back(rest.substr(0, bar));
            rest.remove_prefix(bar + 1);
        }
        words.emplace_back(rest);
        option->check(CLI::IsMember(words));
    }
}

// Registers the option `name` of `command` ("" for the console's own) with the table's texts.
template <typename T>
CLI::Option* addOption(CLI::App& app, std::string_view command, std::string_view name, T& value) {
    // The option keeps a reference to `value`, so that variable must outlive the parse.
    const OptionDoc& doc = optionDoc(command, name);
    CLI::Option* option = app.add_option(std::string(doc.name), value, std::string(doc.help));
    describe(option, doc);
    return option;
}

CLI::Option* addFlag(CLI::App& app, std::string_view command, std::string_view name, bool& value) {
    const OptionDoc& doc = optionDoc(command, name);
    return app.add_flag(std::string(doc.name), value, std::string(doc.help));
}

CLI::App* addCommand(CLI::App& app, std::string_view name) {
    const CommandDoc& doc = commandDoc(name);
    return app.add_subcommand(std::string(doc.name), std::string(doc.help));
}

// Builds the end of the help: the fixed text on exit statuses, then one entry for each row of the
// environment table, and last the configuration directory filled in.
std::string footer() {
    std::string text =
        R"(Exit status: 0 when the wizard completed; 3 cancelled, 4 refused to open (its message
said why), 5 finished but the change failed -- with the Qt and terminal front ends. With
--script, 0 whenever the wizard ran (its result is the transcript's last event). Without a
person at the wizard (--name, --rename, --master, --check, --json, --non-interactive, ...): 0
done, 4 refused (the page's message on standard error), 5 the change failed. update: 0 up to
date, 3 cancelled, 4 refused, 5 failed. 1 when raidwiz itself failed, 2 for a usage or script
error.

Environment:)";
    constexpr std::size_t column = 22;
    for (const auto& variable : environmentTable()) {
        std::string names = "  " + std::string(variable.names);
        text += "\n" + names;
        // Help starts at column 22. Names that make 12 characters with their indent get 10 spaces;
        // names that reach 22 or more push the help to the next line.
        text += names.size() >= column ? "\n" + std::string(column, ' ')
                                       : std::string(column - names.size(), ' ');
        for (const char c : variable.help) {
            text += c;
            if (c == '\n')
                text += std::string(column, ' ');
        }
    }
    const std::string_view marker = "@SYSCONFDIR@";
    // Each search starts again from the front, so the loop ends only if the directory does not
    // itself contain the marker.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker))
        text.replace(at, marker.size(), RW_SYSCONFDIR);
    return text;
}

} // namespace

// Returns an exit status when the program should stop (help, version or a usage error), and
// nullopt when `options` is ready to run. Some options are written straight into `options` during
// the parse, so after a returned status it may be partly filled.
std::optional<int> parseCommandLine(int argc, char** argv, ConsoleOptions& options,
                                    std::ostream& out, std::ostream& err) {
    CLI::App app{"Runs the recovery volume wizards of the wizard library.", "raidwiz"};
    app.formatter(std::make_shared<WrappingFormatter>());
    // Without a command the Qt front end opens the console's window.
    app.require_subcommand(0, 1);
    // Lets the console's own options stand after the command too. CLI11 subcommands take over this
    // setting, the formatter and the footer when they are created, so these calls come before the
    // first addCommand.
    app.fallthrough();
    app.set_help_flag(std::string(optionDoc("", "--help").name),
                      std::string(optionDoc("", "--help").help));
    app.set_version_flag("--version", "raidwiz " RW_VERSION,
                         std::string(optionDoc("", "--version").help));
    app.footer(footer());

    // Parsed into locals and copied into `options` only if the option was given, so that an absent
    // option leaves the field as it was. `parent` starts as the default choice.
    std::string machine, journal, installDir, parent = "window";
    CLI::Option* machineOption = addOption(app, "", "--machine", machine);
    CLI::Option* journalOption = addOption(app, "", "--journal", journal);
    CLI::Option* uiOption = addOption(app, "", "--ui", options.ui);
    CLI::Option* scriptOption = addOption(app, "", "--script", options.scriptPath);
    addOption(app, "", "--transcript", options.transcriptPath);
    addOption(app, "", "--record", options.recordPath);
    addOption(app, "", "--parent", parent);
    CLI::Option* installOption = addOption(app, "", "--install-dir", installDir);

    // The driver's backend: the simulated machine, or this Linux machine (plans of md changes,
    // printed only unless --apply is given).
    std::string backend;
    CLI::Option* backendOption = addOption(app, "", "--backend", backend);
    addFlag(app, "", "--with-loop-devices", options.withLoopDevices);
    bool dryRun = false;
    // Kept as a pointer because --apply is declared to exclude it: both together are a usage
    // error.
    CLI::Option* dryRunOption = addFlag(app, "", "--dry-run", dryRun);
    addFlag(app, "", "--apply", options.apply)->excludes(dryRunOption);

    std::map<CLI::App*, script::EntryPoint> wizards;
    std::string name;
    // The options of a wizard command without a person at it (nonInteractiveCommand.h).
    struct BatchOptions {
        std::string name, master, recovery, policy;
        bool swap = false, ifAbsent = false, check = false, json = false, nonInteractive = false;
        // Null where a command does not have the option, so the master and recovery pointers are
        // tested before use. The name option exists for every wizard.
        CLI::Option* nameOption = nullptr;
        CLI::Option* masterOption = nullptr;
        CLI::Option* recoveryOption = nullptr;
        std::vector<CLI::Option*> given;
    };
    // CLI11 holds references to the fields of these entries. A std::map does not move its entries
    // when others are added; a container that does would leave those references dangling.
    std::map<CLI::App*, BatchOptions> batch;
    auto wizard = [&](script::EntryPoint entry) {
        const std::string command = script::commandName(entry);
        CLI::App* sub = addCommand(app, command);
        // All commands share the one `name`, which works because at most one command is accepted
        // per run.
        if (script::takesVolumeName(entry))
            sub->add_option("NAME", name, "the volume's name")->required();
        wizards[sub] = entry;
        BatchOptions& b = batch[sub];
        const bool create = entry == script::EntryPoint::Create;
        b.nameOption = addOption(*sub, command, create ? "--name" : "--rename", b.name);
        b.given.push_back(b.nameOption);
        if (create || entry == script::EntryPoint::ToRecovery) {
            b.masterOption = addOption(*sub, command, "--master", b.master);
            b.given.push_back(b.masterOption);
        }
        if (create) {
            b.recoveryOption = addOption(*sub, command, "--recovery", b.recovery);
            b.given.push_back(b.recoveryOption);
            b.given.push_back(addFlag(*sub, command, "--if-absent", b.ifAbsent));
        }
        if (entry != script::EntryPoint::ToRaid1)
            b.given.push_back(addOption(*sub, command, "--policy", b.policy));
        if (entry == script::EntryPoint::Modify)
            b.given.push_back(addFlag(*sub, command, "--swap", b.swap));
        b.given.push_back(addFlag(*sub, command, "--check", b.check));
        b.given.push_back(addFlag(*sub, command, "--json", b.json));
        b.given.push_back(addFlag(*sub, command, "--non-interactive", b.nonInteractive));
    };
    wizard(script::EntryPoint::Create);
    wizard(script::EntryPoint::Modify);
    wizard(script::EntryPoint::ToRecovery);
    wizard(script::EntryPoint::ToRaid1);
    CLI::App* show = addCommand(app, "show");
    addFlag(*show, "show", "--json", options.json);
    CLI::App* reset = addCommand(app, "reset");
    CLI::App* update = addCommand(app, "update");
    update->add_option("NAME", name, "the volume's name")->required();
    addFlag(*update, "update", "--json", options.json);
    addFlag(*update, "update", "--check", options.check);

    try {
        app.parse(argc, argv);
        // Thrown inside the try block so that it is reported like CLI11's own errors, with status
        // 2. Giving --script together with --ui script is accepted.
        if (*scriptOption && *uiOption && options.ui != "script")
            throw CLI::ValidationError("--script",
                                       "--script implies --ui script, not --ui " + options.ui);
    } catch (const CLI::Success& e) { // --help, --version
        // Success derives from ParseError, so it must be caught first; otherwise asking for help
        // would be reported as an error.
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
        // Stands when no command was given; the loop replaces it if one of the wizard commands was
        // parsed.
        options.command = Command::ConsoleWindow;
        for (const auto& [sub, entry] : wizards)
            if (sub->parsed()) {
                options.command = Command::Wizard;
                options.entry = entry;
            }
        options.volumeName = name;
        if (options.command == Command::Wizard) {
            CLI::App* sub = nullptr;
            for (const auto& [s, entry] : wizards)
                if (s->parsed())
                    sub = s;
            const BatchOptions& b = batch[sub];
            bool given = false;
            // Counts occurrences rather than looking at values, so an option given with an empty
            // value still makes this a batch command.
            for (const CLI::Option* o : b.given)
                given = given || o->count() > 0;
            if (given) {
                BatchCommand c;
                c.ask.entry = options.entry;
                c.ask.volume = name;
                // An omitted name stays unset, which differs from a name given as empty; the
                // --if-absent check below relies on this.
                if (b.nameOption->count() > 0)
                    c.ask.name = b.name;
                if (b.masterOption != nullptr && b.masterOption->count() > 0)
                    c.masterDrive = b.master;
                if (b.recoveryOption != nullptr && b.recoveryOption->count() > 0)
                    c.recoveryDrive = b.recovery;
                if (!b.policy.empty())
                    c.ask.policy =
                        b.policy == "continuous" ? Policy::Continuous : Policy::OnRequest;
                c.ask.swap = b.swap;
                c.ifAbsent = b.ifAbsent;
                c.check = b.check;
                c.json = b.json;
                std::string problem;
                if (c.ifAbsent && (!c.ask.name || !c.masterDrive || !c.recoveryDrive))
                    problem = "--if-absent needs --name, --master and --recovery";
                else if (!options.ui.empty() || *scriptOption)
                    problem = "the options of a command without a person at the wizard do not "
                              "go with --ui or --script";
                else if (!options.recordPath.empty())
                    problem = "--record needs a person at the wizard";
                // Runs after the chain above, so its message replaces an earlier one. The cast
                // matters where char is signed: a UTF-8 byte such as 0xC3 would be -61, below
                // 0x20, and accented names would be refused.
                for (const char bad : c.ask.name.value_or(""))
                    if (static_cast<unsigned char>(bad) < 0x20 || bad == 0x7F)
                        problem = "a name cannot hold control characters (a line break, a tab)";
                if (!problem.empty()) {
                    err << "raidwiz: " << problem << "\n"
                        << "Run with --help for more information.\n";
                    return 2;
                }
                // Set only once the checks have passed; a plain wizard command leaves it
                // untouched.
                options.batch = std::move(c);
            }
        }
    }
    return std::nullopt;
}

} // namespace rw::host
