// Opens the Qt front end for the console: the application object (unless the program has one),
// the front end and, with a record path, the recorder. Without a display: no session, the reason
// and exit status 2.
#pragma once

#include "frontends/session/UiSession.h"

namespace rw::qt {

frontend::UiOpening openQtSession(const frontend::UiRequest& request);

} // namespace rw::qt
