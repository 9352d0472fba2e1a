#include "storage/pageChecks.h"

#include "entry/WizardData.h"
#include "entry/showMessage.h"
#include "platform/ui/Styles.h"
#include "storage/driverReads.h"
#include "storage/resourceText.h"
#include "storage/volumeActions.h"

#include <cstring>
#include <string>

namespace rw {

namespace L = vexa::layout;
using reads::ObjectBuffer;

namespace {

constexpr std::int32_t kRuleBroken = 1;
constexpr std::size_t kLongestName = 16;
constexpr std::int32_t kFailedOrSmartMask = 0x30;
constexpr std::int32_t kAny = -1;

enum MessageId : int {
    kRecoveryTooSmall = 165,
    kNameTaken = 210,
    kNameInvalid = 211,
    kMemberFailed = 213,
    kNotStable = 214,
    kSeveralVolumes = 215,
};

std::int32_t refuse(const PageContext& context, int messageId) {
    const std::string text = resourceText(messageId);
    showMessage(context.owner, text.c_str(), context.caption.c_str(), ui::MB_ICONERROR);
    return kRuleBroken;
}

// The rules for a RAID 1 volume about to become a recovery volume: healthy, no failed member,
// alone on its array.
std::int32_t checkRaid1Volume(const PageContext& context, Vexa& vexa, const ObjectBuffer& volume) {
    const VexaHandle arrayHandle = volume.u32(L::object::arrayHandle);
    ObjectBuffer array;
    const _Error arrayResult = reads::readObject(vexa, arrayHandle, array);
    const std::uint32_t failedMembers =
        vexa.getCount(MemberDisk, arrayHandle, kFailedOrSmartMask, kAny);
    if (arrayResult != 0 || volume.u32(L::object::volumeState) != 1 ||
        array.u32(L::object::arrayState) != 1)
        return refuse(context, failedMembers != 0 ? kMemberFailed : kNotStable);
    if (failedMembers != 0)
        return refuse(context, kMemberFailed);
    if (array.u32(L::object::volumeCount) > 1)
        return refuse(context, kSeveralVolumes);
    return 0;
}

} // namespace

std::int32_t runPageChecks(const PageContext& context, std::uint32_t checks) {
    const WizardData& data = *wizardRecord();
    Vexa vexa(false);

    // The result is the code of the most recent driver read until a rule decides.
    ObjectBuffer master;
    const _Error masterRead = reads::readObject(vexa, data.masterHandle, master);
    std::int32_t result = masterRead;

    if ((checks & PageChecks::Capacity) != 0) {
        ObjectBuffer recovery;
        const _Error recoveryRead = reads::readObject(vexa, data.memberHandles[1], recovery);
        result = recoveryRead;
        if (masterRead == 0 && recoveryRead == 0 && data.masterHasPartition != 0 &&
            master.u32(L::object::capacityMb) > recovery.u32(L::object::capacityMb))
            return refuse(context, kRecoveryTooSmall);
    }

    const bool create = data.wizardMode == kModeCreate;
    ObjectBuffer volume;
    if (!create)
        result = reads::readObject(vexa, data.volumeHandle, volume);

    if ((checks & PageChecks::NameAndVolume) == 0)
        return result;

    const std::string name(data.volumeName, ::strnlen(data.volumeName, sizeof data.volumeName));
    if (name.size() > kLongestName)
        return refuse(context, kNameInvalid);
    if (result != 0)
        return result;
    const bool nameChanged = create || name != volume.text(L::object::volumeName);
    if (nameChanged && vexa.getHandle(name.c_str()) != 0)
        return refuse(context, kNameTaken);
    if ((name.empty() || nameChanged) && checkVolumeName(name.c_str()) != 0)
        return refuse(context, kNameInvalid);
    if (create || volume.u32(L::object::raidLevel) != 1)
        return 0;
    return checkRaid1Volume(context, vexa, volume);
}

} // namespace rw
