/*
 * Answers the calls of class Vexa from another backend when makeBackend supplies one, else from a
 * snapshot of the simulated machine. The choice is made once, in the constructor. The snapshot is
 * fetched by the first call that needs it and then kept, so later reads through the same object do
 * not fetch it again. getCount and getHandles both select through listObjects, so their filters
 * cannot drift apart, while applyAction passes the snapshot on to runAction.
 */
#include "vexa/Vexa.h"

#include "Actions.h"
#include "Backend.h"
#include "MachineStore.h"
#include "RecordWriter.h"
#include "TableRegistry.h"
#include "vexa/RecordLayout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vd = vexa::detail;
using vd::kErrArgument;
using vd::kErrMachine;
using vd::kErrNoObject;
using vd::kErrReadFault;
using vd::kNone;
using vd::Machine;

namespace {

// A mask of -1 switches its test off; otherwise one shared bit is enough, and a mask of 0 selects
// nothing. Usage is not stored but derived: 8 for a disk in no array, 1 for a member. A free disk
// with state 128 thus passes stateMask 128 with usageMask 8, and fails with usageMask 1.
bool selected(const vd::Disk& d, std::int32_t stateMask, std::int32_t usageMask) {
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
    // Counting and collecting share one path, so getCount can pass a null `out` and build no list.
    auto take = [&](VexaHandle h) {
        ++count;
        if (out)
            out->push_back(h);
    };
    switch (kind) {
    case Disk:
        if (parent != 0)
            return false;
        for (const auto& d : m.disks)
            if (d.state != vexa::layout::kStateMissing && selected(d, stateMask, usageMask))
                take(d.handle);
        return true;
    case MemberDisk:
    case ArrayMember: {
        const vd::Array* a = m.array(parent);
        if (!a)
            return false;
        for (std::size_t i : a->members) {
            const auto& d = m.disks[i];
            // The only difference between the two kinds: MemberDisk leaves out missing disks,
            // ArrayMember keeps them, so its count can be higher for the same array.
            if (kind == MemberDisk && d.state == vexa::layout::kStateMissing)
                continue;
            if (selected(d, stateMask, usageMask))
                take(d.handle);
        }
        return true;
    }
    case Volume:
        if (parent != 0)
            return false;
        for (const auto& v : m.volumes)
            take(v.handle);
        return true;
    }
    return false;
}

} // namespace

struct Vexa::Impl {
    bool verbose = false;
    std::unique_ptr<vd::Backend> backend; // another backend than the simulated machine
    vd::SnapshotPtr snapshot;             // taken on the first call that needs the machine

    // Returns the member itself by reference, so that a callee taking it that way can put a newer
    // snapshot in its place for the calls that follow.
    vd::SnapshotPtr& current() {
        if (!snapshot)
            snapshot = vd::currentSnapshot(true);
        return snapshot;
    }
    const Machine* machine() { return current()->machine.get(); }

    void trace(const char* what, unsigned long long a, long long result) const {
        if (verbose)
            std::fprintf(stderr, "vexa: %s(%llu) -> %lld\n", what, a, result);
    }
};

Vexa::Vexa(bool verbose) : impl_(new Impl) {
    impl_->verbose = verbose;
    impl_->backend = vd::makeBackend();
}

Vexa::~Vexa() {
    delete impl_;
}

VexaHandle Vexa::getHandle(const char* name) {
    if (impl_->backend)
        return impl_->backend->getHandle(name);
    const Machine* m = impl_->machine();
    VexaHandle found = 0;
    // The result stays 0 without a machine, for a null name, under the getHandle fault and when
    // nothing matches; the caller cannot tell these apart.
    if (m && name && !m->faults.getHandleFails) {
        // Compared with the name as the volume's record carries it.
        for (const auto& v : m->volumes) {
            // The stored name is cut to the record field's width and then at its first null
            // character. A name longer than the field is therefore found by its shortened form,
            // not by its full text. If two names shorten to the same text, the first volume wins.
            std::string recorded = v.name.substr(0, vexa::layout::object::volumeName.width);
            recorded = recorded.substr(0, std::min(recorded.find('\0'), recorded.size()));
            if (recorded == name) {
                found = v.handle;
                break;
            }
        }
    }
    impl_->trace("getHandle", 0, found);
    return found;
}

