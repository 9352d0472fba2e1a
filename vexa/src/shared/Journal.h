// The journal of driver actions: with VEXA_JOURNAL set, one JSON line per applyAction call,
// appended after the call and flushed at once (docs/journal.md). Both backends write it from
// the request as the façade decoded it.
#pragma once

#include "shared/Request.h"
#include "vexa/Vexa.h"

#include <nlohmann/json.hpp>

namespace vexa::detail {

// The start of the line of a call: its action, code and handle. A backend adds what it has to
// tell of the call before finishJournal.
nlohmann::ordered_json journalLine(VexaHandle handle, const Request& request);

// Ends `line` with the call's result and the request as it is after the call (its answers in
// place), and appends it.
void finishJournal(nlohmann::ordered_json& line, _Error result, const Request& request);

// Appends `line` to the journal file named by VEXA_JOURNAL, when it is set.
void appendJournal(const nlohmann::ordered_json& line);

} // namespace vexa::detail
