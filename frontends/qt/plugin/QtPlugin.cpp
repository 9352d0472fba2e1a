// The entry points of the Qt front end's module (raidwiz-qt.so), as frontends/session/QtPlugin.h
// names them.
#include "frontends/session/QtPlugin.h"
#include "frontends/qt/QtSession.h"

#include <exception>
#include <string>

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// from a build that hides symbols.
#define RW_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

RW_PLUGIN_EXPORT int raidwizQtPluginAbi() {
    return rw::frontend::kQtPluginAbi;
}

// Exceptions derived from std::exception become an error text and exit status 1 instead of
// crossing the C entry point. A null argument leaves everything untouched.
RW_PLUGIN_EXPORT void raidwizQtPluginOpen(const rw::frontend::UiRequest* request,
                                          rw::frontend::UiOpening* opening) {
    if (request == nullptr || opening == nullptr)
        return;
    try {
        *opening = rw::qt::openQtSession(*request);
    } catch (const std::exception& e) {
        opening->session.reset();
        opening->error = std::string("the Qt front end cannot start: ") + e.what();
        opening->exitStatus = 1;
    }
}
