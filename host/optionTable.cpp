/*
 * Holds the command line's commands, options and environment variables as constant tables, and
 * finds entries in them. An entry carries a short text and a longer one with * and _ marks, so
 * both wordings of a fact sit side by side and have to be changed together. Options are tied to
 * commands by the command names written in their entries, and belongsTo reads that link for
 * optionDoc. The tables are fixed at compile time and live as long as the program, so the spans,
 * views and references given out for them stay valid. A lookup that finds nothing throws.
 */
#include "host/optionTable.h"

#include <array>
#include <stdexcept>
#include <string>

namespace rw::host {

namespace {

// The values of an entry are the command's name, its argument (empty when it takes none), the kind
// of volume that argument names, the short text and the long text. The kind is None just where
// there is no argument. It can be narrower than "recovery volume": update asks for OnRequest,
// while modify takes Recovery. The array's size is deduced, so a new entry needs no count changed,
// but a new name must also be added to the command lists of the options it takes.
constexpr std::array kCommands{
    CommandDoc{"create", "", VolumeKind::None, "create a recovery volume",
               "Create a recovery volume: a master drive whose data is kept and a recovery drive "
               "that receives a copy of it, continuously or on request."},
    CommandDoc{"modify", "NAME", VolumeKind::Recovery, "modify the recovery volume NAME",
               "Rename the recovery volume _NAME_, swap its master and recovery drives, or "
               "change its update policy."},
    CommandDoc{"to-recovery", "NAME", VolumeKind::Raid1,
               "convert the RAID 1 volume NAME to a recovery volume",
               "Convert the RAID 1 volume _NAME_ into a recovery volume."},
    CommandDoc{"to-raid1", "NAME", VolumeKind::Recovery,
               "convert the recovery volume NAME to RAID 1",
               "Convert the recovery volume _NAME_ into a RAID 1 volume."},
    CommandDoc{"show", "", VolumeKind::None, "the machine's drives, arrays and volumes, as a table",
               "Print the machine's drives, arrays and volumes as tables, or with *--json* as "
               "one JSON document (keys *machine*, *system*, *drives*, *arrays*, *volumes*). "
               "Sizes and ports are written as the wizard shows them, for example \"1863 GB\" "
               "and \"Port 4\"."},
    CommandDoc{"reset", "", VolumeKind::None, "put the built-in sample machine back",
               "Put the built-in sample machine in place of the machine file (made when it "
               "does not exist)."},
    CommandDoc{"update", "NAME", VolumeKind::OnRequest,
               "update the recovery drive of the on-request recovery volume NAME now",
               "Update the recovery drive of the on-request recovery volume _NAME_ now and "
               "follow the copy to its end: on a terminal one line that rewrites itself, "
               "otherwise a line at every tenth, with *--json* one JSON object a line "
               "(*started*, *progress* with *perMille*, then *finished*, *cancelled*, *lost*, "
               "or *refused* / *failed* with the *message*). Ctrl-C, SIGTERM and SIGHUP cancel "
               "the copy through the driver. The units *raidwiz-update@*_NAME_*.service* and "
               "*.timer* run it nightly (*systemctl enable --now raidwiz-update@Backup.timer*); "
               "the service reads the driver's settings from _/etc/default/raidwiz_."},
};

// The second value lists the commands an option belongs to, parted by single spaces; empty means
// it stands before or without a command. The same option name may come more than once if the
// command lists do not overlap: --json has one entry for the four wizard commands, one for show
// and one for update, each with its own texts. If two entries shared both name and command,
// optionDoc would only find the first. ValueKind::None goes with an empty value name, and a Choice
// writes its values there with bars between them, as in "continuous|on-request".
constexpr std::array kOptions{
    OptionDoc{"-h,--help", "", ValueKind::None, "", "print this help and exit",
              "Print a summary of the commands, options and environment and exit."},
    OptionDoc{"--version", "", ValueKind::None, "", "print the version and exit",
              "Print the version and exit."},
    OptionDoc{"--machine", "", ValueKind::File, "FILE",
              "the machine file FILE (sets VEXA_MACHINE); a wizard command needs it to exist",
              "The machine file (sets *VEXA_MACHINE*). The four wizard commands and *show* "
              "need it to exist (*reset* makes it): a missing one is an error (status 1)."},
    OptionDoc{"--journal", "", ValueKind::File, "FILE",
              "append the driver's actions to FILE (sets VEXA_JOURNAL)",
              "Append every driver action to _FILE_, one JSON object a line (sets "
              "*VEXA_JOURNAL*)."},
    OptionDoc{"--ui", "", ValueKind::Choice, "qt|terminal|text|script", "the front end",
              "The front end: windows (*qt*), the full-screen terminal front end (*terminal*), "
              "the line-by-line one for a terminal that cannot show a full screen (*text*), or "
              "a script (*script*, with *--script*). Default: *qt* when a display is "
              "reachable, else *terminal* when standard input and output are a terminal (*text* "
              "when it is a dumb one)."},
    OptionDoc{"--script", "", ValueKind::File, "FILE",
              "play the user from FILE (- : standard input); implies --ui script",
              "Play the user from _FILE_ (*-* for standard input); implies *--ui script*. The "
              "transcript of everything the wizard shows goes to standard output."},
    OptionDoc{"--transcript", "", ValueKind::File, "FILE",
              "write the scripted front end's transcript to FILE (default: standard output)",
              "Write the scripted front end's transcript to _FILE_."},
    OptionDoc{"--record", "", ValueKind::File, "FILE",
              "with --ui qt: write what the user does to FILE as a script for --script",
              "With the Qt front end: write what the person does to _FILE_ as a script that "
              "*--script* replays."},
    OptionDoc{"--parent", "", ValueKind::Choice, "window|rtl|none",
              "what the console passes as its window",
              "What the console passes to the wizard as its window: its own (the default), its "
              "own laid out right to left, or none; without a window no language module is "
              "sought."},
    OptionDoc{"--install-dir", "", ValueKind::Directory, "DIR",
              "look for language modules below the folder DIR",
              "Look for language modules below _DIR_ instead of the installed ones."},
    OptionDoc{"--backend", "", ValueKind::Choice, "simulated|linux",
              "the driver's backend (sets VEXA_BACKEND)",
              "The driver's backend: the simulated machine file (the default) or this Linux "
              "machine's drives and md RAID 1 arrays."},
    OptionDoc{"--with-loop-devices", "", ValueKind::None, "",
              "linux backend: attached loop devices count as drives",
              "With the linux backend: attached loop devices count as drives."},
    OptionDoc{"--dry-run", "", ValueKind::None, "",
              "linux backend: print the plan of each change, change nothing (the default)",
              "With the linux backend: each change is printed as a plan of *mdadm* commands "
              "and sysfs writes and nothing is changed (the default)."},
    OptionDoc{"--apply", "", ValueKind::None, "",
              "linux backend: run the plans (not with --dry-run)",
              "With the linux backend: the plan of each change is run (needs root and md)."},
    OptionDoc{"--name", "create", ValueKind::Text, "NAME", "without a person: the name",
              "Without a person at the wizard: the new volume's name."},
    OptionDoc{"--rename", "modify to-recovery to-raid1", ValueKind::Text, "NEW",
              "without a person: the new name",
              "Without a person at the wizard: the volume's new name."},
    OptionDoc{"--master", "create to-recovery", ValueKind::Text, "DRIVE",
              "without a person: the master drive (serial number, device path or port)",
              "Without a person at the wizard: the master drive, named by its serial number, "
              "its device path or its port (\"Port 4\")."},
    OptionDoc{"--recovery", "create", ValueKind::Text, "DRIVE",
              "without a person: the recovery drive",
              "Without a person at the wizard: the recovery drive, named as for *--master*."},
    OptionDoc{"--if-absent", "create", ValueKind::None, "",
              "0 and \"exists\" when a recovery volume of that name over those drives is there",
              "With *--name*, *--master* and *--recovery*: when a recovery volume of that name "
              "over those drives is there already, say \"exists\" and end with 0 instead of "
              "creating one."},
    OptionDoc{"--policy", "create modify to-recovery", ValueKind::Choice, "continuous|on-request",
              "without a person: the update policy",
              "Without a person at the wizard: the update policy, copied continuously or on "
              "request."},
    OptionDoc{"--swap", "modify", ValueKind::None, "",
              "without a person: swap master and recovery drive",
              "Without a person at the wizard: the master drive becomes the recovery drive and "
              "the recovery drive the master."},
    OptionDoc{"--check", "create modify to-recovery to-raid1", ValueKind::None, "",
              "dry run: what would be sent to the driver, nothing changed",
              "A dry run: the wizard goes through to Finish and says what would be sent to the "
              "driver; nothing is changed."},
    OptionDoc{"--json", "create modify to-recovery to-raid1", ValueKind::None, "",
              "without a person: report as JSON",
              "Without a person at the wizard: the report as JSON."},
    OptionDoc{"--non-interactive", "create modify to-recovery to-raid1", ValueKind::None, "",
              "carry the command out without showing the wizard",
              "Carry the command out without showing the wizard, as any of the options above "
              "does: the options become the user's steps, every page checks them as in a "
              "window, and a page's refusal ends with status 4 and its message on standard "
              "error."},
    OptionDoc{"--json", "show", ValueKind::None, "", "as one JSON document",
              "After *show*: the machine as one JSON document instead of tables."},
    OptionDoc{"--json", "update", ValueKind::None, "", "report as JSON lines",
              "After *update*: the report as JSON lines."},
    OptionDoc{"--check", "update", ValueKind::None, "",
              "say what would be sent to the driver, send nothing",
              "After *update*: say what would be sent to the driver and send nothing."},
};

// An entry may stand for several variables, with their names joined by a comma and a space, as in
// "LC_ALL, LC_MESSAGES, LANG"; code that looks for one variable has to split them. Some short
// texts contain a line break where they go on to a second line, while the long ones run on
// without. The functions here hand out @SYSCONFDIR@ exactly as it is written. Where an option sets
// a variable, the short text names that option, so renaming one means changing this table too.
constexpr std::array kEnvironment{
    EnvironmentDoc{"VEXA_MACHINE",
                   "the machine file (--machine sets it; default\n"
                   "$XDG_STATE_HOME/raidwiz/machine.json)",
                   "The machine file; default _$XDG_STATE_HOME/raidwiz/machine.json_, made from "
                   "the sample machine on first use."},
    EnvironmentDoc{"XDG_STATE_HOME",
                   "the folder of the default machine file (default ~/.local/state)",
                   "The folder below which the default machine file lives; default "
                   "_~/.local/state_ (also when it is not an absolute path)."},
    EnvironmentDoc{"VEXA_JOURNAL", "the driver's journal (--journal sets it)",
                   "The driver's journal."},
    EnvironmentDoc{"VEXA_BACKEND", "the driver's backend, simulated or linux (--backend sets it)",
                   "The driver's backend: *simulated* (the machine file, the default) or *linux* "
                   "(this machine's drives and md arrays)."},
    EnvironmentDoc{"VEXA_LOOP_DEVICES, VEXA_APPLY",
                   "linux backend: 1 counts loop devices as drives, 1 runs the plans\n"
                   "(--with-loop-devices, --apply set them)",
                   "With the linux backend: *1* counts attached loop devices as drives; *1* runs "
                   "the plan of each change instead of only printing it."},
    EnvironmentDoc{"LC_ALL, LC_MESSAGES, LANG",
                   "the language of the wizard's texts (de_DE.UTF-8, he_IL.UTF-8, ...)",
                   "The language of the wizard's texts, the first of them that is set: German "
                   "(*de_DE.UTF-8*) and Hebrew (*he_IL.UTF-8*, right to left) have language "
                   "modules; any other language, *C* and *POSIX* get English."},
    EnvironmentDoc{"RAIDWIZ_SYSCONFDIR", "the machine-wide settings folder (default @SYSCONFDIR@)",
                   "The folder of the machine-wide settings file _raidwiz/registry.reg_; default "
                   "_@SYSCONFDIR@_ (the installation's settings folder)."},
    EnvironmentDoc{"XDG_CONFIG_HOME", "the user's settings folder (default ~/.config)",
                   "The folder of the user's settings file _raidwiz/registry.reg_; default "
                   "_~/.config_."},
    EnvironmentDoc{"RAIDWIZ_GUARD_DIR",
                   "a private one-wizard guard, for tests: runs with other values never\n"
                   "meet (default: the one machine-wide guard, an abstract socket)",
                   "A private scope of the guard that allows one open wizard on the machine, for "
                   "tests: runs with other values never meet (nothing is made in the folder it "
                   "names). Unset, every run shares the one machine-wide guard, an abstract "
                   "socket that the system releases when the process that holds it ends."},
    EnvironmentDoc{"DISPLAY, WAYLAND_DISPLAY", "a display: the Qt front end is the default",
                   "A display to open windows on: the Qt front end is the default."},
};

} // namespace

// The span points at the table itself and copies nothing. Its order is the order of the entries
// above.
std::span<const CommandDoc> commandTable() {
    return kCommands;
}
// Gives the options of all commands together, so a name can turn up more than once. Use belongsTo
// to pick those of one command.
std::span<const OptionDoc> optionTable() {
    return kOptions;
}
// Unlike the other two tables, this one has no lookup by name here; a caller walks the span.
std::span<const EnvironmentDoc> environmentTable() {
    return kEnvironment;
}

// Gives the name that optionDoc compares with. The result is a view into option.name, not a new
// string, so it lasts as long as the text behind that name.
std::string_view longName(const OptionDoc& option) {
    // The last comma parts the short form from the long one: in "-h,--help" it is at index 2, and
    // the text from index 3 is "--help". A name without a comma, such as "--version", is returned
    // whole. The long form must therefore come last in an entry, with no space after the comma.
    const auto comma = option.name.rfind(',');
    return comma == std::string_view::npos ? option.name : option.name.substr(comma + 1);
}

// Tells whether an option is listed for a command, with an empty command standing for the options
// that belong to none. The two groups do not mix: --ui does not belong to "create", even if it can
// be given along with it, so a caller that wants both has to ask twice.
bool belongsTo(const OptionDoc& option, std::string_view command) {
    // If either side is empty, the answer is yes only when both are. This also keeps an empty
    // command away from the word loop below.
    if (command.empty() || option.command.empty())
        return command.empty() && option.command.empty();
    std::string_view rest = option.command;
    // Compares whole words, since a plain search for "recovery" would also hit "to-recovery". For
    // "modify" in "create modify to-recovery", the first round compares "create", drops it with
    // its space, and the second round finds "modify".
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        // On the last word space is npos, and substr then takes everything that is left.
        if (rest.substr(0, space) == command)
            return true;
        // The test for npos is what ends the loop: npos + 1 wraps round to 0, so substr would
        // return the same last word again and again.
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return false;
}

// Finds an option by command and long name, dashes included. With "update" and "--json" it passes
// the entries for the wizard commands and for show, and returns the one for update. "-h" is not
// found, as only the long form is compared. The reference is to the table's entry, which is why
// the loop variable must stay a reference: one to a copy would dangle.
const OptionDoc& optionDoc(std::string_view command, std::string_view name) {
    for (const auto& option : kOptions)
        if (belongsTo(option, command) && longName(option) == name)
            return option;
    // A missing entry is a mistake in the program and not in what the user typed, hence
    // logic_error. The command is named only if there is one: "the option --name of show is not in
    // ...".
    throw std::logic_error("the option " + std::string(name) +
                           (command.empty() ? std::string() : " of " + std::string(command)) +
                           " is not in host/optionTable.cpp");
}

// The name must match exactly, letter case included. An empty name finds nothing and throws,
// unlike in optionDoc, where an empty command is a valid request.
const CommandDoc& commandDoc(std::string_view name) {
    for (const auto& command : kCommands)
        if (command.name == name)
            return command;
    // Thrown rather than returned as null, so callers can use the reference without a test. A name
    // typed by a user has to be checked before it is passed in, or the exception has to be caught.
    throw std::logic_error("the command " + std::string(name) + " is not in host/optionTable.cpp");
}

} // namespace rw::host
