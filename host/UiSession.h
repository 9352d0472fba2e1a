// The console's names for the front-end session types (frontends/session): the console depends
// on the front ends, never the other way round.
#pragma once

#include "frontends/session/UiSession.h"

namespace rw::host {

using frontend::ConsoleCalls;
using frontend::UiOpening;
using frontend::UiRequest;
using frontend::UiSession;

} // namespace rw::host
