// Carries out the user's actions of the script language on an open sheet: the wizard buttons
// and the controls of the active page. Shared by the scripted and the terminal front ends.
#pragma once

#include "frontends/script/ScriptAction.h"

#include <string>

namespace rw::ui {
class Sheet;
}

namespace rw::script {

struct Outcome {
    enum Kind {
        Done,    // the action was carried out
        Ignored, // the user could not do it (a button not shown or disabled ...): `text` says why
        Error,   // the script is wrong (no such control, a control of another kind): `text`
        NotUser, // answer, dump, call, sleep: the front end's own business
    };
    Kind kind = Done;
    std::string text;
};

// Applies a button or control action to `sheet`'s active page.
Outcome applyUserAction(ui::Sheet& sheet, const Action& action);

} // namespace rw::script
