// The front ends this console can run, and the choice among them. The Qt front end joins when
// the build has it (RW_HAVE_QT): raidwiz hands such a run to its Qt program, raidwiz-qt opens it
// (host/qtProgram.h).
#pragma once

#include "host/UiSession.h"

#include <span>
#include <string>

namespace rw::host {

struct UiKind {
    const char* name; // as --ui names it
    // Whether it can run here without being asked for (the default choice).
    bool (*usableByDefault)();
    UiOpening (*open)(const UiRequest& request);
};

// In the order of the default choice: qt (when built), terminal, text, script.
std::span<const UiKind> uiKinds();
const UiKind* findUi(const std::string& name);
// The default: qt when a display is reachable and it is built, else terminal when standard
// input and output are terminals that can show a full screen, else text on a dumb terminal
// (TERM dumb, unknown or unset); null when neither (the caller names --script).
const UiKind* defaultUi();
// When the default passed over the terminal front end on a terminal that is not dumb (its TERM
// has no terminfo entry here): the one line that says so, else empty.
std::string defaultUiNote();

UiOpening openScriptSession(const UiRequest& request);
UiOpening openTerminalSession(const UiRequest& request);
UiOpening openTextSession(const UiRequest& request);

} // namespace rw::host
