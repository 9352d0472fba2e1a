/*
 * Starts, cancels and reports the update of a level 5 volume. No work runs while an update is
 * under way: starting one stores a start time and a duration in the volume's entry of the machine
 * document, and its state is worked out from the clock whenever it is asked for. A query reads the
 * snapshot it is given, while start and cancel edit the document through updateMachine. All three
 * answer by writing state and progress into the caller's record.
 */
#include "RecoveryUpdate.h"

#include "vexa/RecordLayout.h"

#include <chrono>

namespace vexa::detail {
namespace {

namespace ur = vexa::layout::updateRequest;
using vexa::layout::readU32;
using vexa::layout::writeU32;

std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

struct Job {
    bool present = false;
    std::uint64_t startedAtMs = 0;
    std::uint64_t durationMs = 0;
};

// The update recorded on the volume; a field that is not a pair of whole numbers is no update.
Job jobOf(const Json& volume) {
    Job job;
    const auto it = volume.find("update");
    if (it == volume.end() || !it->is_object())
        return job;
    const auto started = it->find("startedAtMs"), duration = it->find("durationMs");
    // Both numbers must be held as unsigned. start stores std::uint64_t values, which pass; a
    // number put into the document from a signed type would read as no update.
    if (started == it->end() || duration == it->end() || !started->is_number_unsigned() ||
        !duration->is_number_unsigned())
        return job;
    job.present = true;
    job.startedAtMs = started->get<std::uint64_t>();
    job.durationMs = duration->get<std::uint64_t>();
    return job;
}

struct Progress {
    std::uint32_t state = vexa::layout::kUpdateIdle;
    std::uint32_t perMille = 0;
};

// With a start at 1000, a duration of 4000 and now at 2000, done is 1000 and the result is running
// at 250 per mille. A clock set back before the start counts as nothing done. The finished test
// has to come before the division: it also catches a duration of 0, which would otherwise be
// divided by.
Progress progressOf(const Job& job, std::uint64_t now) {
    if (!job.present)
        return {};
    const std::uint64_t done = now > job.startedAtMs ? now - job.startedAtMs : 0;
    if (done >= job.durationMs)
        return {vexa::layout::kUpdateFinished, 1000};
    return {vexa::layout::kUpdateRunning, static_cast<std::uint32_t>(done * 1000 / job.durationMs)};
}

// From the document itself: during a change the machine's document is lent to the change.
std::uint64_t mbPerSecond(const Json& doc) {
    const auto system = doc.find("system");
    if (system != doc.end() && system->is_object()) {
        const auto rate = system->find("updateMbPerSecond");
        // A rate of 0 falls back to the default because start divides by the result.
        if (rate != system->end() && rate->is_number_unsigned() && rate->get<std::uint64_t>() > 0)
            return rate->get<std::uint64_t>();
    }
    return kDefaultUpdateMbPerSecond;
}

// Returns a volume exactly when error is 0, so callers test the pointer and pass error on. An
// unknown handle and a volume of another level give different errors.
const Volume* recoveryVolumeOf(const Machine& m, VexaHandle handle, _Error& error) {
    const Volume* v = m.volume(handle);
    error = v == nullptr ? kErrNoObject : v->raidLevel != 5 ? kErrRefused : 0;
    return error == 0 ? v : nullptr;
}

// The subtraction is defined only for a pointer into m.volumes, not for a copy of a volume. The
// index is then used on the document's "volumes" list, so both lists must keep the same order.
std::size_t indexOf(const Machine& m, const Volume* v) {
    return static_cast<std::size_t>(v - m.volumes.data());
}

// The volume's object in the machine's document, read only; none when the document is not at
// hand.
const Json* volumeDocument(const Machine& m, const Volume* v) {
    const Json& doc = m.doc;
    const auto volumes = doc.find("volumes");
    const std::size_t i = indexOf(m, v);
    if (volumes == doc.end() || !volumes->is_array() || i >= volumes->size())
        return nullptr;
    return &(*volumes)[i];
}

Progress progressOf(const Json* volume, std::uint64_t now) {
    return volume != nullptr ? progressOf(jobOf(*volume), now) : Progress{};
}

void report(std::uint8_t* bytes, const Progress& p) {
    writeU32(bytes, ur::state, p.state);
    writeU32(bytes, ur::progress, p.perMille);
}

_Error start(const Machine& m, Json& doc, VexaHandle handle) {
    _Error error = 0;
    const Volume* v = recoveryVolumeOf(m, handle, error);
    if (v == nullptr)
        return error;
    // Only a volume updated on request is updated by request, with both drives present.
    if (v->updatePolicy != 1 || v->master == kNone)
        return kErrRefused;
    const Array& a = m.arrays[v->array];
    if (a.members.size() != 2)
        return kErrRefused;
    for (std::size_t d : a.members)
        if (m.disks[d].state != vexa::layout::kStateNormal)
            return kErrRefused;
    Json& volume = doc["volumes"][indexOf(m, v)];
    // Only a running update blocks a new one; the entry of a finished update is overwritten below.
    if (progressOf(jobOf(volume), nowMs()).state == vexa::layout::kUpdateRunning)
        return kErrRefused;
    // Widened to 64 bits before the multiplication so that large sizes do not overflow. 1000 MB at
    // 50 MB per second gives 20000 ms.
    const std::uint64_t duration = static_cast<std::uint64_t>(v->sizeMb) * 1000 / mbPerSecond(doc);
    volume["update"] = Json{{"startedAtMs", nowMs()}, {"durationMs", duration}};
    return 0;
}

_Error cancel(const Machine& m, Json& doc, VexaHandle handle) {
    _Error error = 0;
    const Volume* v = recoveryVolumeOf(m, handle, error);
    if (v == nullptr)
        return error;
    Json& volume = doc["volumes"][indexOf(m, v)];
    // A finished update is refused like a missing one, and its entry stays, so later queries still
    // report it as finished.
    if (progressOf(jobOf(volume), nowMs()).state != vexa::layout::kUpdateRunning)
        return kErrRefused;
    volume.erase("update");
    return 0;
}

} // namespace

// The size field is checked before any other field is read. A call that fails leaves state and
// progress in the record as the caller set them.
_Error updateRecoveryDrive(SnapshotPtr& snapshot, VexaHandle handle, std::uint8_t* bytes) {
    if (bytes == nullptr || readU32(bytes, ur::size) != vexa::layout::kUpdateRequestSize)
        return kErrArgument;
    const std::uint32_t operation = readU32(bytes, ur::operation);
    _Error result = 0;
    switch (operation) {
    case vexa::layout::kUpdateQuery: {
        const Volume* v = recoveryVolumeOf(*snapshot->machine, handle, result);
        if (v == nullptr)
            return result;
        report(bytes, progressOf(volumeDocument(*snapshot->machine, v), nowMs()));
        return 0;
    }
    case vexa::layout::kUpdateStart:
        result = updateMachine(
            [&](const Machine& now, Json& doc, Edited&) { return start(now, doc, handle); },
            snapshot);
        break;
    case vexa::layout::kUpdateCancel:
        result = updateMachine(
            [&](const Machine& now, Json& doc, Edited&) { return cancel(now, doc, handle); },
            snapshot);
        break;
    default:
        return kErrArgument;
    }
    if (result == 0) {
        const Machine& m = *snapshot->machine;
        if (const Volume* v = m.volume(handle))
            report(bytes, progressOf(volumeDocument(m, v), nowMs()));
    }
    return result;
}

// Expects a record that is not null. When the size is wrong, only the size is described, since the
// other fields may not be there.
Json describeUpdateRequest(const std::uint8_t* bytes) {
    Json j = Json::object();
    j["size"] = readU32(bytes, ur::size);
    if (readU32(bytes, ur::size) != vexa::layout::kUpdateRequestSize)
        return j;
    j["operation"] = readU32(bytes, ur::operation);
    j["state"] = readU32(bytes, ur::state);
    j["progress"] = readU32(bytes, ur::progress);
    return j;
}

} // namespace vexa::detail
