// The checks the name and drive pages run on Next: the recovery drive must hold the master's
// data, the name must be short, new and acceptable to the driver, and a RAID 1 volume about to
// be converted must be healthy and alone on its array.
#pragma once

#include <cstdint>
#include <string>

namespace rw {

// Bits of the `checks` argument; other bits have no meaning and may be set.
struct PageChecks {
    static constexpr std::uint32_t Capacity = 0x04;
    static constexpr std::uint32_t NameAndVolume = 0x10;
};

// The outcome of the checks: `code` 0 when every selected rule holds, 1 when a rule is broken
// (`messageId` is then the text that says which), any other value the driver's code of a read
// that failed (`messageId` 0).
struct PageCheckResult {
    std::int32_t code = 0;
    int messageId = 0;
};

// Runs the selected checks over the wizard record; shows nothing (present/pageRefusals.h does).
PageCheckResult checkPage(std::uint32_t checks);

} // namespace rw
