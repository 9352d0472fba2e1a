// The references of Vexa::shareTable: a 32-bit token for a caller's member table, since the
// table's address does not fit the request's 32-bit field on a 64-bit system.
#pragma once

#include "vexa/Vexa.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vexa::detail {

using MemberTable = std::array<VexaHandle, 50>;

// The token of `table` (non-zero; the same table keeps its token). 0 for a null table.
std::uint32_t shareTable(const VexaHandle* table, std::uint32_t slots);

// The 50 slots of the table behind `token` as they are now (slots past the table's own size
// read as null), or nullopt for 0 or a token this process never issued.
std::optional<MemberTable> resolveTable(std::uint32_t token);

} // namespace vexa::detail
