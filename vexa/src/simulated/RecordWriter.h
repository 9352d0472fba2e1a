// Fills the driver's records from the simulated machine, through the one table of offsets.
#pragma once

#include "simulated/Machine.h"

#include <cstdint>

namespace vexa::detail {

// Writes the ObjectRecord of `ref` into `record` (1477 bytes; its `size` field is kept).
void fillObjectRecord(const Machine& m, const ObjectRef& ref, std::uint8_t* record);

// Writes the SystemRecord into `record` (226 bytes; its `size` field is kept).
void fillSystemRecord(const Machine& m, std::uint8_t* record);

} // namespace vexa::detail
