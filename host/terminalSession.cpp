// The full-screen terminal front end as the console runs it: the wizard in the terminal, the
// line "result: N" once the terminal is given back after a wizard command, and without a
// command the console's screen (its table of drives, arrays and volumes and the wizards on
// them). A run ended by SIGTERM or SIGHUP is cancelled and the process ends by that signal.
#include "frontends/session/ConsoleRules.h"
#include "frontends/session/ConsoleTable.h"
#include "frontends/session/CreateBlockers.h"
#include "frontends/session/VolumeUpdate.h"
#include "frontends/terminal/TerminalFrontEnd.h"
#include "host/frontEndTable.h"
#include "host/wizardOutcome.h"
#include "lib/TandoWiz.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>

namespace rw::host {

using frontend::VolumeInfo;
using frontend::WizardEnd;

namespace {

namespace ct = frontend::consoleText;
using frontend::kRaid1Level;
using frontend::kRecoveryLevel;

// What a line of the console's list does.
enum ActionKind : int { kRunWizard, kStartUpdate, kCancelUpdate, kShowSync };

// A menu text as a line of the list: without its '&' and its "...".
std::string plainLabel(const std::string& label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size() && label[i + 1] != '&')
            continue;
        out += label[i];
    }
    if (out.size() >= 3 && out.compare(out.size() - 3, 3, "...") == 0)
        out.erase(out.size() - 3);
    return out;
}

WizardEnd wizardEnd(int exitStatus) {
    switch (exitStatus) {
    case kCompleted:
        return WizardEnd::Completed;
    case kRefused:
        return WizardEnd::Refused;
    case kFailed:
        return WizardEnd::Failed;
    default:
        return WizardEnd::Cancelled;
    }
}

// The console's screen: the machine as the console's table, the wizards and the copies the
// console can start or follow, in the console's language; the rules are the console's own
// (frontends/session/ConsoleRules.h), the same as the Qt window's.
class ConsoleScreen final : public terminal::ConsoleModel {
public:
    ConsoleScreen(ConsoleCalls& console, ui::FrontEnd& frontEnd)
        : console_(console), frontEnd_(frontEnd) {
        const ui::Window* w = console.parentWindow();
        rightToLeft_ =
            texts_.rightToLeft() || (w != nullptr && (w->exStyle() & ui::WS_EX_LAYOUTRTL) != 0);
    }

    std::string title() const override { return texts_.text(ct::kTitle); }
    bool rightToLeft() const override { return rightToLeft_; }
    std::string quitLabel() const override { return plainLabel(texts_.text(ct::kQuit)); }
    // On a machine whose md arrays keep the create wizard closed, that is said at once.
    std::string openingNote() const override {
        return frontend::createBlockedNote(frontend::arraysBlockingCreate(), texts_);
    }

    void reload() override {
        machine_ = frontend::readMachine();
        frontend::MachineCopies copies = frontend::runningCopies(machine_);
        updating_ = std::move(copies.updating);
        synchronising_ = std::move(copies.synchronising);
        // An update that runs (started here or elsewhere) is followed.
        if (follow_.what == Follow::None)
            for (const VolumeInfo& v : machine_.volumes)
                if (const auto it = updating_.find(v.handle); it != updating_.end()) {
                    follow_ = Follow{Follow::Update, v.handle, v.name, it->second};
                    break;
                }
    }

    frontend::ConsoleTable table() const override {
        return frontend::consoleTable(machine_, texts_, updating_, synchronising_);
    }

    std::vector<terminal::ConsoleAction> actions() const override {
        std::vector<terminal::ConsoleAction> list;
        auto add = [&](int text, ActionKind kind, script::EntryPoint entry,
                       const std::string& volume) {
            std::string label = plainLabel(texts_.text(text));
            if (!volume.empty())
                label += ": " + volume;
            list.push_back(terminal::ConsoleAction{label, kind, static_cast<int>(entry), volume});
        };
        if (follow_.what == Follow::Update)
            add(ct::kCancelUpdate, kCancelUpdate, script::EntryPoint::Create, follow_.name);
        add(ct::kCreate, kRunWizard, script::EntryPoint::Create, "");
        for (const VolumeInfo& v : machine_.volumes) {
            // A volume whose drives are being synchronised (its first copy): its progress.
            if (synchronising_.contains(v.handle) &&
                !(follow_.what == Follow::Sync && follow_.volume == v.handle))
                add(ct::kShowSync, kShowSync, script::EntryPoint::Create, v.name);
            if (v.raidLevel == kRecoveryLevel) {
                add(ct::kModify, kRunWizard, script::EntryPoint::Modify, v.name);
                add(ct::kToRaid1, kRunWizard, script::EntryPoint::ToRaid1, v.name);
                if (frontend::updateAllowed(v, updating_.contains(v.handle),
                                            follow_.what == Follow::Update))
                    add(ct::kUpdate, kStartUpdate, script::EntryPoint::Create, v.name);
            } else if (v.raidLevel == kRaid1Level) {
                add(ct::kToRecovery, kRunWizard, script::EntryPoint::ToRecovery, v.name);
            }
        }
        return list;
    }

