// The built-in sample machine, written to the default machine file on first use and by reset.
#pragma once

#include <string_view>

namespace vexa::detail {

std::string_view sampleMachineJson();

} // namespace vexa::detail
