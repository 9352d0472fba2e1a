#include "simulated/RecoveryUpdate.h"

#include "vexa/RecordLayout.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace vexa::detail {
namespace {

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
Job jobOf(const Value& volume) {
    Job job;
    const Value* update = volume.find("update");
    if (!update || !update->isObject())
        return job;
    const Value* started = update->find("startedAtMs");
    const Value* duration = update->find("durationMs");
    if (!started || !duration || started->kind != Value::Kind::Unsigned ||
        duration->kind != Value::Kind::Unsigned)
        return job;
    job.present = true;
    job.startedAtMs = started->unsignedNumber;
    job.durationMs = duration->unsignedNumber;
    return job;
}

struct Progress {
    std::uint32_t state = vexa::layout::kUpdateIdle;
    std::uint32_t perMille = 0;
};

Progress progressOf(const Job& job, std::uint64_t now) {
    if (!job.present)
        return {};
    const std::uint64_t done = now > job.startedAtMs ? now - job.startedAtMs : 0;
    if (done >= job.durationMs)
        return {vexa::layout::kUpdateFinished, 1000};
    return {vexa::layout::kUpdateRunning, static_cast<std::uint32_t>(done * 1000 / job.durationMs)};
}

// From the document itself: during a change the machine's document is lent to the change.
std::uint64_t mbPerSecond(const Document& doc) {
    if (const Value* system = doc.root.find("system")) {
        const Value* rate = system->find("updateMbPerSecond");
        if (rate && rate->kind == Value::Kind::Unsigned && rate->unsignedNumber > 0)
            return rate->unsignedNumber;
    }
    return kDefaultUpdateMbPerSecond;
}

const Volume* recoveryVolumeOf(const Machine& m, VexaHandle handle, _Error& error) {
    const Volume* v = m.volume(handle);
    error = v == nullptr ? kErrNoObject : v->raidLevel != 5 ? kErrRefused : 0;
    return error == 0 ? v : nullptr;
}

std::size_t indexOf(const Machine& m, const Volume* v) {
    return static_cast<std::size_t>(v - m.volumes.data());
}

// The volume's object in the machine's document, read only; none when the document is not at
// hand.
const Value* volumeDocument(const Machine& m, const Volume* v) {
    const Value* volumes = m.doc->root.find("volumes");
    const std::size_t i = indexOf(m, v);
    if (!volumes || !volumes->isList() || i >= volumes->size)
        return nullptr;
    return &volumes->items[i];
}

// Why a running update of `v` can no longer end: a drive of its array that is not in a normal
// state (failed, missing); empty while nothing stops it.
std::string brokenBy(const Machine& m, const Volume* v) {
    if (v->array == kNone)
        return "the volume has no array";
    for (std::size_t d : m.arrays[v->array].members)
        if (m.disks[d].state != vexa::layout::kStateNormal)
            return "the drive " + m.disks[d].id + " of the volume is in state " +
                   std::to_string(m.disks[d].state) +
                   ", not normal: the copy to the recovery drive cannot end";
    return {};
}

// The update's progress; a copy that runs while a drive of the volume is not normal has
// failed (where it stood is kept), and `why` says why.
Progress progressOf(const Machine& m, const Volume* v, const Value* volume, std::uint64_t now,
                    std::string* why = nullptr) {
    Progress p = volume != nullptr ? progressOf(jobOf(*volume), now) : Progress{};
    if (p.state != vexa::layout::kUpdateRunning)
        return p;
    if (std::string broken = brokenBy(m, v); !broken.empty()) {
        p.state = vexa::layout::kUpdateFailed;
        if (why != nullptr)
            *why = std::move(broken);
    }
    return p;
}

void report(Answers& answers, const Progress& p) {
    answers.update = Answers::UpdateProgress{p.state, p.perMille};
}

// The object of volume `v` in the document lent to a change.
Value& volumeObject(const Machine& m, Document& doc, const Volume* v) {
    return doc.edit(doc.root, "volumes")->items[indexOf(m, v)];
}

_Error start(const Machine& m, Document& doc, VexaHandle handle) {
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
    Value& volume = volumeObject(m, doc, v);
    if (progressOf(jobOf(volume), nowMs()).state == vexa::layout::kUpdateRunning)
        return kErrRefused;
    const std::uint64_t duration = static_cast<std::uint64_t>(v->sizeMb) * 1000 / mbPerSecond(doc);
    doc.set(volume, "update",
            doc.object({{"startedAtMs", Document::number(nowMs())},
                        {"durationMs", Document::number(duration)}}));
    return 0;
}

_Error cancel(const Machine& m, Document& doc, VexaHandle handle) {
    _Error error = 0;
    const Volume* v = recoveryVolumeOf(m, handle, error);
    if (v == nullptr)
        return error;
    Value& volume = volumeObject(m, doc, v);
    if (progressOf(m, v, &volume, nowMs()).state != vexa::layout::kUpdateRunning)
        return kErrRefused;
    doc.erase(volume, "update");
    return 0;
}

} // namespace

std::string whyUpdateFailed(const Machine& m, VexaHandle handle) {
    const Volume* v = m.volume(handle);
    return v != nullptr && v->raidLevel == 5 ? brokenBy(m, v) : std::string();
}

_Error updateRecoveryDrive(SnapshotPtr& snapshot, VexaHandle handle, Request& request) {
    if (!request.isUpdate())
        return kErrArgument;
    const std::uint32_t operation = request.update.operation;
    _Error result = 0;
    switch (operation) {
    case vexa::layout::kUpdateQuery: {
        const Volume* v = recoveryVolumeOf(*snapshot->machine, handle, result);
        if (v == nullptr)
            return result;
        std::string why;
        report(request.answers, progressOf(*snapshot->machine, v,
                                           volumeDocument(*snapshot->machine, v), nowMs(), &why));
        if (!why.empty())
            std::fprintf(stderr, "vexa: %s\n", why.c_str());
        return 0;
    }
    // Start and cancel edit the volume only: no disk is listed as edited.
    case vexa::layout::kUpdateStart:
        result = updateMachine(
            [&](const Machine& now, Document& doc, Edited&) { return start(now, doc, handle); },
            snapshot);
        break;
    case vexa::layout::kUpdateCancel:
        result = updateMachine(
            [&](const Machine& now, Document& doc, Edited&) { return cancel(now, doc, handle); },
            snapshot);
        break;
    default:
        return kErrArgument;
    }
    if (result == 0) {
        const Machine& m = *snapshot->machine;
        if (const Volume* v = m.volume(handle))
            report(request.answers, progressOf(m, v, volumeDocument(m, v), nowMs()));
    }
    return result;
}

} // namespace vexa::detail
