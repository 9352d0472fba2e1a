// The Qt front end, run only when it is chosen. The Qt toolkit is loaded by a program of its
// own, raidwiz-qt (the console with the Qt front end built in): raidwiz, which links no Qt
// library, hands the whole run over to it with exec, so a run without windows never loads Qt.
#pragma once

#include "host/UiSession.h"

namespace rw::host {

// The Qt front end's program, as this raidwiz finds it. raidwiz-qt itself opens the session in
// its own process.
inline constexpr const char* kQtProgramFile = "raidwiz-qt";

// raidwiz: replaces this process with raidwiz-qt, given the same arguments and environment; it
// returns only when raidwiz-qt cannot be found or started (no session, the reason, status 1).
// raidwiz-qt: opens the Qt session.
UiOpening openQtFrontEnd(const UiRequest& request);

} // namespace rw::host
