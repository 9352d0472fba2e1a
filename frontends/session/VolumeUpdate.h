// The driver's copies a console follows: the update of a recovery drive (UpdateRecoveryDrive),
// and a volume's first synchronisation (QueryVolumeSync). The update as a console asks for it:
// start, follow and cancel the copy of an on-request recovery volume's master drive. Every
// console (the Qt window, the terminal, `raidwiz update`) follows an update the same way: it
// starts it, reads its status until updateEnd says it has ended, and cancels it on request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rw::frontend {

// How often a console reads the status of the update it follows.
inline constexpr int kUpdatePollMs = 200;

struct UpdateStatus {
    bool answered = false; // the driver answered the request
    bool running = false;
    bool finished = false;
    bool failed = false; // the copy can no longer end; the recovery drive is not up to date
    int perMille = 0;    // of the copy done
    // The driver's reason when it did not answer, or when the copy failed; may be empty.
    std::string reason;
};

// How a followed update ended.
enum class UpdateEnd {
    Finished,  // the recovery drive is up to date
    Cancelled, // cancelled here, or stopped elsewhere
    Lost,      // the driver no longer answers for it (the volume is gone, ...)
    Failed,    // the copy can no longer end (the recovery drive faulty or gone, ...)
};

UpdateStatus queryUpdate(std::uint32_t volume);
UpdateStatus startUpdate(std::uint32_t volume);
// `answered` when the driver stopped the running update; else `reason` may say why not.
UpdateStatus cancelUpdate(std::uint32_t volume);

// What a status read while following an update says: nothing while the copy goes on.
std::optional<UpdateEnd> updateEnd(const UpdateStatus& status);

// The first synchronisation of a volume's drives, the copy after a create or a conversion
// (QueryVolumeSync), as "Show Volume Creation Progress" follows it.
struct SyncStatus {
    bool answered = false; // the driver answered the request
    bool running = false;  // the drives are being synchronised
    int perMille = 0;      // of the copy done
};
SyncStatus querySync(std::uint32_t volume);

} // namespace rw::frontend
