#include "entry/WizardData.h"

#include "records/ArrayRecord.h"
#include "records/FieldText.h"
#include "records/HandleList.h"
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
    const std::string name = fieldText(data.volumeName);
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

    readMembersInto(vexa, arrayHandle, data);
}

bool readMembersInto(Vexa& vexa, VexaHandle arrayHandle, WizardData& data) {
    HandleList members;
    if (listHandles(vexa, MemberDisk, arrayHandle, -1, -1, members) != 0)
        return false;
    // The driver counts separately from the list. More members than the table's 50 slots are
    // cut to the 50 that were listed: memberCount never claims a slot that holds no member.
    std::copy_n(members.handles.begin(), members.visited(), data.memberHandles);
    data.memberCount = members.visited();
    return true;
}

} // namespace rw
