// The driver actions of the wizards: the submit sequences run on Finish and the three queries
// (name check, size query, drive number). Each operation opens its own Vexa for the call.
#pragma once

#include "entry/WizardData.h"
#include "vexa/Requests.h"
#include "vexa/Vexa.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rw {

// The completion page's base request: size 60, the wizard record's member table (as the
// 32-bit reference Vexa::shareTable gives for it) and member count, raidLevel 5, stripSize 32,
// checkFlags 0, the record's master, size, policy and name; objectHandle null.
VolumeRequest makeVolumeRequest(WizardData& data);

// The submit sequences below return the first failure, and with `reason` tell why: the driver's
// own words for the call that failed (Vexa::failureReason), empty for a success, for a failure
// the driver gave no reason for, and for one found before anything was sent.

// Creates the recovery volume (CreateVolume). objectHandle is the master drive only when the
// master holds a partition (its data is kept).
_Error submitCreate(WizardData& data, VolumeRequest& request, std::string* reason = nullptr);

// Modifies a recovery volume (swap, policy switch, rename; the modify wizard) or converts a
// RAID 1 volume into a recovery volume (conversion, then rename; the conversion wizard). The
// rename follows only when every action before it succeeded. The wizard mode decides: the
// modify wizard never converts and only renames a volume that is not a recovery volume; the
// conversion wizard sends nothing for a volume that is not RAID 1. When nothing can be sent for
// what was asked, the result is a failure. Returns the first failure, else success.
_Error submitModification(WizardData& data, VolumeRequest& request, std::string* reason = nullptr);

// Converts a recovery volume into RAID 1, then renames it when the name changed and the
// conversion succeeded.
_Error submitConversionToRaid1(WizardData& data, VolumeRequest& request,
                               std::string* reason = nullptr);

// Asks the driver whether it accepts `name` as a volume name (CreateVolume with CheckName).
_Error checkVolumeName(const char* name);

// Asks the driver for the size of a recovery volume over the record's member table. On
// success `sizeMb` holds the answer; on failure it keeps its value.
_Error queryVolumeSize(WizardData& data, std::uint32_t& sizeMb);

// The number under which the system knows the disk as a physical drive. On failure `number`
// keeps its value.
_Error queryDriveNumber(VexaHandle disk, std::uint32_t& number);

// "\\.\PHYSICALDRIVE<n>": the device path of physical drive `number`, at most 20 characters.
// Nothing when the path does not fit (a cut path would name another drive).
std::optional<std::string> devicePathOf(std::uint32_t number);

} // namespace rw
