// A second program over the driver, for the tests that need another process:
//   vexa_helper volumes          prints the name of every volume, one a line
//   vexa_helper churn HANDLE     renames volume HANDLE back and forth until it is killed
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

} // namespace

// Exit codes are 0 for success, 1 for a driver call that failed and 2 for wrong usage. A HANDLE
// that is not a number becomes 0, as strtoul's result is not checked.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "volumes") == 0)
        return printVolumes();
    if (argc >= 3 && std::strcmp(argv[1], "churn") == 0)
        return churn(static_cast<VexaHandle>(std::strtoul(argv[2], nullptr, 10)));
    std::fprintf(stderr, "usage: vexa_helper volumes | churn HANDLE\n");
    return 2;
}
