/*
 * Checks driver actions against the simulated machine and writes the resulting changes into its
 * document. runAction passes the call to carryOut, which lets the machine's fault switches answer
 * first and then dispatches on the action code. Queries answer from the snapshot, while changes
 * run as callbacks of updateMachine, which hands them a machine together with its document. In the
 * callbacks here, every refusal comes before the first edit. Positions in the machine's vectors
 * are used as positions in the document's lists, so both have to keep the same order.
 */
#include "simulated/Actions.h"

#include "shared/Journal.h"
#include "simulated/RecoveryUpdate.h"
#include "simulated/VolumeSync.h"
#include "vexa/RecordLayout.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace vexa::detail {
namespace {

// `except` is compared by address, so it must point into m.volumes; with nullptr every volume
// counts.
bool nameTaken(const Machine& m, const std::string& name, const Volume* except) {
    return std::any_of(m.volumes.begin(), m.volumes.end(),
                       [&](const Volume& v) { return &v != except && v.name == name; });
}

bool acceptableName(const Machine& m, const std::string& name, const Volume* except) {
    return nameFollowsRules(name) && !nameTaken(m, name, except);
}

// Pointer arithmetic gives the position, so `v` must come from this very `m` and not from a copy
// or another snapshot.
std::size_t indexOf(const Machine& m, const Volume* v) {
    return static_cast<std::size_t>(v - m.volumes.data());
}
std::size_t indexOf(const Machine& m, const Disk* d) {
    return static_cast<std::size_t>(d - m.disks.data());
}

// The set drops repeats: handles 7, 7 leave one element against a size of two.
bool distinct(const std::vector<VexaHandle>& hs) {
    std::unordered_set<VexaHandle> seen(hs.begin(), hs.end());
    return seen.size() == hs.size();
}

// Two handles no object has: above the highest in use, or the lowest free ones.
std::pair<VexaHandle, VexaHandle> freshHandles(const Machine& m) {
    // freshHandle vouches for `a` alone, so its neighbour is looked up as well. The bound keeps a
    // + 1 from wrapping to 0, the null handle.
    const VexaHandle a = m.freshHandle();
    if (a < 0xFFFFFFFFu && !m.byHandle.contains(a + 1))
        return {a, a + 1};
    // No free neighbour above: search upwards from the first handle. `a` is not in byHandle yet,
    // so it has to be skipped by name.
    VexaHandle b = kFirstHandle;
    while (b == a || m.byHandle.contains(b))
        ++b;
    return {a, b};
}

// The number n of an id that reads `prefix` + n (n written without leading zeros), or none.
std::optional<std::size_t> idNumber(std::string_view id, std::string_view prefix) {
    // At most 18 digits are read, which a 64-bit size_t holds, so the sum below cannot overflow.
    if (!id.starts_with(prefix) || id.size() == prefix.size() || id.size() > prefix.size() + 18)
        return std::nullopt;
    const std::string_view digits = id.substr(prefix.size());
    // With prefix "a", "a0" gives 0 but "a07" gives none: freshId would write "a7", which is a
    // different id.
    if (digits.size() > 1 && digits.front() == '0')
        return std::nullopt;
    std::size_t n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
}

// The first id `prefix` + n, from n = the number of arrays and volumes on, that no object has.
std::string freshId(const Machine& m, const std::string& prefix) {
    // Numbers taken under this prefix by an object of any kind, since a port or disk may carry an
    // id of the same form.
    std::unordered_set<std::size_t> taken;
    auto note = [&](const std::string& id) {
        if (const auto n = idNumber(id, prefix))
            taken.insert(*n);
    };
    for (const auto& p : m.ports)
        note(p.id);
    for (const auto& d : m.disks)
        note(d.id);
    for (const auto& a : m.arrays)
        note(a.id);
    for (const auto& v : m.volumes)
        note(v.id);
    // With one array and two volumes the search starts at 3; if "a3" is taken, prefix "a" gives
    // "a4".
    std::size_t n = m.arrays.size() + m.volumes.size();
    while (taken.contains(n))
        ++n;
    return prefix + std::to_string(n);
}

// Takes the lowest free number: next to "Array_0000" and "Array_0002" the new array becomes
// "Array_0001". The padding is a minimum width, so numbers above 9999 simply get longer.
std::string freshArrayName(const Machine& m) {
    std::unordered_set<std::string> names;
    for (const auto& a : m.arrays)
        names.insert(a.name);
    for (unsigned n = 0;; ++n) {
        char text[32];
        std::snprintf(text, sizeof text, "Array_%04u", n);
        if (!names.contains(text))
            return text;
    }
}

bool validPolicy(std::uint32_t p) {
    return p == 1 || p == 2;
}

// The two members of a recovery volume, when the table names exactly two distinct disks.
struct Pair {
    // In the order of the member table; neither is null in a Pair that twoDisks returns.
    const Disk* a = nullptr;
    const Disk* b = nullptr;
};
std::optional<Pair> twoDisks(const Machine& m, const std::vector<VexaHandle>& hs) {
    if (hs.size() != 2 || !distinct(hs))
        return std::nullopt;
    Pair p{m.disk(hs[0]), m.disk(hs[1])};
    if (!p.a || !p.b)
        return std::nullopt;
    return p;
}

// Size query: the smaller capacity of two distinct readable disks.
_Error querySize(const Machine& m, const VolumeFields& r, Answers& answers) {
    // Capacities of 500 and 300 answer 300, the same upper bound that create puts on a new volume.
    const auto pair = twoDisks(m, r.members());
    if (!pair || pair->a->readFails || pair->b->readFails)
        return kErrRefused;
    answers.volumeSizeMb = std::min(pair->a->capacityMb, pair->b->capacityMb);
    return 0;
}

// Makes a recovery volume, which this machine marks with raidLevel 5, and the array that holds it.
// Both disks must be in the normal state and in no array, and the one that is not the master must
// not be the system disk, because its content is given up.
_Error create(const Machine& m, Document& doc, Edited& edited, const VolumeFields& r) {
    if (r.raidLevel != 5 || !acceptableName(m, r.volumeName, nullptr) ||
        !validPolicy(r.updatePolicy))
        return kErrRefused;
    const auto pair = twoDisks(m, r.members());
    if (!pair)
        return kErrRefused;
    for (const Disk* d : {pair->a, pair->b})
        if (d->state != vexa::layout::kStateNormal || d->array != kNone)
            return kErrRefused;
    // A masterHandle that names no disk gives null, which matches neither member, so `master` is a
    // valid disk from here on.
    const Disk* master = m.disk(r.masterHandle);
    if (master != pair->a && master != pair->b)
        return kErrRefused;
    const Disk* recovery = master == pair->a ? pair->b : pair->a;
    if (recovery->system)
        return kErrRefused;
    // Either no disk's data is kept (0) or the master's; the recovery drive cannot be named here.
    // The value decides below whether the master's partitions go too.
    if (r.objectHandle != 0 && r.objectHandle != master->handle)
        return kErrRefused;
    if (m.system.sameEncryptionRequired && master->encrypted != recovery->encrypted)
        return kErrRefused;
    if (m.volumes.size() >= m.system.maxVolumes)
        return kErrRefused;
    // Size 0 asks for all the room: with disks of 500 and 300, a request of 0 makes 300 and one of
    // 301 is refused.
    const std::uint32_t room = std::min(master->capacityMb, recovery->capacityMb);
    if (r.volumeSizeMb > room)
        return kErrRefused;
    const std::uint32_t size = r.volumeSizeMb == 0 ? room : r.volumeSizeMb;

    // All names, ids and handles are drawn from `m`, which does not see the edits below. That is
    // why the two handles come as a pair, and why the ids differ by prefix: both searches start
    // from the same number.
    const auto [arrayHandle, volumeHandle] = freshHandles(m);
    const std::string arrayId = freshId(m, "a");
    const Value array =
        doc.object({{"id", doc.text(arrayId)},
                    {"handle", Document::number(arrayHandle)},
                    {"name", doc.text(freshArrayName(m))},
                    {"state", Document::number(1)},
                    {"members", doc.list({doc.text(master->id), doc.text(recovery->id)})}});
    const Value volume = doc.object({{"id", doc.text(freshId(m, "v"))},
                                     {"handle", Document::number(volumeHandle)},
                                     {"name", doc.text(r.volumeName)},
                                     {"array", doc.text(arrayId)},
                                     {"raidLevel", Document::number(5)},
                                     {"state", Document::number(1)},
                                     {"sizeMb", Document::number(size)},
                                     {"updatePolicy", Document::number(r.updatePolicy)},
                                     {"master", doc.text(master->id)}});
    // edit gives null for a key that is not there, so missing lists are made before they are
    // dereferenced.
    Value& root = doc.root;
    for (const char* key : {"arrays", "volumes"})
        if (!root.find(key))
            doc.set(root, key, doc.list({}));
    doc.push(*doc.edit(root, "arrays"), array);
    doc.push(*doc.edit(root, "volumes"), volume);
    // The master drive's first copy to the recovery drive.
    Value& volumes = *doc.edit(root, "volumes");
    // push stored a copy, so the sync has to start on the list's last item; editing `volume` would
    // change nothing in the document.
    beginSync(doc, volumes.items[volumes.size - 1], size);
    // The recovery drive is overwritten; the master keeps its data only when the request
    // names it as the drive whose data the volume keeps.
    Value& disks = *doc.edit(root, "disks");
    // Each disk whose object changes is also noted in `edited`, since updateMachine is told of
    // disk edits only that way.
    doc.set(disks.items[indexOf(m, recovery)], "partitions", doc.list({}));
    edited.disks.push_back(indexOf(m, recovery));
    if (r.objectHandle == 0) {
        doc.set(disks.items[indexOf(m, master)], "partitions", doc.list({}));
        edited.disks.push_back(indexOf(m, master));
    }
    return 0;
}

// The volume a ModifyVolume works on: `objectHandle`, which a non-null handle argument must
// repeat.
const Volume* modifiedVolume(const Machine& m, VexaHandle handle, const VolumeFields& r) {
    // A handle of 0 leaves the choice to objectHandle alone. A mismatch gives null, which rename
    // and convert answer with kErrNoObject.
    if (handle != 0 && handle != r.objectHandle)
        return nullptr;
    return m.volume(r.objectHandle);
}

// The object of volume `v` in the document.
Value& volumeObject(const Machine& m, Document& doc, const Volume& v) {
    return doc.edit(doc.root, "volumes")->items[indexOf(m, &v)];
}

_Error rename(const Machine& m, Document& doc, VexaHandle handle, const VolumeFields& r) {
    const Volume* v = modifiedVolume(m, handle, r);
    if (!v)
        return kErrNoObject;
    // Passing `v` as the exception lets a volume be renamed to the name it already has.
    if (r.checkFlags != 0 || !acceptableName(m, r.volumeName, v))
        return kErrRefused;
    doc.set(volumeObject(m, doc, *v), "name", doc.text(r.volumeName));
    return 0;
}

_Error toRecovery(const Machine& m, Document& doc, const Volume& v, const VolumeFields& r) {
    if (v.raidLevel != 1 || !validPolicy(r.updatePolicy))
        return kErrRefused;
    const auto members = r.members();
    const auto pair = twoDisks(m, members);
    const Array& array = m.arrays[v.array];
    // An array of two members and two distinct disks that both belong to it: the table then names
    // exactly the array's members, in either order.
    if (!pair || array.members.size() != 2 || pair->a->array != v.array ||
        pair->b->array != v.array)
        return kErrRefused;
    const Disk* master = m.disk(r.masterHandle);
    if (master != pair->a && master != pair->b)
        return kErrRefused;
    Value& vol = volumeObject(m, doc, v);
    doc.set(vol, "raidLevel", Document::number(5));
    doc.set(vol, "updatePolicy", Document::number(r.updatePolicy));
    doc.set(vol, "master", doc.text(master->id));
    // The name is optional here: an empty, malformed or taken one leaves the old name in place and
    // the conversion goes on, whereas rename refuses it.
    if (acceptableName(m, r.volumeName, &v))
        doc.set(vol, "name", doc.text(r.volumeName));
    beginSync(doc, vol, v.sizeMb);
    return 0;
}

_Error toRaid1(const Machine& m, Document& doc, const Volume& v, const VolumeFields& r) {
    if (v.raidLevel != 5)
        return kErrRefused;
    // The table may be empty or name only some of the members; just a handle that is no disk of
    // this array is refused.
    for (VexaHandle h : r.members()) {
        const Disk* d = m.disk(h);
        if (!d || d->array != v.array)
            return kErrRefused;
    }
    Value& vol = volumeObject(m, doc, v);
    doc.set(vol, "raidLevel", Document::number(1));
    doc.set(vol, "updatePolicy", Document::number(r.updatePolicy));
    // Only a recovery volume has a master, so the member goes with the level.
    doc.erase(vol, "master");
    beginSync(doc, vol, v.sizeMb);
    return 0;
}

_Error convert(const Machine& m, Document& doc, VexaHandle handle, const VolumeFields& r) {
    const Volume* v = modifiedVolume(m, handle, r);
    if (!v)
        return kErrNoObject;
    if (r.checkFlags != 0)
        return kErrRefused;
    // The requested level picks the direction, and each direction checks that the volume is at the
    // other level, so converting to the present level is refused.
    if (r.raidLevel == 5)
        return toRecovery(m, doc, *v, r);
    if (r.raidLevel == 1)
        return toRaid1(m, doc, *v, r);
    return kErrRefused;
}

const Volume* recoveryVolume(const Machine& m, VexaHandle handle) {
    const Volume* v = m.volume(handle);
    return v && v->raidLevel == 5 ? v : nullptr;
}

_Error swap(const Machine& m, Document& doc, VexaHandle handle) {
    const Volume* v = recoveryVolume(m, handle);
    // recoveryVolume gives null in two cases; the second lookup tells a volume of another level
    // (refused) from no volume at all.
    if (!v)
        return m.volume(handle) ? kErrRefused : kErrNoObject;
    const Array& a = m.arrays[v->array];
    if (a.members.size() != 2 || v->master == kNone)
        return kErrRefused;
    for (std::size_t d : a.members)
        if (m.disks[d].state != vexa::layout::kStateNormal)
            return kErrRefused;
    // Members and master are positions in m.disks: with members 3 and 5 and master 3, disk 5
    // becomes the master. The recovery drive is not stored; it is whichever member is not the
    // master.
    const std::size_t other = a.members[0] == v->master ? a.members[1] : a.members[0];
    doc.set(volumeObject(m, doc, *v), "master", doc.text(m.disks[other].id));
    return 0;
}

_Error switchPolicy(const Machine& m, Document& doc, VexaHandle handle) {
    const Volume* v = recoveryVolume(m, handle);
    if (!v)
        return m.volume(handle) ? kErrRefused : kErrNoObject;
    // Policy 1 becomes 2, and 2 or any other value becomes 1.
    doc.set(volumeObject(m, doc, *v), "updatePolicy",
            Document::number(v->updatePolicy == 1 ? 2 : 1));
    return 0;
}

// A change that edits only the arrays and the volumes.
_Error change(SnapshotPtr& snapshot, const std::function<_Error(const Machine&, Document&)>& edit) {
    return updateMachine(
        [&edit](const Machine& now, Document& doc, Edited&) { return edit(now, doc); }, snapshot);
}

_Error carryOut(SnapshotPtr& snapshot, VexaHandle handle, Request& request) {
    const Machine& m = *snapshot->machine;
    // A fault switch answers before handle and record are looked at, so the action fails with the
    // configured error and the machine stays unchanged.
    if (auto it = m.faults.actionFails.find(actionName(request.action));
        it != m.faults.actionFails.end())
        return it->second;
    const VolumeFields& r = request.volume; // the fields of a VolumeRequest
    switch (request.code) {
    case QueryDriveNumber: {
        const Disk* d = m.disk(handle);
        // The handle is judged before the record: an unknown disk answers kErrNoObject even when
        // the record has the wrong size.
        if (!d)
            return kErrNoObject;
        if (!request.isDriveNumber())
            return kErrArgument;
        request.answers.driveNumber = d->driveNumber;
        return 0;
    }
    case CreateVolume:
        if (!request.isVolume() || handle != 0)
            return kErrArgument;
        // The name check and the size query share CreateVolume's code and differ by `action`. They
        // return before the checkFlags test, which is meant for real creations, and never reach
        // updateMachine.
        if (request.action == Action::CheckName)
            return acceptableName(m, r.volumeName, nullptr) ? 0 : kErrRefused;
        if (request.action == Action::QuerySize)
            return querySize(m, r, request.answers);
        if (r.checkFlags != 0)
            return kErrArgument;
        // The callback works on `now`, not on `m`: its pointers and positions must belong to the
        // machine that goes with `doc`.
        return updateMachine([&](const Machine& now, Document& doc,
                                 Edited& edited) { return create(now, doc, edited, r); },
                             snapshot);
    case ModifyVolume:
        if (!request.isVolume())
            return kErrArgument;
        if (request.action == Action::Rename)
            return change(snapshot, [&](const Machine& now, Document& doc) {
                return rename(now, doc, handle, r);
            });
        return change(snapshot, [&](const Machine& now, Document& doc) {
            return convert(now, doc, handle, r);
        });
    case SwapMasterAndRecovery:
        return change(snapshot,
                      [&](const Machine& now, Document& doc) { return swap(now, doc, handle); });
    case SwitchUpdatePolicy:
        return change(snapshot, [&](const Machine& now, Document& doc) {
            return switchPolicy(now, doc, handle);
        });
    case UpdateRecoveryDrive:
        return updateRecoveryDrive(snapshot, handle, request);
    case QueryVolumeSync:
        return queryVolumeSync(snapshot, handle, request);
    default:
        return kErrArgument;
    }
}

} // namespace

bool nameFollowsRules(std::string_view name) {
    // The empty test comes first because front and back need at least one character.
    if (name.empty() || name.size() > 16 || name.front() == ' ' || name.back() == ' ')
        return false;
    // Spelled-out ranges keep the answer independent of the locale and turn away every byte
    // outside ASCII.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == ' ';
    });
}

_Error runAction(SnapshotPtr& snapshot, VexaHandle handle, Request& request) {
    // Stands when the snapshot holds no machine; such a call still gets its journal line.
    _Error result = kErrMachine;
    if (snapshot->machine)
        result = carryOut(snapshot, handle, request);
    Json line = journalLine(handle, request);
    finishJournal(line, result, request);
    return result;
}

} // namespace vexa::detail
