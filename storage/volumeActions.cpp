#include "storage/volumeActions.h"

#include "records/FieldText.h"
#include "records/Records.h"

#include <cstring>
#include <string>

namespace rw {

namespace L = vexa::layout;
namespace R = vexa::layout::volumeRequest;

namespace {

constexpr std::uint32_t kStripSize = 32;
constexpr std::uint32_t kLevelRecovery = 5;
constexpr std::uint32_t kLevelRaid1 = 1;
// A name that does not fit the request's 20-byte field is refused before it is sent: a cut
// name would have the driver judge another name than the one the user gave.
constexpr _Error kNameDoesNotFit = -1;
// A wizard whose Finish finds nothing it may send for what the user asked reports a failure
// rather than closing as if it had done it.
constexpr _Error kNothingToSend = -1;

std::string recordName(const WizardData& data) {
    return fieldText(data.volumeName);
}

void clearMemberTable(WizardData& data) {
    for (VexaHandle& slot : data.memberHandles)
        slot = 0;
}

// Turns the request into the rename of the volume: a member table holding no handle.
_Error sendRename(Vexa& vexa, WizardData& data, VolumeRequest& request) {
    clearMemberTable(data);
    request.set(R::objectHandle, data.volumeHandle);
    request.set(R::checkFlags, 0);
    return vexa.applyAction(0, ModifyVolume, request.data());
}

// `result`, telling through `reason` why the last call of `vexa` failed when it did.
_Error withReason(const Vexa& vexa, _Error result, std::string* reason) {
    if (reason != nullptr)
        *reason = result != 0 ? vexa.failureReason() : "";
    return result;
}

} // namespace

VolumeRequest makeVolumeRequest(WizardData& data) {
    VolumeRequest request;
    request.set(R::objectHandle, 0);
    request.set(R::memberHandles, Vexa::shareTable(data.memberHandles, L::kMemberSlots));
    request.set(R::memberCount, data.memberCount);
    request.setVolumeName(recordName(data));
    request.set(R::stripSize, kStripSize);
    request.set(R::raidLevel, kLevelRecovery);
    request.set(R::volumeSizeMb, data.volumeSizeMb);
    request.set(R::checkFlags, 0);
    request.set(R::updatePolicy, static_cast<std::uint32_t>(data.updatePolicy));
    request.set(R::masterHandle, data.masterHandle);
    return request;
}

_Error submitCreate(WizardData& data, VolumeRequest& request, std::string* reason) {
    // A master drive without a partition has no data to keep.
    request.set(R::objectHandle, data.masterHasPartition != 0 ? data.masterHandle : 0);
    Vexa vexa(false);
    return withReason(vexa, vexa.applyAction(0, CreateVolume, request.data()), reason);
}

namespace {

_Error sendModification(Vexa& vexa, WizardData& data, VolumeRequest& request) {
    ObjectBuffer bytes;
    if (const _Error read = readObjectRecord(vexa, data.volumeHandle, bytes); read != 0)
        return read;
    const VolumeRecord volume(bytes);
    const std::uint32_t level = volume.raidLevel();
    const bool nameChanged = volume.volumeName() != request.volumeName();

    // Which wizard asks decides what may be sent, not the level the volume happens to have:
    // only the conversion wizard converts, and only a RAID 1 volume; the modify wizard never
    // converts (a conversion with the master it never chose would let the driver pick the
    // drive to overwrite).
    _Error result = 0;
    if (data.wizardMode == kModeConvertRaid1) {
        if (level != kLevelRaid1)
            return kNothingToSend;
        request.set(R::objectHandle, data.volumeHandle);
        request.set(R::checkFlags, 0);
        result = vexa.applyAction(0, ModifyVolume, request.data());
    } else {
        // Swapping the drives and switching the policy are things of a recovery volume; on
        // any other volume the modify wizard can only rename it. A swap asked for there, or a
        // Finish with nothing to rename, sends nothing and fails.
        const bool recovery = level == kLevelRecovery;
        if (!recovery && (data.swapRequested != 0 || !nameChanged))
            return kNothingToSend;
        const bool policyChanged =
            recovery && volume.updatePolicy() != request.get(R::updatePolicy);
        if (recovery && data.swapRequested != 0)
            result = vexa.applyAction(data.volumeHandle, SwapMasterAndRecovery, nullptr);
        // Every action goes only after all before it succeeded: a failed swap sends no policy
        // switch and no rename, and its failure is the result.
        if (policyChanged && result == 0)
            result = vexa.applyAction(data.volumeHandle, SwitchUpdatePolicy, nullptr);
    }
    if (nameChanged && result == 0)
        result = sendRename(vexa, data, request);
    return result;
}

_Error sendConversionToRaid1(Vexa& vexa, WizardData& data, VolumeRequest& request) {
    ObjectBuffer bytes;
    if (const _Error read = readObjectRecord(vexa, data.volumeHandle, bytes); read != 0)
        return read;
    const VolumeRecord volume(bytes);
    request.set(R::checkFlags, 0);
    request.set(R::masterHandle, 0);
    request.set(R::objectHandle, data.volumeHandle);
    request.set(R::raidLevel, kLevelRaid1);
    request.set(R::stripSize, kStripSize);
    request.set(R::updatePolicy, static_cast<std::uint32_t>(kPolicyContinuous));
    _Error result = vexa.applyAction(data.volumeHandle, ModifyVolume, request.data());
    if (result == 0 && volume.volumeName() != request.volumeName())
        result = sendRename(vexa, data, request);
    return result;
}

} // namespace

_Error submitModification(WizardData& data, VolumeRequest& request, std::string* reason) {
    Vexa vexa(false);
    // Each action goes only after all before it succeeded, so the last call is the one
    // that failed.
    return withReason(vexa, sendModification(vexa, data, request), reason);
}

_Error submitConversionToRaid1(WizardData& data, VolumeRequest& request, std::string* reason) {
    Vexa vexa(false);
    return withReason(vexa, sendConversionToRaid1(vexa, data, request), reason);
}

_Error checkVolumeName(const char* name) {
    const std::string candidate = name != nullptr ? name : "";
    if (candidate.size() >= R::volumeName.width)
        return kNameDoesNotFit;
    VolumeRequest request;
    request.setVolumeName(candidate);
    request.set(R::checkFlags, L::kCheckName);
    Vexa vexa(false);
    return vexa.applyAction(0, CreateVolume, request.data());
}

_Error queryVolumeSize(WizardData& data, std::uint32_t& sizeMb) {
    VolumeRequest request;
    request.set(R::objectHandle, 0);
    request.set(R::memberHandles, Vexa::shareTable(data.memberHandles, L::kMemberSlots));
    request.set(R::memberCount, data.memberCount);
    request.set(R::raidLevel, kLevelRecovery);
    request.set(R::volumeSizeMb, 0);
    request.set(R::checkFlags, L::kQuerySize);
    Vexa vexa(false);
    const _Error result = vexa.applyAction(0, CreateVolume, request.data());
    if (result == 0)
        sizeMb = request.get(R::volumeSizeMb);
    return result;
}

_Error queryDriveNumber(VexaHandle disk, std::uint32_t& number) {
    DriveNumberRequest request;
    Vexa vexa(false);
    const _Error result = vexa.applyAction(disk, QueryDriveNumber, request.data());
    if (result == 0)
        number = request.driveNumber();
    return result;
}

std::optional<std::string> devicePathOf(std::uint32_t number) {
    constexpr std::size_t kPathRoom = 21; // at most 20 characters and the terminator
    std::string path = "\\\\.\\PHYSICALDRIVE" + std::to_string(number);
    if (path.size() >= kPathRoom)
        return std::nullopt;
    return path;
}

} // namespace rw
