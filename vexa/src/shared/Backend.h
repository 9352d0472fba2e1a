// The seam between class Vexa and the machine behind it. Each backend (simulated/, linux/,
// unknown/) implements this interface; Vexa asks BackendChoice for the backend of the process
// and hands every call to it.
#pragma once

#include "base/shownText.h"
#include "shared/Request.h"
#include "vexa/Backend.h"
#include "vexa/Vexa.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vexa::detail {

class Backend {
public:
    virtual ~Backend() = default;
    virtual VexaHandle getHandle(const char* name) = 0;
    virtual std::uint32_t getCount(ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                                   std::int32_t usageMask) = 0;
    virtual _Error getHandles(VexaHandle* handles, std::uint32_t* byteCount, ObjectKind kind,
                              VexaHandle parent, std::int32_t stateMask,
                              std::int32_t usageMask) = 0;
    virtual _Error getTable(_TableType type, void* record, VexaHandle handle) = 0;
    // `request` is the call's request as the façade decoded it; the backend sets its answers.
    virtual _Error applyAction(VexaHandle handle, Request& request) = 0;

    // Why the last call failed, as a short sentence for people (UTF-8, made fit to show), or
    // empty: the call succeeded or its failure has no reason to tell. The façade forgets it
    // before each call.
    const std::string& failureReason() const { return failureReason_; }
    void forgetFailure() { failureReason_.clear(); }

protected:
    // Gives the call's failure its reason: the same words the backend writes to standard
    // error for it, without the "vexa: " of the line.
    void noteFailure(std::string_view reason) { failureReason_ = rw::text::shownText(reason); }

private:
    std::string failureReason_;
};

// The simulated machine of the machine file; it takes its look at the file on the first call
// that needs the machine.
std::unique_ptr<Backend> makeSimulatedBackend();

// The Linux backend over the machine as it is now.
std::unique_ptr<Backend> makeLinuxBackend();

// The backend of a VEXA_BACKEND that names none, `name`: every call fails.
std::unique_ptr<Backend> makeUnknownBackend(const std::string& name);

// Tells standard error, once per process, that `name` names no backend.
void reportUnknownBackend(const std::string& name);

} // namespace vexa::detail
