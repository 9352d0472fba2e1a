// Plays a script with the scripted front end while a test's wizard runs, and hands back the
// transcript: the raw lines and the events parsed with their key order kept.
#pragma once

#include "frontends/script/ScriptFrontEnd.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"
#include "ui/TestPage.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

using Event = nlohmann::ordered_json;

struct Played {
    std::vector<std::string> lines;
    std::vector<Event> events;
    int value = 0;
    bool scriptError = false;
    bool ranOut = false;

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            out.push_back(e.value("event", std::string()));
        return out;
    }
    std::vector<Event> of(const std::string& name) const {
        std::vector<Event> out;
        for (const auto& e : events)
            if (e.value("event", std::string()) == name)
                out.push_back(e);
        return out;
    }
};

// The console's part in a `call`: gets the transcript to write its `result` to.
using CallPart = std::function<void(script::EntryPoint, const std::string&, script::Transcript&)>;

inline Played play(const std::string& text, const std::function<int()>& wizard,
                   const CallPart& call = {}) {
    std::ostringstream out;
    Played played;
    {
        script::Transcript transcript(out);
        script::ScriptFrontEnd::CallHandler handler;
        if (call)
            handler = [&](script::EntryPoint e, const std::string& name) {
                call(e, name, transcript);
            };
        script::ScriptFrontEnd frontEnd(script::Script(text), transcript, handler);
        ui::setFrontEnd(&frontEnd);
        played.value = wizard();
        ui::setFrontEnd(nullptr);
        played.scriptError = frontEnd.scriptError();
        played.ranOut = frontEnd.ranOut();
    }
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line)) {
        played.lines.push_back(line);
        played.events.push_back(Event::parse(line));
    }
    return played;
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
