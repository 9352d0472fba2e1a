// rw_manual_tables: writes the parts of the man page and of the bash completion that come from
// the console's table of commands, options and environment (host/optionTable.cpp), so that
// they name what `raidwiz --help` names.
//
//   rw_manual_tables man SOURCE OUTPUT SYSCONFDIR
//       SOURCE (dist/raidwiz.1.scd) with the lines @SYNOPSIS@, @COMMANDS@, @OPTIONS@ and
//       @ENVIRONMENT@ replaced by those sections' entries, in scdoc markup
//   rw_manual_tables completion SOURCE OUTPUT
//       SOURCE (dist/raidwiz.bash-completion) with the line @TABLES@ replaced by the shell
//       functions that tell the completion which words it may offer
#include "host/optionTable.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace rw::host;

// Searches on from behind each replacement, so `to` may itself contain `from`. `from` must not be
// empty: an empty search matches at every position and the loop would not end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Empty parts are kept, so n separators give n + 1 parts and an empty text gives one empty part:
// "qt|terminal" becomes "qt" and "terminal". The parts are views into the caller's text, which
// must outlive them, and blanks around them stay.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (auto at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    parts.push_back(text);
    return parts;
}

// "*-h*, *--help*", "*--machine* _FILE_", "*--ui* *qt*|*terminal*"
std::string manualName(const OptionDoc& option) {
    std::string out;
    for (const auto name : split(option.name, ','))
        out += (out.empty() ? "*" : ", *") + std::string(name) + "*";
    // Words typed as they stand are bold, and a Choice lists them with '|'. The value of another
    // kind is a placeholder and is underlined; a flag has neither.
    if (option.kind == ValueKind::Choice) {
        std::string words;
        for (const auto word : split(option.value, '|'))
            words += (words.empty() ? "*" : "|*") + std::string(word) + "*";
        out += " " + words;
    } else if (option.kind != ValueKind::None) {
        out += " _" + std::string(option.value) + "_";
    }
    return out;
}

// Each entry brings its own leading space, so the result goes straight behind the command's name
// and is empty for a command without options.
std::string commandOptions(std::string_view command) {
    std::string out;
    for (const auto& option : optionTable())
        if (belongsTo(option, command))
            out += " [" + manualName(option) + "]";
    return out;
}

std::string commandLine(const CommandDoc& command) {
    std::string out = "*" + std::string(command.name) + "*";
    if (!command.operand.empty())
        out += " _" + std::string(command.operand) + "_";
    return out + commandOptions(command.name);
}

std::string synopsis() {
    std::string out;
    for (const auto& command : commandTable())
        out += "*raidwiz* [_OPTIONS_] " + commandLine(command) + "\n\n";
    return out + "*raidwiz* [_OPTIONS_]\n";
}

// Tabs tell the nesting: the command's line at the margin, its text and its options one tab in, an
// option's text two. The newline ahead of an option makes the blank line that parts it from the
// text above.
std::string commands() {
    std::string out;
    for (const auto& command : commandTable()) {
        out += commandLine(command) + "\n\t" + std::string(command.manual) + "\n";
        for (const auto& option : optionTable())
            if (belongsTo(option, command.name))
                out += "\n\t" + manualName(option) + "\n\t\t" + std::string(option.manual) + "\n";
        out += "\n";
    }
    return out;
}

std::string options() {
    std::string out;
    for (const auto& option : optionTable())
        if (option.command.empty())
            out += manualName(option) + "\n\t" + std::string(option.manual) + "\n\n";
    return out;
}

std::string environment() {
    std::string out;
    for (const auto& variable : environmentTable()) {
        std::string names;
        for (auto name : split(variable.names, ',')) {
            // split keeps a blank after the comma, "A, B" giving "A" and " B"; without this loop
            // it would land inside the bold stars.
            while (name.starts_with(' '))
                name.remove_prefix(1);
            names += (names.empty() ? "*" : ", *") + std::string(name) + "*";
        }
        out += names + "\n\t" + std::string(variable.manual) + "\n\n";
    }
    return out;
}

// The generated shell code holds the result between single quotes, with blanks parting the words,
// so no word may contain a quote or a blank.
std::string words(const std::vector<std::string_view>& list) {
    std::string out;
    for (const auto word : list)
        out += (out.empty() ? "" : " ") + std::string(word);
    return out;
}

