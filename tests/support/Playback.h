// The one playback harness: runs a wizard in-process while the scripted front end plays the
// user from a script, and hands back the transcript (docs/transcript.md) line by line and as
// events, with the wizard's return value. The wizard tests, the front end tests and the
// benchmarks all play through it.
#pragma once

#include "frontends/script/EntryPoint.h"
#include "frontends/script/Script.h"
#include "frontends/script/ScriptFrontEnd.h"
#include "frontends/script/Transcript.h"
#include "lib/TandoWiz.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rw::test {

// The events of one run. `Json` is nlohmann::json, or nlohmann::ordered_json where a test reads
// the key order of the transcript.
template <typename Json> struct Playback {
    std::vector<std::string> lines;
    std::vector<Json> events;
    int value = 0; // what the wizard returned
    bool scriptError = false;
    bool ranOut = false;

    // The names of the events in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Json& e : events)
            out.push_back(e.value("event", std::string()));
        return out;
    }
    std::vector<Json> of(const std::string& name) const {
        std::vector<Json> found;
        for (const Json& e : events)
            if (e.value("event", std::string()) == name)
                found.push_back(e);
        return found;
    }
    std::vector<Json> messages() const { return of("message"); }
    // The class names of the pages in the order they were activated.
    std::vector<std::string> pagesShown() const {
        std::vector<std::string> shown;
        for (const Json& e : of("page"))
            shown.push_back(e.value("class", std::string()));
        return shown;
    }
    std::string lastPage() const {
        const std::vector<std::string> pages = pagesShown();
        return pages.empty() ? std::string() : pages.back();
    }
    // The `controls` event of the n-th `dump` (from 0); null when there are fewer.
    Json dump(std::size_t n = 0) const {
        const std::vector<Json> dumps = of("controls");
        return n < dumps.size() ? dumps[n] : Json();
    }
    // The result of the last `close` event; -100 when the sheet never closed.
    int closeResult() const {
        const std::vector<Json> closes = of("close");
        return closes.empty() ? -100 : closes.back().value("result", -100);
    }
    // The whole transcript, for failure messages.
    std::string text() const {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
};

using WizardRun = Playback<nlohmann::json>;

// The console's part in a `call`: gets the transcript to write its `result` to.
using CallPart = std::function<void(script::EntryPoint, const std::string&, script::Transcript&)>;

// Runs `wizard` with the scripted front end installed, playing `script`. Without `parseEvents`
// only the lines are kept (the benchmarks, which time the run and not the reading).
template <typename Json = nlohmann::json>
Playback<Json> playScript(const std::string& script, const std::function<int()>& wizard,
                          const CallPart& call = {}, bool parseEvents = true) {
    std::ostringstream out;
    Playback<Json> played;
    {
        script::Transcript transcript(out);
        script::ScriptFrontEnd::CallHandler handler;
        if (call)
            handler = [&](script::EntryPoint e, const std::string& name) {
                call(e, name, transcript);
            };
        script::ScriptFrontEnd frontEnd(script::Script(script), transcript, handler);
        ui::setFrontEnd(&frontEnd);
        played.value = wizard();
        ui::setFrontEnd(nullptr);
        played.scriptError = frontEnd.scriptError();
        played.ranOut = frontEnd.ranOut();
    }
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        played.lines.push_back(line);
        if (parseEvents)
            played.events.push_back(Json::parse(line, nullptr, false));
    }
    return played;
}

// Who the console says owns the wizard: its window (satellites may supply the texts) or nobody
// (the library's own texts).
enum class Parent { ConsoleWindow, None };

// Runs one of the four exported wizards (on volume `volume`) over the machine in force.
inline WizardRun runWizard(script::EntryPoint wizard, const std::string& volume,
                           const std::string& script, Parent parent = Parent::ConsoleWindow) {
    return playScript(script, [&] {
        ui::ConsoleWindow console;
        void* owner = parent == Parent::ConsoleWindow ? &console : nullptr;
        switch (wizard) {
        case script::EntryPoint::Create:
            return TandoWizCreate(owner);
        case script::EntryPoint::Modify:
            return TandoWizModify(volume.c_str(), owner);
        case script::EntryPoint::ToRecovery:
            return TandoWizConvertRAID1ToTando(volume.c_str(), owner);
        case script::EntryPoint::ToRaid1:
            return TandoWizConvertTandoToRAID1(volume.c_str(), owner);
        }
        return 0;
    });
}

// --- reading a `controls` event ------------------------------------------------------------

// The control `id` of a dump; null when the dump has none.
template <typename Json> Json controlOf(const Json& dump, int id) {
    if (dump.is_object() && dump.contains("controls"))
        for (const Json& c : dump["controls"])
            if (c.value("id", -1) == id)
                return c;
    return Json();
}

template <typename Json> std::string textOf(const Json& dump, int id) {
    const Json c = controlOf(dump, id);
    return c.is_object() ? c.value("text", std::string("<no control>")) : "<no control>";
}

// The item data and texts of a dumped combo box.
template <typename Json> std::vector<std::uint32_t> comboData(const Json& combo) {
    std::vector<std::uint32_t> data;
    if (combo.is_object() && combo.contains("items"))
        for (const Json& item : combo["items"])
            data.push_back(item.value("data", 0u));
    return data;
}
template <typename Json> std::vector<std::string> comboTexts(const Json& combo) {
    std::vector<std::string> texts;
    if (combo.is_object() && combo.contains("items"))
        for (const Json& item : combo["items"])
            texts.push_back(item.value("text", std::string()));
    return texts;
}

// The data of the selected item of a dumped combo box; 0 when nothing is selected.
template <typename Json> std::uint32_t selectedData(const Json& combo) {
    const int selected = combo.value("selected", -1);
    const std::vector<std::uint32_t> data = comboData(combo);
    return selected >= 0 && static_cast<std::size_t>(selected) < data.size()
               ? data[static_cast<std::size_t>(selected)]
               : 0u;
}

} // namespace rw::test
