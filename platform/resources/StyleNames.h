// The style names that resource scripts may use in STYLE, EXSTYLE and control style
// expressions: window (WS_, WS_EX_), dialog (DS_), edit (ES_), combo box (CBS_), button (BS_),
// static (SS_) and list view (LVS_) styles.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rw::res {

std::optional<std::uint32_t> styleByName(std::string_view name);

} // namespace rw::res
