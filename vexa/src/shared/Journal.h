// The journal of driver actions: with VEXA_JOURNAL set, one JSON line per applyAction call,
// appended after the call and flushed at once.
#pragma once

#include "vexa/Vexa.h"

#include <nlohmann/json.hpp>

namespace vexa::detail {

// Appends `line` to the journal file named by VEXA_JOURNAL, when it is set.
void appendJournal(const nlohmann::ordered_json& line);

} // namespace vexa::detail
