// What the user sees of the drive inventory: the drive combo boxes of the master and recovery
// drive pages, and the create wizard's refusal when no recovery volume can be made.
#pragma once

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

} // namespace rw
