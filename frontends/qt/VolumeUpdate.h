// The driver's update of a recovery drive (UpdateRecoveryDrive), as the console asks for it:
// start, follow and cancel the copy of an on-request recovery volume's master drive.
#pragma once

#include <cstdint>

namespace rw::qt {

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

} // namespace rw::qt
