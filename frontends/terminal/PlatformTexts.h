// The terminal's own texts (wizard and message box buttons, the key line), in the user's
// interface language as LC_ALL, LC_MESSAGES or LANG names it: English, German or Hebrew.
#pragma once

#include <string>

namespace rw::terminal {

struct PlatformTexts {
    std::string back, next, finish, cancel, ok, yes, no;
    std::string keyLine;        // the keys, on the bottom line
    std::string consoleKeyLine; // the keys of the console's screen
    std::string tooSmall;       // "{size}": the size the sheet needs, as "COLSxROWS"
};

const PlatformTexts& platformTexts(const std::string& language);
const PlatformTexts& platformTexts(); // for the user's language

} // namespace rw::terminal
