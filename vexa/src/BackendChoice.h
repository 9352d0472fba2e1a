// The one choice of backend per process (VEXA_BACKEND), made by BackendChoice.cpp.
#pragma once

#include "shared/Backend.h"

#include <memory>

namespace vexa::detail {

// The backend for one Vexa, of the kind the process uses: over a fresh look at the machine.
std::unique_ptr<Backend> makeBackend();

} // namespace vexa::detail