    std::string run(const terminal::ConsoleAction& action) override {
        switch (static_cast<ActionKind>(action.kind)) {
        case kRunWizard:
            return runWizard(static_cast<script::EntryPoint>(action.entry), action.volume);
        case kStartUpdate:
            return startUpdate(action.volume);
        case kCancelUpdate:
            return cancelUpdate();
        case kShowSync:
            return showSync(action.volume);
        }
        return std::string();
    }

    terminal::ConsoleProgress progress() const override {
        if (follow_.what == Follow::None)
            return {};
        const int label = follow_.what == Follow::Sync ? ct::kSyncRunning : ct::kUpdateRunning;
        return terminal::ConsoleProgress{true, texts_.format(label, {follow_.name}),
                                         follow_.perMille};
    }

    std::optional<std::string> poll() override {
        if (follow_.what == Follow::None)
            return std::nullopt;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPoll_ < std::chrono::milliseconds(frontend::kUpdatePollMs))
            return std::nullopt;
        lastPoll_ = now;
        if (follow_.what == Follow::Sync) {
            const frontend::SyncStatus sync = frontend::querySync(follow_.volume);
            const std::string name = follow_.name;
            if (!sync.answered)
                return endFollow(texts_.format(ct::kSyncLost, {name}));
            if (!sync.running)
                return endFollow(texts_.format(ct::kSyncDone, {name}));
            follow_.perMille = sync.perMille;
            return std::nullopt;
        }
        const frontend::UpdateStatus u = frontend::queryUpdate(follow_.volume);
        const std::string name = follow_.name;
        if (u.answered)
            follow_.perMille = u.perMille;
        const auto end = frontend::updateEnd(u);
        if (!end)
            return std::nullopt;
        switch (*end) {
        case frontend::UpdateEnd::Finished:
            return endFollow(texts_.format(ct::kUpdateDone, {name}));
        case frontend::UpdateEnd::Cancelled:
            return endFollow(texts_.format(ct::kUpdateCancelled, {name}));
        case frontend::UpdateEnd::Failed:
            return endFollow(texts_.format(ct::kUpdateFailed, {name}));
        case frontend::UpdateEnd::Lost:
            break;
        }
        return endFollow(texts_.format(ct::kUpdateLost, {name}));
    }

