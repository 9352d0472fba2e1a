// The checks the name and drive pages run on Next: the recovery drive must hold the master's
// data, the name must be short, new and acceptable to the driver, and a RAID 1 volume about to
// be converted must be healthy and alone on its array.
#pragma once

#include <cstdint>
#include <string>

namespace rw::ui {
class Window;
}

namespace rw {

struct PageContext {
    ui::Window* owner = nullptr; // owner of the message boxes
    std::string caption;         // their caption: the page's title
};

// Bits of the `checks` argument; other bits have no meaning and may be set.
struct PageChecks {
    static constexpr std::uint32_t Capacity = 0x04;
    static constexpr std::uint32_t NameAndVolume = 0x10;
};

// Runs the selected checks over the wizard record. Returns 0 when every selected rule holds,
// 1 when a rule is broken (its message has been shown), any other value: the driver's code of
// a read that failed (nothing shown).
std::int32_t runPageChecks(const PageContext& context, std::uint32_t checks);

} // namespace rw
