// What a console decides about the machine before and after it runs something: whether a wizard
// may open on a volume (the volume is listed and of the wizard's kind), whether Update Volume may
// start, and how a wizard's run ended, in the console's words. Both consoles and the command line
// ask here, so the rules live in one place and no front end carries them.
#pragma once

#include "frontends/script/EntryPoint.h"
#include "frontends/session/ConsoleTexts.h"
#include "frontends/session/MachineSnapshot.h"

#include <cstdint>
#include <string>

namespace rw::frontend {

inline constexpr std::uint32_t kRaid1Level = 1;
inline constexpr std::uint32_t kRecoveryLevel = 5;
inline constexpr std::int32_t kOnRequestPolicy = 1;

// Why a wizard on a volume would not open from a console: the wizards on a volume run on a
// volume the machine lists, modify and convert-to-RAID-1 on a recovery volume, convert-to-
// recovery on a RAID 1 volume. Create has no volume and is never refused here.
enum class VolumeRefusal { None, NoSuchVolume, AlreadyRecovery, NotRecovery };

VolumeRefusal volumeRefusal(script::EntryPoint entry, const std::string& volumeName,
                            const MachineSnapshot& machine);
// The refusal in the console's words ("There is no volume named X.", ...); empty for None.
std::string refusalText(VolumeRefusal refusal, const std::string& volumeName,
                        const ConsoleTexts& texts);

// Whether the create wizard would open now, else why it would not: no two drives can form a
// recovery volume, or the machine has a volume already (the wizard's own rules, asked without
// showing anything).
enum class CreateAvailability { Open, NoDrives, VolumeExists };
CreateAvailability createAvailability();

// Update Volume may start on `volume`: an on-request recovery volume whose update is not
// running, while the console follows no other update.
bool updateAllowed(const VolumeInfo& volume, bool volumeUpdating, bool followingAnUpdate);

// How a wizard's run ended, as the console's exit status tells it for a wizard command.
enum class WizardEnd { Completed, Cancelled, Refused, Failed };

// What a wizard made or changed, from the machine before and after it ("Created X.",
// "Converted X to ...", "Changed X."); empty when it made and changed nothing.
std::string changeText(script::EntryPoint entry, const std::string& volumeName,
                       const MachineSnapshot& before, const MachineSnapshot& after,
                       const ConsoleTexts& texts);

// The status line after a wizard: what a completed wizard made or changed (from the machine
// before and after it), "Cancelled.", or the message the wizard showed when it was refused or
// its change failed.
std::string outcomeText(script::EntryPoint entry, const std::string& volumeName,
                        const MachineSnapshot& before, const MachineSnapshot& after, WizardEnd end,
                        const std::string& message, const ConsoleTexts& texts);

} // namespace rw::frontend
