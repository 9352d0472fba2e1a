// The front end tests' playback (tests/support/Playback.h) with the events parsed with their key
// order kept, and a two-page wizard over the fixture layouts to play.
#pragma once

#include "platform/ui/FrontEnd.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"
#include "support/Playback.h"
#include "ui/TestPage.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

using Event = nlohmann::ordered_json;

using Played = Playback<Event>;

inline Played play(const std::string& text, const std::function<int()>& wizard,
                   const CallPart& call = {}) {
    return playScript<Event>(text, wizard, call);
}

// A wizard of two pages over the fixture layouts: Alpha (layout 1) asks for Next only, Omega
// (layout 3) for Back and Finish, as a wizard's first and last pages do.
struct TwoPageWizard {
    FixtureCurrent current;
    TestPage alpha{1, "Alpha"};
    TestPage omega{3, "Omega"};
    ui::Sheet sheet{"Two Pages", nullptr, 0};

    TwoPageWizard() {
        alpha.active = [](TestPage& p) { p.setWizardButtons(ui::PSWIZB_NEXT); };
        omega.active = [](TestPage& p) { p.setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_FINISH); };
        sheet.addPage(&alpha);
        sheet.addPage(&omega);
    }
    int run() { return sheet.doModal(); }
};

} // namespace rw::test
