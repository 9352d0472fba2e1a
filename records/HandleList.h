// A handle list as the storage rules read it: the number of objects from the count query, the
// handles into 50 slots (byte count 200), at most 50 visited.
#pragma once

#include "vexa/RecordLayout.h"
#include "vexa/Vexa.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rw {

struct HandleList {
    std::array<VexaHandle, vexa::layout::kMemberSlots> handles{};
    std::uint32_t count = 0; // as the count query reported it
    // The number of handles to visit: the first min(count, 50).
    std::uint32_t visited() const {
        return std::min<std::uint32_t>(count, static_cast<std::uint32_t>(handles.size()));
    }
};

// Counts the selection, then lists it. Returns the listing's code.
inline _Error listHandles(Vexa& vexa, ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                          std::int32_t usageMask, HandleList& list) {
    list.handles.fill(0);
    list.count = vexa.getCount(kind, parent, stateMask, usageMask);
    std::uint32_t byteCount = static_cast<std::uint32_t>(sizeof list.handles);
    return vexa.getHandles(list.handles.data(), &byteCount, kind, parent, stateMask, usageMask);
}

} // namespace rw
