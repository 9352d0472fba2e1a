// The page checks as the pages run them on Next: the rules of storage/pageChecks.h, and the
// refusal shown to the user when one is broken.
#pragma once

#include "storage/pageChecks.h"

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

// Runs the selected checks (checkPage). Returns 0 when every selected rule holds, 1 when a rule
// is broken (its message has been shown as an error box), any other value: the driver's code of
// a read that failed (nothing shown).
std::int32_t runPageChecks(const PageContext& context, std::uint32_t checks);

} // namespace rw
