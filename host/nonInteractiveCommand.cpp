/*
 * Runs one wizard command with no person at it and reports how it ended, as text or as a JSON
 * document. The drives asked for are matched against those the driver lists, the request becomes
 * steps that the wizard is driven through, and the machine is read before and after to tell what
 * came of it. With a check, the run happens inside a DryRun, which redirects the driver through
 * environment variables and later puts them back. The findings gather in one Report, whose write()
 * prints them and gives the exit status.
 */
#include "host/nonInteractiveCommand.h"

#include "frontends/session/ConsoleRules.h"
#include "frontends/session/ConsoleTexts.h"
#include "frontends/session/MachineSnapshot.h"

#include "host/nonInteractiveMachine.h"
#include "host/nonInteractiveRun.h"
#include "host/wizardOutcome.h"
#include "host/wizardRefusal.h"
#include "vexa/Backend.h"
#include "vexa/SimulatedMachine.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rw::host {

namespace {

using json = nlohmann::ordered_json;

const char* policyName(Policy p) {
    return p == Policy::Continuous ? "continuous" : "on-request";
}

// An environment variable set for the life of the object, put back afterwards.
class EnvironmentChange {
public:
    EnvironmentChange(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string before the change, since setenv may overwrite or move what getenv
        // points to. Without a previous value the destructor removes the variable instead of
        // leaving it empty.
        if (const char* was = std::getenv(name))
            previous_ = was;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentChange() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps over a later change.
    EnvironmentChange(const EnvironmentChange&) = delete;
    EnvironmentChange& operator=(const EnvironmentChange&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

// A dry run: the driver is told the same requests, but nothing of the machine changes. The
// simulated machine is a copy in a scratch folder; the linux backend only prints its plans.
// Either way the requests are journalled to a scratch journal, which tells what was sent.
class DryRun {
public:
    // On false, `error` holds the reason, and the destructor still undoes whatever was done by
    // then. dir_ is set only once mkdtemp has made the folder, so an empty dir_ means there is
    // nothing to delete.
    bool begin(std::string& error) {
        char pattern[] = "/tmp/raidwiz-check-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            error = "cannot make a folder for the dry run";
            return false;
        }
        dir_ = pattern;
        journal_.emplace("VEXA_JOURNAL", dir_ + "/journal.jsonl");
        if (vexa::backendKind() == vexa::BackendKind::Linux) {
            // Without VEXA_APPLY the linux backend only plans, even when the command line asked to
            // apply. No machine file is copied here.
            apply_.emplace("VEXA_APPLY", std::nullopt);
            return true;
        }
        std::error_code ec;
        // The copy is taken while VEXA_MACHINE still names the machine in use; only afterwards is
        // the variable turned to the copy.
        std::filesystem::copy_file(vexa::sim::machinePath(), dir_ + "/machine.json", ec);
        if (ec) {
            error = "cannot copy the machine file for the dry run: " + ec.message();
            return false;
        }
        machine_.emplace("VEXA_MACHINE", dir_ + "/machine.json");
        return true;
    }
    ~DryRun() {
        // The variables go back before the folder is deleted, so that none of them names a path
        // that is gone. The deletion reports through an error code, as a destructor must not
        // throw.
        machine_.reset();
        journal_.reset();
        apply_.reset();
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }

    // What the wizard sent that would change the machine (the queries left out).
    json sent() const {
        // Reads the journal in the scratch folder, so it has to be called while the DryRun lives.
        // A journal that was never written gives an empty array, and lines that are not JSON
        // objects are skipped.
        json lines = json::array();
        std::ifstream in(dir_ + "/journal.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            json e = json::parse(line, nullptr, false);
            if (!e.is_object())
                continue;
            const std::string action = e.value("action", "");
            if (action == "CheckName" || action == "QuerySize" || action == "QueryDriveNumber")
                continue;
            lines.push_back(std::move(e));
        }
        return lines;
    }

private:
    std::string dir_;
    std::optional<EnvironmentChange> machine_, journal_, apply_;
};

std::string joinedPorts(const VolumeFacts& v) {
    std::string text;
    for (const DriveFacts& d : v.members)
        text += (text.empty() ? "" : " and ") + d.port;
    return text.empty() ? "no drives" : text;
}

// Whether the recovery volume asked for with --if-absent is there: "exists", a refusal, or ""
// when there is no volume of that name.
std::string existing(const BatchCommand& c, const std::vector<VolumeFacts>& volumes,
                     const DriveFacts& master, const DriveFacts& recovery, bool& exists) {
    // An empty return has two meanings, told apart by `exists`: false for no such volume, true for
    // the same volume. Drives are compared by handle and by role, so a volume with master and
    // recovery the other way round is refused.
    exists = false;
    const auto v = findVolume(volumes, *c.ask.name);
    if (!v)
        return {};
    if (v->kind == "recovery" && v->master && v->recovery && v->master->handle == master.handle &&
        v->recovery->handle == recovery.handle) {
        exists = true;
        return {};
    }
    if (v->kind != "recovery")
        return "a volume named '" + v->name + "' exists, and it is not a recovery volume (" +
               joinedPorts(*v) + ")";
    return "a recovery volume named '" + v->name + "' exists with other drives (master " +
           (v->master ? v->master->port : "none") + ", recovery " +
           (v->recovery ? v->recovery->port : "none") + ")";
}

// The volume the command worked on, after it: the same handle, else the new name, else the
// old one; for create the volume that was not there before.
std::optional<VolumeFacts> volumeAfter(const BatchCommand& c,
                                       const std::optional<VolumeFacts>& before,
                                       const std::vector<VolumeFacts>& volumesBefore) {
    const std::vector<VolumeFacts> now = readVolumes();
    if (c.ask.entry == script::EntryPoint::Create) {
        if (c.ask.name)
            return findVolume(now, *c.ask.name);
        // Without a name asked for, the new volume is the first whose name was not in the list
        // read before the run.
        for (const VolumeFacts& v : now)
            if (!findVolume(volumesBefore, v.name))
                return v;
        return std::nullopt;
    }
    // The handle comes first because the wizard may have renamed the volume. The names serve when
    // the handle is no longer listed.
    if (before)
        for (const VolumeFacts& v : now)
            if (v.handle == before->handle)
                return v;
    if (c.ask.name)
        if (auto v = findVolume(now, *c.ask.name))
            return v;
    return findVolume(now, c.ask.volume);
}

// Holds the command by reference and the run by pointer, so both must live until write() is
// called. `run` stays null when the command ended before the wizard started.
struct Report {
    const BatchCommand& command;
    json asked;
    json drives = json::object();
    std::string outcome;
    int status = 0;
    std::string message;
    const WizardRun* run = nullptr;
    json sent = nullptr;
    json before = nullptr, after = nullptr;

    int write(std::ostream& out, std::ostream& err) const {
        if (command.json) {
            json j{{"command", script::commandName(command.ask.entry)}, {"asked", asked}};
            j["drives"] = drives;
            j["outcome"] = outcome;
            j["status"] = status;
            j["message"] = message;
            json said = json::array();
            if (run != nullptr)
                for (const WizardMessage& m : run->said)
                    said.push_back(
                        {{"caption", m.caption}, {"text", m.text}, {"answer", m.answer}});
            j["said"] = std::move(said);
            j["completion"] =
                run != nullptr && !run->completion.empty() ? json(run->completion) : json(nullptr);
            // null without a dry run, but an empty array for a dry run that sent nothing.
            j["sent"] = sent;
            j["before"] = before;
            j["volume"] = after;
            // With the replace handler, bytes that are not valid UTF-8 become the replacement
            // character; the default handler would throw.
            out << j.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
        }
        // A refusal or failure goes to `err` in words even when the JSON document has been written
        // to `out`. A success is worded only when there is no document.
        if (status == kRefused || status == kFailed)
            err << "raidwiz: " << message << "\n";
        else if (!command.json)
            out << message << "\n";
        return status;
    }
};

// Keeps the drives as they were typed; the drives they resolved to go under the report's "drives".
// What was not asked for has no key at all, and a name is "name" for create but "rename" for the
// other wizards.
json askedJson(const BatchCommand& c) {
    json j = json::object();
    if (c.ask.entry != script::EntryPoint::Create)
        j["volume"] = c.ask.volume;
    if (c.ask.name)
        j[c.ask.entry == script::EntryPoint::Create ? "name" : "rename"] = *c.ask.name;
    if (c.masterDrive)
        j["master"] = *c.masterDrive;
    if (c.recoveryDrive)
        j["recovery"] = *c.recoveryDrive;
    if (c.ask.policy)
        j["policy"] = policyName(*c.ask.policy);
    if (c.ask.swap)
        j["swap"] = true;
    if (c.ifAbsent)
        j["ifAbsent"] = true;
    if (c.check)
        j["check"] = true;
    return j;
}

} // namespace

int runBatchCommand(Console& console, const BatchCommand& command, std::ostream& out,
                    std::ostream& err) {
    // The fields are filled by position, so this list must follow the order in which Report
    // declares them.
    Report report{command, askedJson(command), json::object(), {}, 0, {}, nullptr, nullptr, nullptr,
                  nullptr};
    auto refuse = [&](const std::string& message) {
        report.outcome = "refused";
        report.status = kRefused;
        report.message = message;
        return report.write(out, err);
    };
    if (vexa::backendKind() == vexa::BackendKind::Simulated)
        if (const auto problem = vexa::sim::machineProblem()) {
            err << "raidwiz: " << *problem << "\n";
            // Here, and where the dry run cannot start or the steps break off, the command ends
            // with 1 and only a line on `err`: no JSON document is written.
            return 1;
        }

    const std::vector<DriveFacts> drives = readDrives();
    const std::vector<VolumeFacts> volumes = readVolumes();
    std::optional<VolumeFacts> before;
    if (command.ask.entry != script::EntryPoint::Create) {
        before = findVolume(volumes, command.ask.volume);
        report.before = volumeJson(before);
    }
    // The console's own refusal, as with a person at the wizard.
    if (command.ask.entry != script::EntryPoint::Create)
        if (const std::string why = commandLineRefusal(command.ask.entry, command.ask.volume);
            !why.empty())
            return refuse(why);

    // A copy, in which the drives are replaced by the port names found for them. `command` keeps
    // the user's own words for the report.
    WizardAsk ask = command.ask;
    std::optional<DriveFacts> master, recovery;
    std::string error;
    if (command.masterDrive) {
        master = resolveDrive(drives, *command.masterDrive, error);
        if (!master)
            return refuse(error + " (the master drive)");
        ask.master = master->port;
        report.drives["master"] = driveJson(*master);
    }
    if (command.recoveryDrive) {
        recovery = resolveDrive(drives, *command.recoveryDrive, error);
        if (!recovery)
            return refuse(error + " (the recovery drive)");
        ask.recovery = recovery->port;
        report.drives["recovery"] = driveJson(*recovery);
    }
    // --if-absent has to come with a name and both drives, as all three are dereferenced here.
    if (command.ifAbsent) {
        bool exists = false;
        const std::string why = existing(command, volumes, *master, *recovery, exists);
        if (!why.empty())
            return refuse(why);
        // The wizard is not started: before and after are the same volume, and `run` and `sent`
        // stay null.
        if (exists) {
            report.outcome = "exists";
            report.status = kCompleted;
            const auto v = findVolume(volumes, *command.ask.name);
            report.before = report.after = volumeJson(v);
            report.message = "The recovery volume " + v->name + " exists over " + v->master->port +
                             " and " + v->recovery->port + "; nothing was changed.";
            return report.write(out, err);
        }
    }

    const WizardSteps steps = wizardSteps(ask);
    std::optional<DryRun> dryRun;
    if (command.check) {
        dryRun.emplace();
        if (!dryRun->begin(error)) {
            err << "raidwiz: " << error << "\n";
            return 1;
        }
    }
    const frontend::MachineSnapshot snapshotBefore = frontend::readMachine();
    const WizardRun run = runWizardSteps(console, ask, steps);
    const frontend::MachineSnapshot snapshotAfter = frontend::readMachine();
    report.run = &run;
    if (run.transcriptBroken) {
        err << "raidwiz: the wizard's steps could not be followed\n";
        return 1;
    }
    // The volume and the journal are read while the dry run is in force. Resetting it turns
    // VEXA_MACHINE back to the real machine and deletes the scratch folder.
    const std::optional<VolumeFacts> after = volumeAfter(command, before, volumes);
    report.after = volumeJson(after);
    if (dryRun)
        report.sent = dryRun->sent();
    dryRun.reset();

    const bool linuxDryRun = command.check && vexa::backendKind() == vexa::BackendKind::Linux;
    // With the linux backend a dry run ends in the driver's refusal after the plan, saying that
    // it was a dry run; the plan is what was asked for. Any other error of the driver (md not
    // available, a plan refused) is the real run's failure.
    const json* lastSent = linuxDryRun && !report.sent.empty() ? &report.sent.back() : nullptr;
    // Empty except in a linux dry run whose last request carries an "error" or, failing that, a
    // "refusal".
    const std::string driverError =
        lastSent != nullptr ? lastSent->value("error", lastSent->value("refusal", "")) : "";
    // rfind from position 0 tests for the prefix. An entry with a plan and an error beginning "dry
    // run:" is the expected end; the same error without a plan is a failure.
    const bool dryRunEnd =
        lastSent != nullptr && lastSent->contains("plan") && driverError.rfind("dry run:", 0) == 0;
    if (run.outcome == kCompleted || (run.outcome == kFailed && dryRunEnd)) {
        report.outcome = command.check ? "checked" : "done";
        report.status = kCompleted;
        if (command.check) {
            std::ostringstream said;
            said << "The wizard went through to Finish; nothing was changed. It would send:";
            for (const auto& line : report.sent)
                said << "\n  " << line.dump(-1, ' ', false, json::error_handler_t::replace);
            report.message = said.str();
            // The linux backend has no scratch copy that could show the result, so the volume is
            // given as it was, null for create. The simulated machine shows the volume as changed
            // in the copy.
            report.after = linuxDryRun ? report.before : report.after;
        } else {
            // The console's words for what the wizard did, as its window says them.
            report.message = frontend::outcomeText(
                command.ask.entry, command.ask.volume, snapshotBefore, snapshotAfter,
                frontend::WizardEnd::Completed, {}, frontend::ConsoleTexts());
        }
        return report.write(out, err);
    }
    // Reached when the wizard did not complete. kFailed is passed on as it is, and every other
    // outcome is reported as a refusal.
    report.message = stepsRefusal(run, steps);
    if (run.outcome == kFailed && !driverError.empty() && !dryRunEnd)
        report.message += " (the driver: " + driverError + ")";
    if (run.outcome == kFailed) {
        report.outcome = "failed";
        report.status = kFailed;
        return report.write(out, err);
    }
    report.outcome = "refused";
    report.status = kRefused;
    return report.write(out, err);
}

} // namespace rw::host
