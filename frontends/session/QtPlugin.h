// The Qt front end built as a module of its own that the console loads with dlopen only when the
// Qt front end is chosen, so that runs without windows load no Qt library. The module exports two
// C functions: the version of these types it was built with, and the opening of a session.
#pragma once

#include "frontends/session/UiSession.h"

namespace rw::frontend {

// The module's file name; the console looks for it beside itself, then in its library folder.
inline constexpr const char* kQtPluginFile = "raidwiz-qt.so";
// Raised whenever UiRequest, UiOpening, UiSession or ConsoleCalls change shape.
inline constexpr int kQtPluginAbi = 1;

inline constexpr const char* kQtPluginAbiSymbol = "raidwizQtPluginAbi";
inline constexpr const char* kQtPluginOpenSymbol = "raidwizQtPluginOpen";

using QtPluginAbiFunction = int (*)();
// Fills `opening` as rw::qt::openQtSession does.
using QtPluginOpenFunction = void (*)(const UiRequest* request, UiOpening* opening);

} // namespace rw::frontend
