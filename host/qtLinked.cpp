// raidwiz-qt: the Qt front end is part of this program.
#include "host/qtProgram.h"

#include "frontends/qt/QtSession.h"

#include <exception>
#include <string>

namespace rw::host {

UiOpening openQtFrontEnd(const UiRequest& request) {
    try {
        return rw::qt::openQtSession(request);
    } catch (const std::exception& e) {
        UiOpening opening;
        opening.error = std::string("the Qt front end cannot start: ") + e.what();
        opening.exitStatus = 1;
        return opening;
    }
}

} // namespace rw::host
