// The Qt front end, loaded only when it is chosen: the console opens its module
// (raidwiz-qt.so, frontends/session/QtPlugin.h) with dlopen the first time, so that a run
// without windows loads no Qt library at all.
#pragma once

#include "host/UiSession.h"

namespace rw::host {

// Opens the Qt front end's session; when the module cannot be found or loaded, no session, the
// reason and exit status 1.
UiOpening openQtPlugin(const UiRequest& request);

} // namespace rw::host
