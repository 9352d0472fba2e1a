/*
 * Writes a wizard command as script lines, page by page in the order the wizard shows them. Beside
 * the text, a step's line number is kept with its purpose and, for a drive, its list, so that an
 * error naming a line can be explained. Options that were not given write no step.
 */
#include "host/nonInteractiveSteps.h"

#include "resources/resourceIds.h"

namespace rw::host {

namespace {

namespace control = ids::control;

class StepWriter {
public:
    // One call writes one script line; line_ counts from 1 and has to keep pace with the text.
    void add(const std::string& line, const std::string& purpose = {}) {
        steps_.script += line + "\n";
        ++line_;
        if (!purpose.empty())
            steps_.purpose[line_] = purpose;
    }
    void type(int id, const std::optional<std::string>& text) {
        if (text)
            add("type " + std::to_string(id) + " " + quotedText(*text), "the name");
    }
    void select(int id, const std::optional<std::string>& port, const std::string& role) {
        if (!port)
            return;
        add("dump");
        // The colon closes the port text: "Port 1:" does not begin a line for "Port 10:", as "Port
        // 1" would.
        add("select " + std::to_string(id) + " " + quotedText(*port + ":"), *port + " as " + role);
        // Must follow the add of the selection, when line_ is that line and not the dump's.
        steps_.listOfLine[line_] = id;
    }
    void policy(const std::optional<Policy>& policy) {
        if (policy)
            add("click " + std::to_string(*policy == Policy::Continuous
                                              ? control::updatePolicy::kContinuous
                                              : control::updatePolicy::kOnRequest),
                "the update policy");
    }
    void next(const std::string& page) { add("next", page); }
    // The completion page: what Finish will do is kept, then Finish sends the request.
    void finish() {
        add("dump");
        add("finish", "Finish");
    }
    WizardSteps take() { return std::move(steps_); }

private:
    WizardSteps steps_;
    int line_ = 0;
};

} // namespace

std::string quotedText(const std::string& text) {
    std::string q = "\"";
    // Quotes and backslashes get a backslash in front: a"b becomes "a\"b".
    for (const char c : text) {
        if (c == '"' || c == '\\')
            q += '\\';
        q += c;
    }
    return q + "\"";
}

WizardSteps wizardSteps(const WizardAsk& ask) {
    StepWriter w;
    w.next("the welcome page");
    switch (ask.entry) {
    case script::EntryPoint::Create:
    case script::EntryPoint::ToRecovery:
        w.type(control::nameAndMaster::kNameEdit, ask.name);
        w.select(control::nameAndMaster::kDriveList, ask.master, "the master drive");
        w.next("the name and master drive page");
        // A conversion to recovery with no recovery drive set writes no selection here and keeps
        // the page's proposal.
        w.select(control::recoveryDrive::kDriveList, ask.recovery, "the recovery drive");
        w.next("the recovery drive page");
        w.policy(ask.policy);
        w.next("the update policy page");
        break;
    case script::EntryPoint::Modify:
        w.type(control::modify::kNameEdit, ask.name);
        if (ask.swap)
            w.add("click " + std::to_string(control::modify::kSwap), "Swap");
        w.next("the name and drives page");
        w.policy(ask.policy);
        w.next("the update policy page");
        break;
    case script::EntryPoint::ToRaid1:
        w.type(control::toRaid1::kNameEdit, ask.name);
        w.next("the name and attributes page");
        break;
    }
    w.finish();
    return w.take();
}

} // namespace rw::host
