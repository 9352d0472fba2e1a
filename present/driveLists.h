// What the user sees of the drive inventory: the drive combo boxes of the master and recovery
// drive pages, and the create wizard's refusal when no recovery volume can be made.
#pragma once

#include <cstdint>

namespace rw::res {
class Module;
}
namespace rw::ui {
class Window;
class ComboBox;
} // namespace rw::ui

namespace rw {

// The create wizard's availability check (recoveryVolumePossible). When it fails and `module` is
// not null, shows text `textId` with caption `captionId` (both loaded from `module`) as an
// error box owned by `owner`.
bool canCreateRecoveryVolume(ui::Window* owner, res::Module* module, int captionId, int textId);

// Adds the candidate drives (candidateDrives), each described on one line with the drive's
// handle as item data.
void fillDriveList(ui::ComboBox& combo, bool includeAll);

// Selects the default item of a filled drive list (defaultDriveIndex); nothing for an empty one.
void selectDefaultDrive(ui::ComboBox& combo, bool forMaster);

// The driver handle of the selected item; 0 when nothing is selected.
std::uint32_t selectedDrive(const ui::ComboBox& combo);

// Selects the item whose data is `drive`; false (the selection unchanged) when no item has it
// or `drive` is 0.
bool selectDrive(ui::ComboBox& combo, std::uint32_t drive);

} // namespace rw