private:
    struct Follow {
        enum What { None, Update, Sync } what = None;
        std::uint32_t volume = 0;
        std::string name;
        int perMille = 0;
    };

    std::string endFollow(std::string status) {
        follow_ = Follow{};
        return status;
    }

    std::string runWizard(script::EntryPoint entry, const std::string& volume) {
        // The machine as it is now: a volume renamed or converted from elsewhere meanwhile is
        // refused as the command line refuses it, and the list is read again.
        reload();
        const auto refusal = frontend::volumeRefusal(entry, volume, machine_);
        if (refusal != frontend::VolumeRefusal::None)
            return frontend::refusalText(refusal, volume, texts_);
        // Create is offered whatever the machine holds and the wizard keeps its own rule and
        // refusal; when md arrays keep it closed, the status line names them afterwards instead
        // of repeating the refusal's text, which names only drives.
        const std::string blocked =
            entry == script::EntryPoint::Create
                ? frontend::createBlockedNote(frontend::arraysBlockingCreate(), texts_)
                : std::string();
        const frontend::MachineSnapshot before = machine_;
        OutcomeWatch watch(frontEnd_);
        TandoWizSetFrontEnd(&watch);
        console_.run(entry, volume);
        TandoWizSetFrontEnd(&frontEnd_);
        reload();
        const WizardEnd end = wizardEnd(watch.exitStatus());
        if (end == WizardEnd::Refused && !blocked.empty())
            return blocked;
        return frontend::outcomeText(entry, volume, before, machine_, end, watch.message(), texts_);
    }

    std::string startUpdate(const std::string& name) {
        reload();
        const VolumeInfo* v = machine_.volumeNamed(name);
        if (v == nullptr)
            return frontend::refusalText(frontend::VolumeRefusal::NoSuchVolume, name, texts_);
        if (!frontend::updateAllowed(*v, updating_.contains(v->handle),
                                     follow_.what == Follow::Update) ||
            !frontend::startUpdate(v->handle).answered)
            return texts_.format(ct::kUpdateNotStarted, {name});
        follow_ = Follow{Follow::Update, v->handle, name, 0};
        lastPoll_ = {};
        return std::string();
    }

    std::string showSync(const std::string& name) {
        reload();
        const VolumeInfo* v = machine_.volumeNamed(name);
        if (v == nullptr)
            return frontend::refusalText(frontend::VolumeRefusal::NoSuchVolume, name, texts_);
        const auto it = synchronising_.find(v->handle);
        if (it == synchronising_.end())
            return texts_.format(ct::kSyncDone, {name});
        follow_ = Follow{Follow::Sync, v->handle, name, it->second};
        lastPoll_ = {};
        return std::string();
    }

    std::string cancelUpdate() {
        if (follow_.what != Follow::Update)
            return std::string();
        const std::string name = follow_.name;
        if (frontend::cancelUpdate(follow_.volume).answered)
            return endFollow(texts_.format(ct::kUpdateCancelled, {name}));
        // Not cancelled: it may just have finished, which the poll tells; else it goes on.
        lastPoll_ = {};
        if (std::optional<std::string> ended = poll())
            return *ended;
        return texts_.format(ct::kUpdateNotCancelled, {name});
    }

    ConsoleCalls& console_;
    ui::FrontEnd& frontEnd_;
    frontend::ConsoleTexts texts_;
    bool rightToLeft_ = false;
    frontend::MachineSnapshot machine_;
    frontend::RunningCopies updating_;
    frontend::RunningCopies synchronising_;
    Follow follow_;
    std::chrono::steady_clock::time_point lastPoll_{};
};

// Makes English the language of this process and what it starts: LC_MESSAGES names none, and
// an LC_ALL (which would win over it) becomes the character type alone, so the screen keeps
// the character set the user chose.
void speakEnglish() {
    if (const char* all = std::getenv("LC_ALL"); all != nullptr && *all != '\0') {
        ::setenv("LC_CTYPE", all, 1);
        ::unsetenv("LC_ALL");
    }
    ::setenv("LC_MESSAGES", "C", 1);
}

class TerminalSession final : public UiSession {
public:
    // The order matters: raise() with the default action ends the process at once, so no later
    // destructor or stream flush would run. The terminal must be given back and std::cout flushed
    // before it, and SIG_DFL restored so that the parent sees a death by that signal.
    ~TerminalSession() override {
        frontEnd_.closeScreen();
        if (const int sig = frontEnd_.terminatedBy(); sig != 0) {
            std::cout.flush();
            std::signal(sig, SIG_DFL);
            std::raise(sig);
        }
    }

    ui::FrontEnd& frontEnd() override { return frontEnd_; }
    void entryReturned(script::EntryPoint, int value) override {
        if (inConsole_)
            return; // the console's screen shows it
        frontEnd_.closeScreen();
        std::cout << "result: " << value << std::endl;
    }
    std::optional<int> runConsoleWindow(ConsoleCalls& console) override {
        ConsoleScreen screen(console, frontEnd_);
        inConsole_ = true;
        frontEnd_.runConsole(screen);
        inConsole_ = false;
        frontEnd_.closeScreen();
        return 0;
    }

private:
    terminal::TerminalFrontEnd frontEnd_;
    bool inConsole_ = false;
};

} // namespace

UiOpening openTerminalSession(const UiRequest&) {
    UiOpening opening;
    if (const std::string why = terminal::Screen::unusableBecause(); !why.empty()) {
        opening.error = why;
        opening.exitStatus = 2;
        return opening;
    }
    // The user's language in letters the terminal's character set lacks (Hebrew under an
    // ISO-8859-1 or ASCII locale) would be all '?': the run speaks English instead, before the
    // front end, the console and the wizards choose their language.
    const terminal::PlatformTexts& texts = terminal::platformTexts();
    if (!terminal::Screen::canShow(texts.wizardHelp + texts.consoleHelp + texts.next))
        speakEnglish();
    opening.session = std::make_unique<TerminalSession>();
    return opening;
}

} // namespace rw::host
