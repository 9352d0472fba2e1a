/*
 * Keeps one ordered table of user interfaces: for each, a name, a test of whether it suits the
 * present environment, and a function that opens it. Lookup by name ignores the test, while the
 * default choice takes the first entry whose test passes, so the order of the table is the order
 * of preference.
 */
#include "host/frontEndTable.h"

#include "frontends/terminal/Screen.h"
#include "host/qtProgram.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace rw::host {

namespace {

bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Used only by the table's Qt entry; without RW_HAVE_QT nothing refers to it, and the attribute
// keeps the compiler quiet.
[[maybe_unused]] bool displayReachable() {
    return hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY");
}

bool onTerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

// A terminal that cannot address its cursor gets the line prompt.
bool dumbTerminal() {
    const char* term = std::getenv("TERM");
    return term == nullptr || *term == '\0' || std::string_view(term) == "dumb" ||
           std::string_view(term) == "unknown";
}

bool fullScreenTerminal() {
    return onTerminal() && !dumbTerminal() && terminal::Screen::terminalDescribed();
}

// Keeps the script entry out of the default choice, so it is reached only by name.
bool never() {
    return false;
}

const std::array kKinds{
#ifdef RW_HAVE_QT
    UiKind{"qt", displayReachable, openQtFrontEnd},
#endif
    UiKind{"terminal", fullScreenTerminal, openTerminalSession},
    UiKind{"text", onTerminal, openTextSession},
    UiKind{"script", never, openScriptSession},
};

} // namespace

std::span<const UiKind> uiKinds() {
    return kKinds;
}

const UiKind* findUi(const std::string& name) {
    for (const auto& kind : kKinds)
        if (name == kind.name)
            return &kind;
    return nullptr;
}

const UiKind* defaultUi() {
    for (const auto& kind : kKinds)
        if (kind.usableByDefault())
            return &kind;
    return nullptr;
}

std::string defaultUiNote() {
    if (!onTerminal() || dumbTerminal() || terminal::Screen::terminalDescribed())
        return std::string();
    const UiKind* chosen = defaultUi();
    if (chosen == nullptr || std::string_view(chosen->name) != "text")
        return std::string();
    // TERM cannot be null here: dumbTerminal() has already sent an unset or empty one back with no
    // note.
    return std::string("raidwiz: TERM=") + std::getenv("TERM") +
           " has no terminfo entry here; the wizard runs as a line prompt (--ui text)";
}

} // namespace rw::host
