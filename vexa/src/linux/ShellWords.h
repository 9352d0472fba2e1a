// Arguments written as a POSIX shell (bash, dash with $'...') reads them: the printed plan
// shows exactly the argument vectors that run, one line a command, and no argument can end
// the line, start another command or reach the terminal as a control character.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::lnx {

// One argument: as it is when it is made only of letters, digits and _@%+=:,./- (and is not
// empty); else in single quotes ('\'' for a quote) when it holds no control character; else
// in $'...' with \\, \', \n, \r, \t and \xHH for every other control byte, C1 control and
// byte that starts no valid UTF-8 sequence.
std::string shellQuoted(std::string_view word);

// The arguments quoted and joined by single blanks.
std::string shellLine(const std::vector<std::string>& argv);

// The arguments a line of shellLine's form stands for: words separated by blanks, each made of
// bare characters, '...', $'...' (the escapes above) and backslash-escaped characters. nullopt
// for a line of any other form (an unclosed quote, a control character, an unknown escape).
std::optional<std::vector<std::string>> shellWords(std::string_view line);

} // namespace vexa::lnx
