// A second program over the driver, for the tests that need another process:
//   vexa_helper volumes          prints the name of every volume, one a line
//   vexa_helper churn HANDLE     renames volume HANDLE back and forth until it is killed
//   vexa_helper odd-requests     submits requests that name no object, some of them mis-sized
//                                or of a code without a request, to whichever backend is chosen
//   vexa_helper reasons          switches the policy of the first volume, then counts the
//                                volumes, then switches that of no volume, printing after each
//                                call "<call> <result> [<failure reason>]"
#include "vexa/RecordLayout.h"
#include "vexa/Requests.h"
#include "vexa/Vexa.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns 1 if the handles cannot be listed. A volume whose record cannot be read is left out
// without a message, so fewer lines than volumes is possible.
int printVolumes() {
    Vexa vexa(false);
    std::array<VexaHandle, 50> handles{};
    // The room is passed in bytes, not in handles.
    std::uint32_t bytes = sizeof handles;
    if (vexa.getHandles(handles.data(), &bytes, Volume, 0, -1, -1) != 0)
        return 1;
    // The count comes from a second call, and another process may change the machine in between.
    // The cap keeps the loop inside the 50 handles of the array.
    const std::uint32_t n = std::min<std::uint32_t>(vexa.getCount(Volume, 0, -1, -1), 50);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::array<std::uint8_t, vexa::layout::kObjectRecordSize> rec{};
        vexa::layout::writeU32(rec.data(), vexa::layout::object::size,
                               vexa::layout::kObjectRecordSize);
        if (vexa.getTable(ObjectTable, rec.data(), handles[i]) == 0)
            std::printf(
                "%s\n",
                vexa::layout::readText(rec.data(), vexa::layout::object::volumeName).c_str());
    }
    return 0;
}

// Leaves the loop only when a rename fails. The names have 5 and 16 characters, so the length of
// the stored name changes with every round.
int churn(VexaHandle volume) {
    static const std::array<VexaHandle, 50> empty{};
    const char* names[] = {"Short", "A longer name 01"};
    for (unsigned long i = 0;; ++i) {
        Vexa vexa(false);
        VolumeRequest r;
        r.set(vexa::layout::volumeRequest::objectHandle, volume);
        r.set(vexa::layout::volumeRequest::memberHandles, Vexa::shareTable(empty.data(), 50));
        r.set(vexa::layout::volumeRequest::memberCount, 200);
        r.setVolumeName(names[i % 2]);
        if (vexa.applyAction(0, ModifyVolume, r.data()) != 0)
            return 1;
    }
}

// Every call fails on every backend: no object has the handle, the name breaks the rules, or
// the request is wrong. What matters is the journal's line of each.
int oddRequests() {
    constexpr VexaHandle kNobody = 0xFFFFFFF0u;
    namespace L = vexa::layout;
    static const std::array<VexaHandle, 50> empty{};
    Vexa vexa(false);
    DriveNumberRequest drive;
    vexa.applyAction(kNobody, QueryDriveNumber, drive.data());
    // A drive-number request that says it is too short to hold the number.
    L::writeU32(drive.data(), L::driveNumberRequest::size, 4);
    vexa.applyAction(kNobody, QueryDriveNumber, drive.data());
    vexa.applyAction(kNobody, QueryDriveNumber, nullptr);

    VolumeRequest name;
    name.set(L::volumeRequest::checkFlags, L::kCheckName);
    name.setVolumeName(" no!");
    vexa.applyAction(0, CreateVolume, name.data());
    // The same question in a request of the wrong size is no question: a CreateVolume.
    name.set(L::volumeRequest::size, 56);
    vexa.applyAction(0, CreateVolume, name.data());

    VolumeRequest rename;
    rename.set(L::volumeRequest::objectHandle, kNobody);
    rename.set(L::volumeRequest::memberHandles, Vexa::shareTable(empty.data(), 50));
    rename.set(L::volumeRequest::memberCount, 200);
    rename.setVolumeName("Nobody");
    vexa.applyAction(0, ModifyVolume, rename.data());
    // Codes that take no request journal none, whatever is passed.
    vexa.applyAction(kNobody, SwapMasterAndRecovery, rename.data());
    vexa.applyAction(kNobody, static_cast<ActionCode>(1234), rename.data());

    UpdateRequest update(L::kUpdateStart);
    vexa.applyAction(kNobody, UpdateRecoveryDrive, update.data());
    return 0;
}

void printCall(const char* call, long long result, const Vexa& vexa) {
    std::printf("%s %lld [%s]\n", call, result, vexa.failureReason());
}

int reasons() {
    Vexa vexa(false);
    std::array<VexaHandle, 50> handles{};
    std::uint32_t bytes = sizeof handles;
    if (vexa.getHandles(handles.data(), &bytes, Volume, 0, -1, -1) != 0 || bytes == 0)
        return 1;
    printCall("policy", vexa.applyAction(handles[0], SwitchUpdatePolicy, nullptr), vexa);
    printCall("count", vexa.getCount(Volume, 0, -1, -1), vexa);
    printCall("nobody", vexa.applyAction(0xFFFFFFF0u, SwitchUpdatePolicy, nullptr), vexa);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "volumes") == 0)
        return printVolumes();
    if (argc >= 3 && std::strcmp(argv[1], "churn") == 0)
        return churn(static_cast<VexaHandle>(std::strtoul(argv[2], nullptr, 10)));
    if (argc >= 2 && std::strcmp(argv[1], "odd-requests") == 0)
        return oddRequests();
    if (argc >= 2 && std::strcmp(argv[1], "reasons") == 0)
        return reasons();
    std::fprintf(stderr, "usage: vexa_helper volumes | churn HANDLE | odd-requests | reasons\n");
    return 2;
}
