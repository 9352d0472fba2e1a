/*
 * Sends the driver one request per call about a volume's copy and turns the reply into a plain
 * status. Starting, following and cancelling an update share ask() and differ only in the
 * operation code, while querySync() sends its own action. Nothing is kept between calls, so a
 * caller polls and passes each status to updateEnd().
 */
#include "frontends/session/VolumeUpdate.h"

#include "vexa/Requests.h"
#include "vexa/Vexa.h"

namespace rw::frontend {

namespace {

UpdateStatus ask(std::uint32_t volume, std::uint32_t operation) {
    UpdateStatus status;
    Vexa vexa(false);
    UpdateRequest request(operation);
    if (vexa.applyAction(volume, UpdateRecoveryDrive, request.data()) != 0) {
        // The flags stay false and the progress 0, which updateEnd() reads as Lost.
        status.reason = vexa.failureReason();
        return status;
    }
    status.answered = true;
    status.running = request.state() == vexa::layout::kUpdateRunning;
    status.finished = request.state() == vexa::layout::kUpdateFinished;
    status.failed = request.state() == vexa::layout::kUpdateFailed;
    if (status.failed)
        status.reason = vexa.failureReason();
    // Progress is capped at 1000, so a reply of 1004 is reported as 1000.
    status.perMille = static_cast<int>(request.progress() > 1000 ? 1000 : request.progress());
    return status;
}

} // namespace

UpdateStatus queryUpdate(std::uint32_t volume) {
    return ask(volume, vexa::layout::kUpdateQuery);
}

UpdateStatus startUpdate(std::uint32_t volume) {
    return ask(volume, vexa::layout::kUpdateStart);
}

UpdateStatus cancelUpdate(std::uint32_t volume) {
    return ask(volume, vexa::layout::kUpdateCancel);
}

SyncStatus querySync(std::uint32_t volume) {
    SyncStatus status;
    Vexa vexa(false);
    UpdateRequest request(vexa::layout::kUpdateQuery);
    if (vexa.applyAction(volume, QueryVolumeSync, request.data()) != 0)
        return status;
    status.answered = true;
    status.running = request.state() == vexa::layout::kSyncRunning;
    status.perMille = static_cast<int>(request.progress() > 1000 ? 1000 : request.progress());
    return status;
}

// The order matters: an unanswered status has no flag set and would pass for Cancelled if it
// weren't tested first.
std::optional<UpdateEnd> updateEnd(const UpdateStatus& status) {
    if (!status.answered)
        return UpdateEnd::Lost;
    if (status.finished)
        return UpdateEnd::Finished;
    if (status.failed)
        return UpdateEnd::Failed;
    if (!status.running)
        return UpdateEnd::Cancelled; // stopped elsewhere
    return std::nullopt;
}

} // namespace rw::frontend
