/*
 * Decides whether the wizard may move on, from the wizard record and fresh driver reads. checkPage
 * runs the capacity rule first, then the name rules, then checkRaid1Volume for an existing RAID 1
 * volume, and the first broken rule returns at once through refuse. Failed reads travel
 * separately, as the driver's code with no message.
 */
#include "storage/pageChecks.h"

#include "entry/WizardData.h"
#include "records/FieldText.h"
#include "records/Records.h"
#include "resources/resourceIds.h"
#include "storage/volumeActions.h"

#include <cstring>
#include <optional>
#include <string>

namespace rw {

namespace {

constexpr std::int32_t kRuleBroken = 1;
// The limit is inclusive: 16 characters pass, 17 are refused.
constexpr std::size_t kLongestName = 16;
constexpr std::int32_t kFailedOrSmartMask = 0x30;
constexpr std::int32_t kAny = -1;

using ids::text::kArrayNotStable;
using ids::text::kMemberFailed;
using ids::text::kNameInvalid;
using ids::text::kNameTaken;
using ids::text::kRecoveryTooSmall;
using ids::text::kSeveralVolumes;

PageCheckResult refuse(int messageId) {
    return {kRuleBroken, messageId};
}

// The rules for a RAID 1 volume about to become a recovery volume: healthy, no failed member,
// alone on its array.
PageCheckResult checkRaid1Volume(Vexa& vexa, const VolumeRecord& volume) {
    const VexaHandle arrayHandle = volume.arrayHandle();
    const std::optional<ArrayRecord> array = readArray(vexa, arrayHandle);
    const std::uint32_t failedMembers =
        vexa.getCount(MemberDisk, arrayHandle, kFailedOrSmartMask, kAny);
    // An unreadable array record counts as unstable, and testing it first protects the
    // dereference. A failed member, when there is one, is named as the more precise cause.
    if (!array || volume.volumeState() != 1 || array->arrayState() != 1)
        return refuse(failedMembers != 0 ? kMemberFailed : kArrayNotStable);
    if (failedMembers != 0)
        return refuse(kMemberFailed);
    // The count includes this volume, so 1 means it is alone.
    if (array->volumeCount() > 1)
        return refuse(kSeveralVolumes);
    return {};
}

} // namespace

PageCheckResult checkPage(std::uint32_t checks) {
    const WizardData& data = *wizardRecord();
    Vexa vexa(false);

    // The result is the code of the most recent driver read until a rule decides.
    ObjectBuffer masterBytes;
    // Read whatever bits are set, because its code is the answer when no later read replaces it.
    const _Error masterRead = readObjectRecord(vexa, data.masterHandle, masterBytes);
    std::int32_t result = masterRead;

    if ((checks & PageChecks::Capacity) != 0) {
        ObjectBuffer recoveryBytes;
        const _Error recoveryRead = readObjectRecord(vexa, data.memberHandles[1], recoveryBytes);
        result = recoveryRead;
        // Sizes are compared only when both reads succeeded. Equal capacity passes, and a master
        // without a partition has no data that must fit.
        if (masterRead == 0 && recoveryRead == 0 && data.masterHasPartition != 0 &&
            DiskRecord(masterBytes).capacityMb() > DiskRecord(recoveryBytes).capacityMb())
            return refuse(kRecoveryTooSmall);
    }

    const bool create = data.wizardMode == kModeCreate;
    ObjectBuffer volumeBytes{};
    if (!create)
        result = readObjectRecord(vexa, data.volumeHandle, volumeBytes);

    if ((checks & PageChecks::NameAndVolume) == 0)
        return {result, 0};

    const std::string name = fieldText(data.volumeName);
    if (name.size() > kLongestName)
        return refuse(kNameInvalid);
    if (result != 0)
        return {result, 0};
    // From here on the volume's record was read (or there is none: the create wizard).
    const VolumeRecord volume(volumeBytes);
    const bool nameChanged = create || name != volume.volumeName();
    // An unchanged name skips the lookup, which would otherwise find the volume itself and report
    // its own name as taken.
    if (nameChanged && vexa.getHandle(name.c_str()) != 0)
        return refuse(kNameTaken);
    // An empty name goes to the driver even when unchanged.
    if ((name.empty() || nameChanged) && checkVolumeName(name.c_str()) != 0)
        return refuse(kNameInvalid);
    if (create || volume.raidLevel() != 1)
        return {};
    return checkRaid1Volume(vexa, volume);
}

} // namespace rw
