// Which drives may form a recovery volume, whether a wizard may open at all, and the drive
// combo boxes of the master and recovery drive pages. Every operation opens its own Vexa and
// reads records afresh; nothing is kept between calls.
#pragma once

#include "vexa/Vexa.h"

#include <cstdint>
#include <utility>

namespace rw::res {
class Module;
}
namespace rw::ui {
class Window;
class ComboBox;
} // namespace rw::ui

namespace rw {

// The create wizard's availability check: enough available drives in one encryption group and
// fewer volumes than the system allows. When it returns false and `module` is not null, it has
// shown text `textId` with caption `captionId` (both loaded from `module`) as an error box.
bool canCreateRecoveryVolume(ui::Window* owner, res::Module* module, int captionId, int textId);

// The scan of all volumes: true when a volume's name differs from `name` (with `levelCode` 6),
// or a volume's RAID level equals `levelCode`; an unreadable volume list counts as a hit.
bool otherVolumeExists(const char* name, std::int32_t levelCode);

// True when a non-null handle among the first byteCount / 4 entries is a system drive.
bool anySystemDisk(const VexaHandle* handles, std::uint32_t byteCount);

// The diskState of the volume's master and recovery drives; 1 stands for a drive not found.
std::pair<std::uint32_t, std::uint32_t> memberStates(VexaHandle volume);

// Adds the drives that may take part in a new volume, each described on one line with the
// drive's handle as item data. Without `includeAll`, system drives and the wizard record's
// master drive are left out (the recovery list).
void fillDriveList(ui::ComboBox& combo, bool includeAll);

// Selects the default item of a filled drive list: for the master list the system drive, else
// an internal one, else one not on a recovery-preferred port; for the recovery list the last
// drive on an external port, else the last on a recovery-preferred port; else item 0.
void selectDefaultDrive(ui::ComboBox& combo, bool forMaster);

} // namespace rw
