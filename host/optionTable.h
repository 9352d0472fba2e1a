// The console's commands, options and environment variables with their texts: the one table
// that `raidwiz --help`, the man page's COMMANDS, OPTIONS and ENVIRONMENT sections and the bash
// completion are made from (host/manualTables.cpp writes the last two when the project builds).
// An option is added here and registered in host/commandLine.cpp under the same name; the
// command line refuses to register one that is not here, and a test checks that each one here
// is registered.
#pragma once

#include <span>
#include <string_view>

namespace rw::host {

// Which volumes a command takes as its NAME, for the completion: none, any, recovery volumes,
// recovery volumes updated on request, RAID 1 volumes.
enum class VolumeKind { None, Any, Recovery, OnRequest, Raid1 };

struct CommandDoc {
    std::string_view name;    // "modify"
    std::string_view operand; // "NAME", or "" for none
    VolumeKind volumes;       // what NAME names
    std::string_view help;    // the line of --help
    std::string_view manual;  // the man page's paragraph (scdoc markup)
};

// What an option's value is: nothing (a flag), a file, a folder, one of a list of words
// (`value` holds them, separated by '|'), or any other text.
enum class ValueKind { None, File, Directory, Choice, Text };

struct OptionDoc {
    std::string_view name;    // "--machine", or "-h,--help" for one with a short form
    std::string_view command; // "" for an option of the console; else the commands it belongs
                              // to, separated by spaces ("create modify")
    ValueKind kind;
    std::string_view value;  // "FILE", "DIR", "qt|terminal|text|script"; "" for a flag
    std::string_view help;   // the line of --help
    std::string_view manual; // the man page's paragraph (scdoc markup)
};

// "@SYSCONFDIR@" in a text stands for the installation's settings folder.
struct EnvironmentDoc {
    std::string_view names;  // "VEXA_MACHINE", or "LC_ALL, LC_MESSAGES, LANG"
    std::string_view help;   // what --help says (may hold line breaks)
    std::string_view manual; // the man page's paragraph (scdoc markup)
};

std::span<const CommandDoc> commandTable();
std::span<const OptionDoc> optionTable();
std::span<const EnvironmentDoc> environmentTable();

// The option `name` ("--machine"; the long name of one with a short form) of `command` (""
// for the console's own). Throws std::logic_error when the table has none: an option is
// documented before it is registered.
const OptionDoc& optionDoc(std::string_view command, std::string_view name);
const CommandDoc& commandDoc(std::string_view name);

// The long name of an option ("--help" of "-h,--help").
std::string_view longName(const OptionDoc& option);
// Whether `option` belongs to `command` ("" for the console's own options).
bool belongsTo(const OptionDoc& option, std::string_view command);

} // namespace rw::host
