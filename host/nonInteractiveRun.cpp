/*
 * Plays a prepared script through a wizard and turns the transcript into a WizardRun, from which a
 * refusal text can be made. The transcript goes to a string, one JSON object a line, and is read
 * only after the console has returned. The exit status comes from the OutcomeWatch around the
 * scripted front end, not from the transcript. Line numbers in step errors lead back to the
 * WizardSteps that were played, so stepsRefusal needs the same steps as the run.
 */
#include "host/nonInteractiveRun.h"

#include "frontends/script/Script.h"
#include "frontends/script/ScriptFrontEnd.h"
#include "frontends/script/Transcript.h"
#include "host/wizardOutcome.h"
#include "lib/TandoWiz.h"
#include "platform/ui/Styles.h"
#include "resources/resourceIds.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace rw::host {

namespace {

void readTranscript(const std::string& text, WizardRun& run) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // With exceptions off, a bad line gives a discarded value, which is no object: it marks
        // the transcript broken and reading goes on.
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object()) {
            run.transcriptBroken = true;
            continue;
        }
        const std::string event = e.value("event", "");
        if (event == "sheet") {
            run.shown = true;
        } else if (event == "message") {
            // Events are read in order, so run.shown is still false for a message that came before
            // the sheet.
            run.said.push_back(WizardMessage{e.value("caption", ""), e.value("text", ""),
                                             e.value("style", 0u), e.value("answer", ""),
                                             run.shown});
        } else if (event == "controls") {
            for (const auto& c : e.value("controls", nlohmann::json::array())) {
                if (c.value("kind", "") == "combo") {
                    std::vector<std::string> items;
                    for (const auto& item : c.value("items", nlohmann::json::array()))
                        items.push_back(item.value("text", ""));
                    // A later dump of the same combo box replaces the earlier items.
                    run.offered[c.value("id", 0)] = std::move(items);
                }
                if (e.value("class", "") == "OutroPage" &&
                    c.value("id", 0) == ids::control::completion::kText)
                    run.completion = c.value("text", "");
            }
        } else if (event == "error") {
            run.stepError = e.value("message", "");
            if (run.stepError.rfind("line ", 0) == 0)
                run.stepErrorLine = std::atoi(run.stepError.c_str() + 5);
        } else if (event == "ignored") {
            run.ignored.push_back(e.value("action", "") + " (" + e.value("reason", "") + ")");
        }
    }
}

} // namespace

WizardRun runWizardSteps(Console& console, const WizardAsk& ask, const WizardSteps& steps) {
    std::ostringstream text;
    script::Transcript transcript(text);
    script::ScriptFrontEnd frontEnd(script::Script(steps.script), transcript);
    // The console's own reading of how the wizard ended, as with a person at it.
    OutcomeWatch watch(frontEnd);
    TandoWizSetFrontEnd(&watch);
    console.run(ask.entry, ask.volume);
    // The watch is a local object, so the wizard library must let go of it before this function
    // returns.
    TandoWizSetFrontEnd(nullptr);

    WizardRun run;
    run.outcome = watch.exitStatus();
    readTranscript(text.str(), run);
    return run;
}

// Tries the most telling source first: a message box, then a step error, then an ignored action,
// then whether the sheet was shown at all.
std::string stepsRefusal(const WizardRun& run, const WizardSteps& steps) {
    // The page's message: the last box that was no question the steps answered with Yes.
    for (auto it = run.said.rbegin(); it != run.said.rend(); ++it) {
        // A question answered with Yes let the wizard go on, so it does not explain the refusal;
        // one answered otherwise does.
        if (ui::isYesNoQuestion(it->style) && it->answer == "yes")
            continue;
        return it->text;
    }
    if (!run.stepError.empty()) {
        const auto purpose = steps.purpose.find(run.stepErrorLine);
        const std::string what = purpose != steps.purpose.end() ? purpose->second : "a step";
        // Only drive selections have an entry here. For them the items of the last dump are named,
        // as in "the wizard does not offer Port 1 as the master drive; it offers: ...".
        if (const auto list = steps.listOfLine.find(run.stepErrorLine);
            list != steps.listOfLine.end()) {
            std::string offered;
            if (const auto items = run.offered.find(list->second); items != run.offered.end())
                for (const std::string& item : items->second)
                    offered += (offered.empty() ? "" : "; ") + item;
            return "the wizard does not offer " + what +
                   (offered.empty() ? "; it offers no drive" : "; it offers: " + offered);
        }
        const std::size_t colon = run.stepError.find(": ");
        return "the wizard did not take " + what + ": " +
               (colon == std::string::npos ? run.stepError : run.stepError.substr(colon + 2));
    }
    if (!run.ignored.empty())
        return "the wizard did not let " + run.ignored.front() + " be done";
    return run.shown ? "the wizard was closed before Finish" : "the wizard did not open";
}

} // namespace rw::host