std::uint32_t Vexa::getCount(ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                             std::int32_t usageMask) {
    if (impl_->backend)
        return impl_->backend->getCount(kind, parent, stateMask, usageMask);
    const Machine* m = impl_->machine();
    std::uint32_t count = 0;
    // An unknown kind or parent gives 0, the same answer as an empty list; getHandles tells them
    // apart with kErrNoObject.
    if (m && !listObjects(*m, kind, parent, stateMask, usageMask, nullptr, count))
        count = 0;
    impl_->trace("getCount", static_cast<unsigned long long>(kind), count);
    return count;
}

_Error Vexa::getHandles(VexaHandle* handles, std::uint32_t* byteCount, ObjectKind kind,
                        VexaHandle parent, std::int32_t stateMask, std::int32_t usageMask) {
    if (impl_->backend)
        return impl_->backend->getHandles(handles, byteCount, kind, parent, stateMask, usageMask);
    const Machine* m = impl_->machine();
    _Error result = 0;
    std::vector<VexaHandle> list;
    std::uint32_t count = 0;
    // The order decides which error is reported when several apply, and the pointers are tested
    // before anything is written. On an error neither the handles nor `byteCount` is changed.
    if (!m)
        result = kErrMachine;
    else if (!handles || !byteCount)
        result = kErrArgument;
    else if (m->faults.listFails.contains(kind))
        result = kErrReadFault;
    else if (!listObjects(*m, kind, parent, stateMask, usageMask, &list, count))
        result = kErrNoObject;
    if (result == 0) {
        // On entry `byteCount` is the room in bytes, on return the bytes written. A list longer
        // than the room is cut without an error: with room for 2 handles and 6 objects, 2 are
        // copied and the result is 0. The full length comes from getCount.
        const std::size_t room = *byteCount / sizeof(VexaHandle);
        const std::size_t n = std::min(room, list.size());
        std::copy_n(list.begin(), n, handles);
        *byteCount = static_cast<std::uint32_t>(n * sizeof(VexaHandle));
    }
    impl_->trace("getHandles", static_cast<unsigned long long>(kind), result);
    return result;
}

_Error Vexa::getTable(_TableType type, void* record, VexaHandle handle) {
    if (impl_->backend)
        return impl_->backend->getTable(type, record, handle);
    const Machine* m = impl_->machine();
    auto* bytes = static_cast<std::uint8_t*>(record);
    _Error result = 0;
    if (!m) {
        result = kErrMachine;
    } else if (!bytes) {
        result = kErrArgument;
    } else if (type == SystemTable) {
        // The caller must put the record size in the size field before the call; a mismatch is
        // refused before anything is filled in. The system record belongs to no object, so its
        // handle has to be 0.
        if (handle != 0 || vexa::layout::readU32(bytes, vexa::layout::system::size) !=
                               vexa::layout::kSystemRecordSize)
            result = kErrArgument;
        else if (m->faults.systemReadFails)
            result = kErrReadFault;
        else
            vd::fillSystemRecord(*m, bytes);
    } else if (type == ObjectTable) {
        const vd::ObjectRef* ref = m->find(handle);
        bool faulty = false;
        if (ref) {
            // `index` counts within the list of the object's own type, so the type must select the
            // list before the index is used.
            switch (ref->type) {
            case vd::Type::Port:
                faulty = m->ports[ref->index].readFails;
                break;
            case vd::Type::Disk:
                faulty = m->disks[ref->index].readFails;
                break;
            case vd::Type::Array:
                faulty = m->arrays[ref->index].readFails;
                break;
            case vd::Type::Volume:
                faulty = m->volumes[ref->index].readFails;
                break;
            }
        }
        if (vexa::layout::readU32(bytes, vexa::layout::object::size) !=
            vexa::layout::kObjectRecordSize)
            result = kErrArgument;
        else if (!ref)
            result = kErrNoObject;
        else if (faulty)
            result = kErrReadFault;
        else
            vd::fillObjectRecord(*m, *ref, bytes);
    } else {
        result = kErrArgument;
    }
    impl_->trace("getTable", handle, result);
    return result;
}

_Error Vexa::applyAction(VexaHandle handle, ActionCode code, void* request) {
    if (impl_->backend)
        return impl_->backend->applyAction(handle, code, request);
    const _Error result = vd::runAction(impl_->current(), handle, code, request);
    impl_->trace("applyAction", code, result);
    return result;
}

// Does not go through the backend: tokens live in one registry for the process. The registry keeps
// the pointer and reads the slots when a request is resolved, so the table must stay alive as long
// as its token is used.
std::uint32_t Vexa::shareTable(const VexaHandle* table, std::uint32_t slots) {
    return vexa::detail::shareTable(table, slots);
}
