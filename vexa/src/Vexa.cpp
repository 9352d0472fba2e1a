// Class Vexa, the façade of the driver library: it asks BackendChoice for the backend of the
// process (simulated/, linux/ or unknown/) and hands every call to it.
#include "vexa/Vexa.h"

#include "BackendChoice.h"
#include "RequestRecords.h"
#include "shared/TableRegistry.h"
#include "vexa/RecordLayout.h"

#include <cstdio>

namespace vd = vexa::detail;

struct Vexa::Impl {
    bool verbose = false;
    std::unique_ptr<vd::Backend> backend;

    // The backend forgets the reason of the call before; a call that succeeds keeps none.
    vd::Backend& call() {
        backend->forgetFailure();
        return *backend;
    }
    _Error ended(_Error result) {
        if (result == 0)
            backend->forgetFailure();
        return result;
    }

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
    const VexaHandle found = impl_->call().getHandle(name);
    impl_->trace("getHandle", 0, found);
    return found;
}

std::uint32_t Vexa::getCount(ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                             std::int32_t usageMask) {
    const std::uint32_t count = impl_->call().getCount(kind, parent, stateMask, usageMask);
    impl_->trace("getCount", static_cast<unsigned long long>(kind), count);
    return count;
}

_Error Vexa::getHandles(VexaHandle* handles, std::uint32_t* byteCount, ObjectKind kind,
                        VexaHandle parent, std::int32_t stateMask, std::int32_t usageMask) {
    const _Error result = impl_->ended(
        impl_->call().getHandles(handles, byteCount, kind, parent, stateMask, usageMask));
    impl_->trace("getHandles", static_cast<unsigned long long>(kind), result);
    return result;
}

_Error Vexa::getTable(_TableType type, void* record, VexaHandle handle) {
    const _Error result = impl_->ended(impl_->call().getTable(type, record, handle));
    impl_->trace("getTable", handle, result);
    return result;
}

_Error Vexa::applyAction(VexaHandle handle, ActionCode code, void* request) {
    vd::Request decoded = vd::readRequest(code, request);
    const _Error result = impl_->call().applyAction(handle, decoded);
    // An update answered as failed (the call itself succeeded) keeps the reason of its failure.
    const auto& update = decoded.answers.update;
    if (!update || update->state != vexa::layout::kUpdateFailed)
        impl_->ended(result);
    vd::writeAnswers(decoded, request);
    impl_->trace("applyAction", code, result);
    return result;
}

const char* Vexa::failureReason() const {
    return impl_->backend->failureReason().c_str();
}

std::uint32_t Vexa::shareTable(const VexaHandle* table, std::uint32_t slots) {
    return vd::shareTable(table, slots);
}