// The completion's view of the table: which options take which values, the options of the
// console and of each command, the commands, and the volumes each command takes.
std::string completionTables() {
    std::vector<std::string_view> files, folders, texts, console;
    std::ostringstream choices, byCommand, volumes;
    for (const auto& option : optionTable()) {
        const std::string_view name = longName(option);
        // A console option is offered by each of its names, short and long; the value tables and
        // the commands' own lists know an option by longName alone.
        if (option.command.empty())
            for (const auto each : split(option.name, ','))
                console.push_back(each);
        // The options of all commands share these value tables, which are looked up without the
        // command. One long name must therefore mean the same kind of value everywhere, since a
        // shell case takes the first arm that matches.
        if (option.kind == ValueKind::File)
            files.push_back(name);
        else if (option.kind == ValueKind::Directory)
            folders.push_back(name);
        else if (option.kind == ValueKind::Text)
            texts.push_back(name);
        else if (option.kind == ValueKind::Choice)
            choices << "    " << name << ") list='" << words(split(option.value, '|')) << "' ;;\n";
    }
    std::vector<std::string_view> commandNames, withOperand;
    for (const auto& command : commandTable()) {
        commandNames.push_back(command.name);
        std::vector<std::string_view> own;
        for (const auto& option : optionTable())
            if (belongsTo(option, command.name))
                own.push_back(longName(option));
        if (!own.empty())
            byCommand << "    " << command.name << ") echo '" << words(own) << "' ;;\n";
        // Any other kind leaves nullptr and so no arm: the shell function then prints nothing, its
        // answer for "none".
        const char* kind = command.volumes == VolumeKind::Any         ? "any"
                           : command.volumes == VolumeKind::Recovery  ? "recovery"
                           : command.volumes == VolumeKind::OnRequest ? "on request"
                           : command.volumes == VolumeKind::Raid1     ? "RAID 1"
                                                                      : nullptr;
        if (kind)
            volumes << "    " << command.name << ") echo '" << kind << "' ;;\n";
        if (!command.operand.empty())
            withOperand.push_back(command.name);
    }
    auto alternatives = [](const std::vector<std::string_view>& list) {
        std::string out;
        for (const auto word : list)
            out += (out.empty() ? "" : " | ") + std::string(word);
        return out;
    };
    // A case arm for the words of `list`, or nothing when it is empty.
    auto arm = [&alternatives](const std::vector<std::string_view>& list, const char* then) {
        // An arm without a pattern is a syntax error in the shell, hence nothing for an empty
        // list. The words --machine and --script with "echo file ;;" give "    --machine |
        // --script) echo file ;;".
        return list.empty() ? std::string() : "    " + alternatives(list) + ") " + then + "\n";
    };

    std::ostringstream out;
    out << "# Made from host/optionTable.cpp when the project builds.\n"
        << "_raidwiz_commands='" << words(commandNames) << "'\n"
        << "_raidwiz_console_options='" << words(console) << "'\n"
        << "# The kind of value option $1 takes: file, folder, text, or words "
           "(_raidwiz_value_words);\n"
        << "# nothing for a flag.\n"
        << "_raidwiz_value_kind() {\n  case $1 in\n"
        << arm(files, "echo file ;;") << arm(folders, "echo folder ;;")
        << arm(texts, "echo text ;;") << "  esac\n}\n"
        << "_raidwiz_value_words() {\n  local list=''\n  case $1 in\n"
        << choices.str() << "  esac\n  echo \"$list\"\n}\n"
        << "# The options of command $1.\n"
        << "_raidwiz_command_options() {\n  case $1 in\n"
        << byCommand.str() << "  esac\n}\n"
        << "# The volumes command $1 takes as its operand: any, recovery, on request (recovery\n"
        << "# volumes updated on request), RAID 1, or none.\n"
        << "_raidwiz_command_volumes() {\n  case $1 in\n"
        << volumes.str() << "  esac\n}\n"
        << "# Whether command $1 takes an operand.\n"
        << "_raidwiz_command_operand() {\n  case $1 in\n"
        << arm(withOperand, "return 0 ;;") << "  esac\n  return 1\n}\n";
    return out.str();
}

// Builds the whole output in memory before opening the output file, so that an unreadable source
// leaves an earlier output untouched. Returns the exit status.
int write(const char* sourcePath, const char* outputPath,
          const std::vector<std::pair<std::string, std::string>>& parts) {
    std::ifstream source(sourcePath);
    if (!source) {
        std::cerr << "rw_manual_tables: cannot read " << sourcePath << "\n";
        return 1;
    }
    std::ostringstream out;
    std::string line;
    while (std::getline(source, line)) {
        bool replaced = false;
        // A marker counts only as the whole line, without blanks around it. Its text goes out as
        // it is and must bring its own last newline, since getline has dropped the marker's.
        for (const auto& [marker, text] : parts)
            if (line == marker) {
                out << text;
                replaced = true;
            }
        if (!replaced)
            out << line << "\n";
    }
    std::ofstream output(outputPath);
    output << out.str();
    // Closing flushes what is still buffered, so that a full disk shows in the stream's state
    // before it is tested.
    output.close();
    if (!output) {
        std::cerr << "rw_manual_tables: cannot write " << outputPath << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    // argc counts the program's name and the mode too, so 5 means three further arguments. A wrong
    // count or mode falls through to the usage text and status 2.
    if (what == "man" && argc == 5) {
        const std::string sysconfdir = argv[4];
        // @SYSCONFDIR@ is replaced in the environment texts beforehand, because write compares
        // only the source's lines and does not look into the text it inserts.
        return write(argv[2], argv[3],
                     {{"@SYNOPSIS@", synopsis()},
                      {"@COMMANDS@", commands()},
                      {"@OPTIONS@", options()},
                      {"@ENVIRONMENT@", replaceAll(environment(), "@SYSCONFDIR@", sysconfdir)}});
    }
    if (what == "completion" && argc == 4)
        return write(argv[2], argv[3], {{"@TABLES@", completionTables()}});
    std::cerr << "usage: rw_manual_tables man SOURCE OUTPUT SYSCONFDIR\n"
                 "       rw_manual_tables completion SOURCE OUTPUT\n";
    return 2;
}
