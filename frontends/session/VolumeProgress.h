// What a console asks the driver about a volume's copies while it runs: the update of an
// on-request recovery volume's recovery drive (UpdateRecoveryDrive: start, follow, cancel).
// Both consoles, the Qt window and the terminal's screen, ask through these calls, so that
// neither reads the driver's request layout itself.
#pragma once

#include <cstdint>

namespace rw::frontend {

struct UpdateStatus {
    bool answered = false; // the driver answered the request
    bool running = false;
    bool finished = false;
    int perMille = 0; // of the copy done
};

UpdateStatus queryUpdate(std::uint32_t volume);
UpdateStatus startUpdate(std::uint32_t volume);
// True when the driver stopped the running update.
bool cancelUpdate(std::uint32_t volume);

} // namespace rw::frontend
