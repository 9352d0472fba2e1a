#include "simulated/VolumeSync.h"

#include "vexa/RecordLayout.h"

#include <chrono>

namespace vexa::detail {
namespace {

std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

// The rate the machine file asks for; 0: no synchronisation is modelled.
std::uint64_t syncRate(const Document& doc) {
    if (const Value* system = doc.root.find("system"))
        if (const Value* rate = system->find("syncMbPerSecond");
            rate && rate->kind == Value::Kind::Unsigned)
            return rate->unsignedNumber;
    return 0;
}

} // namespace

void beginSync(Document& doc, Value& volume, std::uint32_t sizeMb) {
    const std::uint64_t rate = syncRate(doc);
    if (rate == 0)
        return;
    const std::uint64_t duration = static_cast<std::uint64_t>(sizeMb) * 1000 / rate;
    doc.set(volume, "sync",
            doc.object({{"startedAtMs", Document::number(nowMs())},
                        {"durationMs", Document::number(duration)}}));
}

_Error queryVolumeSync(SnapshotPtr& snapshot, VexaHandle handle, Request& request) {
    if (!request.isUpdate() || request.update.operation != vexa::layout::kUpdateQuery)
        return kErrArgument;
    const Machine& m = *snapshot->machine;
    const Volume* v = m.volume(handle);
    if (v == nullptr)
        return kErrNoObject;
    Answers::UpdateProgress answer{vexa::layout::kSyncIdle, 0};
    // The sync recorded on the volume; a field that is not a pair of whole numbers is none.
    const Value* volumes = m.doc->root.find("volumes");
    const auto i = static_cast<std::size_t>(v - m.volumes.data());
    const Value* sync = volumes && volumes->isList() && i < volumes->size
                            ? volumes->items[i].find("sync")
                            : nullptr;
    const Value* started = sync && sync->isObject() ? sync->find("startedAtMs") : nullptr;
    const Value* duration = sync && sync->isObject() ? sync->find("durationMs") : nullptr;
    if (started && duration && started->kind == Value::Kind::Unsigned &&
        duration->kind == Value::Kind::Unsigned) {
        const std::uint64_t now = nowMs();
        const std::uint64_t done =
            now > started->unsignedNumber ? now - started->unsignedNumber : 0;
        if (done < duration->unsignedNumber)
            answer = {vexa::layout::kSyncRunning,
                      static_cast<std::uint32_t>(done * 1000 / duration->unsignedNumber)};
    }
    request.answers.update = answer;
    return 0;
}

} // namespace vexa::detail
