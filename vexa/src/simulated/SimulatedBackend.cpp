// The simulated machine behind class Vexa: lists, records and actions over the machine file
// (docs/machine.md), from the snapshot this backend takes on its first call that needs it.
#include "shared/Backend.h"
#include "simulated/Actions.h"
#include "simulated/MachineStore.h"
#include "simulated/RecordWriter.h"
#include "simulated/RecoveryUpdate.h"
#include "vexa/RecordLayout.h"

#include <algorithm>

namespace vexa::detail {

namespace {

bool selected(const Disk& d, std::int32_t stateMask, std::int32_t usageMask) {
    if (stateMask != -1 && (d.state & static_cast<std::uint32_t>(stateMask)) == 0)
        return false;
    const std::uint32_t usage = d.array == kNone ? 8u : 1u;
    return usageMask == -1 || (usage & static_cast<std::uint32_t>(usageMask)) != 0;
}

// The objects of a handle list, in the machine's order; false for a kind or parent that
// names no list.
bool listObjects(const Machine& m, ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                 std::int32_t usageMask, std::vector<VexaHandle>* out, std::uint32_t& count) {
    count = 0;
    auto take = [&](VexaHandle h) {
        ++count;
        if (out)
            out->push_back(h);
    };
    switch (kind) {
    case ObjectKind::Disk:
        if (parent != 0)
            return false;
        for (const auto& d : m.disks)
            if (d.state != vexa::layout::kStateMissing && selected(d, stateMask, usageMask))
                take(d.handle);
        return true;
    case ObjectKind::MemberDisk:
    case ObjectKind::ArrayMember: {
        const Array* a = m.array(parent);
        if (!a)
            return false;
        for (std::size_t i : a->members) {
            const auto& d = m.disks[i];
            if (kind == ObjectKind::MemberDisk && d.state == vexa::layout::kStateMissing)
                continue;
            if (selected(d, stateMask, usageMask))
                take(d.handle);
        }
        return true;
    }
    case ObjectKind::Volume:
        if (parent != 0)
            return false;
        for (const auto& v : m.volumes)
            take(v.handle);
        return true;
    }
    return false;
}

class SimulatedBackend : public Backend {
public:
    VexaHandle getHandle(const char* name) override {
        const Machine* m = machine();
        if (!m || !name || m->faults.getHandleFails)
            return 0;
        // Compared with the name as the volume's record carries it.
        for (const auto& v : m->volumes) {
            std::string recorded = v.name.substr(0, vexa::layout::object::volumeName.width);
            recorded = recorded.substr(0, std::min(recorded.find('\0'), recorded.size()));
            if (recorded == name)
                return v.handle;
        }
        return 0;
    }

    std::uint32_t getCount(ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                           std::int32_t usageMask) override {
        const Machine* m = machine();
        std::uint32_t count = 0;
        if (m && !listObjects(*m, kind, parent, stateMask, usageMask, nullptr, count))
            count = 0;
        return count;
    }

    _Error getHandles(VexaHandle* handles, std::uint32_t* byteCount, ObjectKind kind,
                      VexaHandle parent, std::int32_t stateMask, std::int32_t usageMask) override {
        const Machine* m = machine();
        std::vector<VexaHandle> list;
        std::uint32_t count = 0;
        if (!m)
            return kErrMachine;
        if (!handles || !byteCount)
            return kErrArgument;
        if (m->faults.listFails.contains(kind))
            return kErrReadFault;
        if (!listObjects(*m, kind, parent, stateMask, usageMask, &list, count))
            return kErrNoObject;
        const std::size_t room = *byteCount / sizeof(VexaHandle);
        const std::size_t n = std::min(room, list.size());
        std::copy_n(list.begin(), n, handles);
        *byteCount = static_cast<std::uint32_t>(n * sizeof(VexaHandle));
        return 0;
    }

    _Error getTable(_TableType type, void* record, VexaHandle handle) override {
        const Machine* m = machine();
        auto* bytes = static_cast<std::uint8_t*>(record);
        if (!m)
            return kErrMachine;
        if (!bytes)
            return kErrArgument;
        if (type == SystemTable) {
            if (handle != 0 || vexa::layout::readU32(bytes, vexa::layout::system::size) !=
                                   vexa::layout::kSystemRecordSize)
                return kErrArgument;
            if (m->faults.systemReadFails)
                return kErrReadFault;
            fillSystemRecord(*m, bytes);
            return 0;
        }
        if (type != ObjectTable)
            return kErrArgument;
        const ObjectRef* ref = m->find(handle);
        bool faulty = false;
        if (ref) {
            switch (ref->type) {
            case Type::Port:
                faulty = m->ports[ref->index].readFails;
                break;
            case Type::Disk:
                faulty = m->disks[ref->index].readFails;
                break;
            case Type::Array:
                faulty = m->arrays[ref->index].readFails;
                break;
            case Type::Volume:
                faulty = m->volumes[ref->index].readFails;
                break;
            }
        }
        if (vexa::layout::readU32(bytes, vexa::layout::object::size) !=
            vexa::layout::kObjectRecordSize)
            return kErrArgument;
        if (!ref)
            return kErrNoObject;
        if (faulty)
            return kErrReadFault;
        fillObjectRecord(*m, *ref, bytes);
        return 0;
    }

    _Error applyAction(VexaHandle handle, Request& request) override {
        SnapshotPtr& snapshot = current();
        takeUpdateFailure();
        const _Error result = runAction(snapshot, handle, request);
        const std::string saveFailure = takeUpdateFailure();
        if (result != 0 && !snapshot->machine)
            noteFailure(snapshot->problem);
        else if (result != 0 && !saveFailure.empty())
            noteFailure(saveFailure);
        else if (result == 0 && request.answers.update &&
                 request.answers.update->state == vexa::layout::kUpdateFailed && snapshot->machine)
            noteFailure(whyUpdateFailed(*snapshot->machine, handle));
        return result;
    }

private:
    SnapshotPtr snapshot_; // taken on the first call that needs the machine

    SnapshotPtr& current() {
        if (!snapshot_)
            snapshot_ = currentSnapshot(true);
        return snapshot_;
    }
    // The machine, or null with the file's problem as the call's reason.
    const Machine* machine() {
        const Snapshot& snapshot = *current();
        if (!snapshot.machine)
            noteFailure(snapshot.problem);
        return snapshot.machine.get();
    }
};

} // namespace

std::unique_ptr<Backend> makeSimulatedBackend() {
    return std::make_unique<SimulatedBackend>();
}

} // namespace vexa::detail
