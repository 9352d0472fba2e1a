// The seam between class Vexa and the machine behind it. The simulated machine answers through
// Vexa.cpp's own code; another backend implements this interface and Vexa hands every call to it.
#pragma once

#include "vexa/Backend.h"
#include "vexa/Vexa.h"

#include <cstdint>
#include <memory>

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
    virtual _Error applyAction(VexaHandle handle, ActionCode code, void* request) = 0;
};

// The backend for one Vexa: null for the simulated machine (Vexa.cpp answers itself), else a
// backend over a fresh look at the machine. An unknown VEXA_BACKEND gives a backend whose every
// call fails.
std::unique_ptr<Backend> makeBackend();

// The Linux backend over the machine as it is now.
std::unique_ptr<Backend> makeLinuxBackend();

} // namespace vexa::detail
