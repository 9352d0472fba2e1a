// The one process-wide record of the running wizard.
#pragma once

#include "vexa/Vexa.h"

#include <cstdint>

namespace rw::res {
class Module;
}
namespace rw::ui {
struct Font;
}
class StringLoader;

namespace rw {

inline constexpr int kMemberSlots = 50;
inline constexpr int kVolumeNameRoom = 260;

// Wizard modes and volume kinds.
inline constexpr std::int32_t kModeCreate = 0;
inline constexpr std::int32_t kModeModify = 1;
inline constexpr std::int32_t kModeConvertRaid1 = 2; // RAID 1 volume to recovery volume
inline constexpr std::int32_t kModeToRaid1 = 3;      // recovery volume to RAID 1
inline constexpr std::int32_t kKindCreate = 6;
inline constexpr std::int32_t kKindModify = 5;
inline constexpr std::int32_t kKindConvertRaid1 = 1;
inline constexpr std::int32_t kKindToRaid1 = 0;

// Update policies.
inline constexpr std::int32_t kPolicyOnRequest = 1;
inline constexpr std::int32_t kPolicyContinuous = 2;

struct WizardData {
    const ui::Font* titleFont;
    res::Module* resourceModule;
    VexaHandle memberHandles[kMemberSlots];
    std::uint32_t memberCount;
    std::uint32_t volumeSizeMb;
    std::int32_t volumeKind;
    std::int32_t updatePolicy;
    VexaHandle masterHandle;
    char volumeName[kVolumeNameRoom];
    VexaHandle volumeHandle;
    std::int32_t swapRequested;
    std::int32_t masterHasPartition;
    StringLoader* strings;
    std::int32_t wizardMode;
};

// The record; all zero when the library is loaded.
WizardData* wizardRecord();

// Clears every field to zero (the start of a run).
void clearWizardRecord();

// Reads the volume named by volumeName into the record (modes 1 to 3). Silent on failure.
void loadVolume();

// Lists the members of array `arrayHandle` into `data`: the first 50 listed, memberCount the
// number kept. False, with the record untouched, when the list cannot be read.
bool readMembersInto(Vexa& vexa, VexaHandle arrayHandle, WizardData& data);

} // namespace rw
