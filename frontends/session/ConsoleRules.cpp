/*
 * Decides for a console whether a wizard or an update may start, and words what a finished wizard
 * did. Apart from createAvailability(), which asks the wizard's own checks, the functions work
 * from the snapshots and flags passed in. After a run, outcomeText() settles the endings that did
 * not complete and leaves a completed one to changeText(), which matches volumes between the two
 * snapshots by handle.
 */
#include "frontends/session/ConsoleRules.h"

#include "entry/WizardData.h"
#include "storage/inventory.h"

namespace rw::frontend {

namespace ct = consoleText;

namespace {

// Only these four properties count as a change; a volume that differs merely in its state is
// treated as the same.
bool sameVolume(const VolumeInfo& a, const VolumeInfo& b) {
    return a.name == b.name && a.raidLevel == b.raidLevel && a.updatePolicy == b.updatePolicy &&
           a.sizeMb == b.sizeMb;
}

} // namespace

VolumeRefusal volumeRefusal(script::EntryPoint entry, const std::string& volumeName,
                            const MachineSnapshot& machine) {
    if (!script::takesVolumeName(entry))
        return VolumeRefusal::None;
    const VolumeInfo* v = machine.volumeNamed(volumeName);
    if (v == nullptr)
        return VolumeRefusal::NoSuchVolume;
    if (entry == script::EntryPoint::ToRecovery)
        return v->raidLevel == kRecoveryLevel ? VolumeRefusal::AlreadyRecovery
                                              : VolumeRefusal::None;
    return v->raidLevel == kRaid1Level ? VolumeRefusal::NotRecovery : VolumeRefusal::None;
}

std::string refusalText(VolumeRefusal refusal, const std::string& volumeName,
                        const ConsoleTexts& texts) {
    switch (refusal) {
    case VolumeRefusal::None:
        break;
    case VolumeRefusal::NoSuchVolume:
        return texts.format(ct::kNoSuchVolume, {volumeName});
    case VolumeRefusal::AlreadyRecovery:
        return texts.format(ct::kAlreadyRecovery, {volumeName});
    case VolumeRefusal::NotRecovery:
        return texts.format(ct::kNotRecovery, {volumeName});
    }
    return std::string();
}

CreateAvailability createAvailability() {
    // Tested first, so a machine that fails both checks reports the lack of drives.
    if (!recoveryVolumePossible())
        return CreateAvailability::NoDrives;
    return otherVolumeExists("", kKindCreate) ? CreateAvailability::VolumeExists
                                              : CreateAvailability::Open;
}

// All four conditions must hold: an idle recovery volume with the on-request policy is still
// refused while the console follows another update.
bool updateAllowed(const VolumeInfo& volume, bool volumeUpdating, bool followingAnUpdate) {
    return volume.raidLevel == kRecoveryLevel && volume.updatePolicy == kOnRequestPolicy &&
           !volumeUpdating && !followingAnUpdate;
}

std::string changeText(script::EntryPoint entry, const std::string& volumeName,
                       const MachineSnapshot& before, const MachineSnapshot& after,
                       const ConsoleTexts& texts) {
    if (entry == script::EntryPoint::Create) {
        // A created volume is one whose handle the earlier snapshot lacks; the first such volume
        // is named.
        for (const VolumeInfo& v : after.volumes)
            if (before.volume(v.handle) == nullptr)
                return texts.format(ct::kCreated, {v.name});
    } else if (const VolumeInfo* was = before.volumeNamed(volumeName)) {
        // Found by name before the run but by handle after it, so a rename is still recognised:
        // "Data" renamed to "Safe" is reported as a change to "Safe". A volume that is gone or
        // unchanged gives an empty text.
        const VolumeInfo* now = after.volume(was->handle);
        if (now != nullptr && !sameVolume(*was, *now)) {
            // A new level takes precedence: going from 1 to 5 is reported as a conversion even if
            // the name changed as well.
            if (was->raidLevel != now->raidLevel)
                return texts.format(now->raidLevel == kRecoveryLevel ? ct::kConvertedToRecovery
                                                                     : ct::kConvertedToRaid1,
                                    {now->name});
            return texts.format(ct::kChanged, {now->name});
        }
    }
    return std::string();
}

std::string outcomeText(script::EntryPoint entry, const std::string& volumeName,
                        const MachineSnapshot& before, const MachineSnapshot& after, WizardEnd end,
                        const std::string& message, const ConsoleTexts& texts) {
    switch (end) {
    // A cancelled run ignores both the message and any difference between the snapshots.
    case WizardEnd::Cancelled:
        return texts.text(ct::kCancelled);
    case WizardEnd::Refused:
        return message.empty() ? texts.text(ct::kNotOpened) : message;
    case WizardEnd::Failed:
        return message.empty() ? texts.text(ct::kChangeFailed) : message;
    case WizardEnd::Completed:
        break;
    }
    // A wizard can complete without a visible change; the general completion text then stands in
    // for the empty one.
    const std::string changed = changeText(entry, volumeName, before, after, texts);
    if (!changed.empty())
        return changed;
    return texts.text(ct::kCompleted);
}

} // namespace rw::frontend
