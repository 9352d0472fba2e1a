// The terminal's own texts (wizard and message box buttons, the key line), in the user's
// interface language as LC_ALL, LC_MESSAGES or LANG names it: English, German or Hebrew.
#pragma once

#include <string>

namespace rw::terminal {

struct PlatformTexts {
    std::string back, next, finish, cancel, ok, yes, no;
    std::string keyLine;        // the keys, on the bottom line (as a whole, for reference)
    std::string consoleKeyLine; // the keys of the console's screen
    std::string tooSmall;       // "{size}": the size the sheet needs, as "COLSxROWS"
    // The parts the bottom line is made of for what has the focus; "%s": a button's text.
    std::string keyMove, keyChoose, keyEnter, keyPress, keyBack, keyNext, keyCancel, keyEscape;
    // F1: the keys, in a box (its caption, the wizard's keys, the console screen's keys).
    std::string helpCaption, wizardHelp, consoleHelp;
};

const PlatformTexts& platformTexts(const std::string& language);

// `pattern` with its "%s" replaced by `text`.
std::string withText(const std::string& pattern, const std::string& text);
// A button's text as the key line names it: without its '&' and the arrows of "< Back".
std::string plainButtonText(const std::string& text);
const PlatformTexts& platformTexts(); // for the user's language

} // namespace rw::terminal
