// The request records of Vexa::applyAction in their byte layout (vexa/RecordLayout.h): the one
// place that reads a caller's request, and the one that writes a backend's answers back.
#pragma once

#include "shared/Request.h"

#include <cstdint>

namespace vexa::detail {

// The request of action `code` in `record` (null for none), as the backends take it.
Request readRequest(std::uint32_t code, const void* record);

// Writes the answers of `request` into the caller's `record` (nothing for a null record).
void writeAnswers(const Request& request, void* record);

} // namespace vexa::detail
