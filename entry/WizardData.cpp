#include "entry/WizardData.h"

#include "records/ArrayRecord.h"
#include "records/VolumeRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <type_traits>

namespace rw {
namespace {

// Zero-initialised before any code of the library runs.
WizardData theRecord;
static_assert(std::is_trivially_copyable_v<WizardData>);

} // namespace

WizardData* wizardRecord() {
    return &theRecord;
}

void clearWizardRecord() {
    theRecord = WizardData{};
}

void loadVolume() {
    WizardData& data = theRecord;
    Vexa vexa(false);
    // The name as a bounded text, whatever the field holds.
    const std::string name(data.volumeName, ::strnlen(data.volumeName, sizeof data.volumeName));
    const VexaHandle volumeHandle = vexa.getHandle(name.c_str());

    const auto volume = readVolume(vexa, volumeHandle);
    if (!volume)
        return;
    data.volumeSizeMb = volume->volumeSizeMb();
    data.volumeHandle = volume->handle();
    if (data.volumeKind == kKindModify)
        data.updatePolicy = static_cast<std::int32_t>(volume->updatePolicy());

    const VexaHandle arrayHandle = volume->arrayHandle();
    if (!readArray(vexa, arrayHandle))
        return;

    std::array<VexaHandle, kMemberSlots> members{};
    std::uint32_t byteCount = static_cast<std::uint32_t>(sizeof members);
    if (vexa.getHandles(members.data(), &byteCount, MemberDisk, arrayHandle, -1, -1) != 0)
        return;

    // The driver counts separately from the list. More members than the table's 50 slots are
    // cut to the 50 that were listed: memberCount never claims a slot that holds no member.
    const std::uint32_t count = vexa.getCount(MemberDisk, arrayHandle, -1, -1);
    const std::uint32_t kept = std::min<std::uint32_t>(count, kMemberSlots);
    std::copy_n(members.begin(), kept, data.memberHandles);
    data.memberCount = kept;
}

} // namespace rw
