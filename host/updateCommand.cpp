#include "host/updateCommand.h"

#include "host/volumeList.h"
#include "host/wizardOutcome.h"
#include "records/VolumeRecord.h"

#include <array>
#include <csignal>
#include <ctime>

namespace rw::host {

namespace {

constexpr std::uint32_t kRecoveryLevel = 5;
constexpr std::uint32_t kOnRequest = 1;

volatile std::sig_atomic_t cancelAsked = 0;

void askCancel(int) {
    cancelAsked = 1;
}

// The signals that end a run from outside cancel the update instead, for as long as it is
// followed. No SA_RESTART: the wait between two reads ends at once.
class CancelSignals {
public:
    CancelSignals() {
        cancelAsked = 0;
        struct sigaction action {};
        action.sa_handler = askCancel;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &action, &previous_[i]);
        // A reader that goes away (`raidwiz update X | head -1`) does not end the follow half
        // way: what cannot be written is dropped and the copy is followed to its end.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previousPipe_);
    }
    ~CancelSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        ::sigaction(SIGPIPE, &previousPipe_, nullptr);
    }
    CancelSignals(const CancelSignals&) = delete;
    CancelSignals& operator=(const CancelSignals&) = delete;

    static bool asked() { return cancelAsked != 0; }

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> previous_{};
    struct sigaction previousPipe_ {};
};

// Waits one poll interval, or less when a signal comes.
void pause() {
    timespec wait{0, static_cast<long>(frontend::kUpdatePollMs) * 1000000L};
    ::nanosleep(&wait, nullptr);
}

int exitStatusOf(frontend::UpdateEnd end) {
    switch (end) {
    case frontend::UpdateEnd::Finished:
        return kCompleted;
    case frontend::UpdateEnd::Cancelled:
        return kCancelled;
    case frontend::UpdateEnd::Lost:
    case frontend::UpdateEnd::Failed:
        break;
    }
    return kFailed;
}

// Why the update of `volume` is not started, or empty when it may be.
std::string refusal(const std::string& name, const ListedVolume* volume) {
    if (volume == nullptr)
        return "there is no volume named '" + name + "'";
    Vexa vexa(false);
    const auto record = readVolume(vexa, volume->handle);
    if (!record)
        return "the volume '" + name + "' cannot be read";
    if (record->raidLevel() != kRecoveryLevel)
        return "'" + name +
               "' is not a recovery volume; only a recovery volume has a recovery "
               "drive to update";
    if (record->updatePolicy() != kOnRequest)
        return "the recovery drive of '" + name +
               "' is updated continuously; only a volume "
               "updated on request is updated by command";
    const frontend::UpdateStatus now = frontend::queryUpdate(volume->handle);
    if (now.answered && now.running)
        return "an update of '" + name + "' is already running";
    return {};
}

} // namespace

int runUpdateCommand(const UpdateCommand& command, std::ostream& out, std::ostream& err) {
    const frontend::ConsoleTexts texts;
    UpdateReport report(command.format, command.volume, texts, out, err);
    const std::vector<ListedVolume> volumes = listVolumes();
    const ListedVolume* volume = findListed(volumes, command.volume);
    if (const std::string why = refusal(command.volume, volume); !why.empty()) {
        report.refused(why);
        return kRefused;
    }
    if (command.check) {
        report.checked(volume->handle);
        return kCompleted;
    }

    // From here on a signal cancels the update rather than ending raidwiz.
    CancelSignals signals;
    const frontend::UpdateStatus started = frontend::startUpdate(volume->handle);
    if (!started.answered) {
        report.notStarted();
        return kFailed;
    }
    report.started(volume->handle);
    report.progress(started.perMille);
    for (;;) {
        bool cancelFailed = false;
        std::string cancelReason;
        if (CancelSignals::asked()) {
            cancelAsked = 0;
            const frontend::UpdateStatus cancel = frontend::cancelUpdate(volume->handle);
            if (cancel.answered) {
                report.ended(frontend::UpdateEnd::Cancelled);
                return kCancelled;
            }
            // Not cancelled: it may just have ended, which the next read tells; else the copy
            // goes on and is followed on (no copy is left running that nobody follows), and
            // another signal asks again.
            cancelFailed = true;
            cancelReason = cancel.reason;
        } else {
            pause();
        }
        const frontend::UpdateStatus status = frontend::queryUpdate(volume->handle);
        if (status.answered)
            report.progress(status.perMille);
        if (const auto end = frontend::updateEnd(status)) {
            report.ended(*end, status.reason);
            return exitStatusOf(*end);
        }
        if (cancelFailed)
            report.notCancelled(cancelReason);
    }
}

} // namespace rw::host
