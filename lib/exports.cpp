// The wizard library's exported functions. Each runs one wizard from start to end: choose the
// module of the texts, claim the machine-wide guard, run the checks that decide whether the
// wizard may open, begin the run in the wizard record, build and run the sheet, then tear down
// in reverse order. Nothing is thrown across them; every refusal returns -1.
#include "lib/TandoWiz.h"

#include "entry/WizardData.h"
#include "entry/showMessage.h"
#include "entry/wizardGuard.h"
#include "platform/resources/Module.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "present/driveLists.h"
#include "records/FieldText.h"
#include "records/Records.h"
#include "storage/inventory.h"
#include "strings/languageSelection.h"
#include "strings/strLoad.h"
#include "vexa/Vexa.h"
#include "wizard/TandoSheet.h"
#include "wizard/modes.h"

#include <optional>
#include <string>

namespace {

using rw::res::Module;
using rw::ui::Window;

// Satellites are resource scripts: <code>/RaidWizTando_<code>.rc below the installation folder.
constexpr const char* kSatellitePattern = "RaidWizTando_%s.rc";
constexpr std::uint32_t kErrorStyle = rw::ui::MB_ICONERROR | rw::ui::MB_OK; // 16

constexpr int kWizardOpenText = rw::ids::text::kWizardAlreadyOpen;
constexpr int kCannotCreateText = rw::ids::text::kCannotCreate;
constexpr int kArrayHasMoreVolumesText = rw::ids::text::kSeveralVolumes;

const rw::WizardMode& modeRow(std::int32_t mode) {
    return *rw::findWizardMode(mode);
}

// The module whose resources supply the wizard's texts: a satellite only for a caller with a
// window, and only when one can be loaded.
Module* chooseModule(Window* parent) {
    if (parent == nullptr)
        return rw::res::ownModule();
    const rw::ModuleChoice choice = rw::chooseResourceModule(kSatellitePattern);
    if (choice.moduleToUse != nullptr)
        return choice.moduleToUse;
    return choice.defaultModule != nullptr ? choice.defaultModule : rw::res::ownModule();
}

// An error box of texts from `module`, shown before or without a sheet.
void showError(Window* owner, Module* module, int textId, int captionId) {
    StringLoader loader(module);
    rw::showMessage(owner, loader.load(textId), loader.load(captionId), kErrorStyle);
}

// Every entry point claims the guard first, or tells the user that another wizard
// is open. False when the call must end; the record is then untouched.
bool claimGuard(Window* parent, Module* module, int wizardName, rw::WizardGuard& guard) {
    guard = rw::acquireWizardGuard(rw::kWizardGuardName);
    if (guard.result == rw::kWizardGuardOwned)
        return true;
    // A refused claim holds no handle: nothing is left to release.
    showError(parent, module, kWizardOpenText, wizardName);
    return false;
}

// A volume name argument fits the record's 259 characters and its terminator, or the call is
// refused: a cut name would name another volume than the caller meant.
bool volumeNameFits(const char* volumeName) {
    return volumeName != nullptr &&
           rw::boundedText(volumeName, rw::kVolumeNameRoom).size() < rw::kVolumeNameRoom;
}

// Begins the run: the record is cleared, then its head is filled.
void beginRun(Module* module, std::int32_t mode, std::int32_t kind, const char* volumeName) {
    rw::clearWizardRecord();
    rw::WizardData* record = rw::wizardRecord();
    record->resourceModule = module;
    // Bounded whatever the caller passed; the entry points refuse longer names first.
    rw::setFieldText(record->volumeName, rw::boundedText(volumeName, rw::kVolumeNameRoom - 1));
    record->volumeKind = kind;
    record->wizardMode = mode;
}

// Builds the sheet, runs it modally and destroys it; returns its close result.
int runSheet(const char* caption) {
    rw::TandoSheet sheet(rw::wizardRecord(), caption, 0);
    return sheet.doModal();
}

template <typename Body> std::int32_t noThrow(Body body) {
    try {
        return body();
    } catch (...) {
        return -1;
    }
}

// A wizard on an existing volume whose sheet opens without further checks (modify, convert to
// RAID 1): the opening, the run begun with the caller's name, the sheet. Always -1.
std::int32_t runVolumeWizard(const char* volumeName, void* parentWindow, std::int32_t mode) {
    return noThrow([&]() -> std::int32_t {
        const rw::WizardMode& row = modeRow(mode);
        if (!volumeNameFits(volumeName))
            return -1;
        Window* parent = static_cast<Window*>(parentWindow);
        Module* module = chooseModule(parent);
        rw::WizardGuard guard;
        if (!claimGuard(parent, module, row.wizardNameId, guard))
            return -1;
        beginRun(module, row.mode, row.volumeKind, volumeName);
        runSheet(row.sheetCaption);
        return -1;
    });
}

} // namespace

TANDOWIZ_API std::int32_t TandoWizCreate(void* parentWindow) {
    return noThrow([&]() -> std::int32_t {
        const rw::WizardMode& row = modeRow(rw::kModeCreate);
        const int wizardName = row.wizardNameId;
        Window* parent = static_cast<Window*>(parentWindow);
        Module* module = chooseModule(parent);
        rw::WizardGuard guard;
        if (!claimGuard(parent, module, wizardName, guard))
            return -1;
        if (!rw::canCreateRecoveryVolume(parent, module, wizardName, kCannotCreateText))
            return -1;
        if (rw::otherVolumeExists("", rw::kKindCreate)) {
            showError(parent, module, kCannotCreateText, wizardName);
            return -1;
        }
        beginRun(module, row.mode, row.volumeKind, nullptr);
        const int result = runSheet(row.sheetCaption);
        return result == rw::ui::ID_WIZCANCEL ? -1 : result;
    });
}

TANDOWIZ_API std::int32_t TandoWizModify(const char* volumeName, void* parentWindow) {
    return runVolumeWizard(volumeName, parentWindow, rw::kModeModify);
}

TANDOWIZ_API std::int32_t TandoWizConvertTandoToRAID1(const char* volumeName, void* parentWindow) {
    return runVolumeWizard(volumeName, parentWindow, rw::kModeToRaid1);
}

TANDOWIZ_API std::int32_t TandoWizConvertRAID1ToTando(const char* volumeName, void* parentWindow) {
    return noThrow([&]() -> std::int32_t {
        if (!volumeNameFits(volumeName))
            return -1;
        const rw::WizardMode& row = modeRow(rw::kModeConvertRaid1);
        const int wizardName = row.wizardNameId;
        Window* parent = static_cast<Window*>(parentWindow);
        Module* module = chooseModule(parent);
        rw::WizardGuard guard;
        if (!claimGuard(parent, module, wizardName, guard))
            return -1;
        beginRun(module, row.mode, row.volumeKind, volumeName);

        Vexa vexa(false);
        const std::optional<rw::VolumeRecord> volume =
            rw::readVolume(vexa, vexa.getHandle(volumeName));
        if (!volume)
            return -1;
        const std::optional<rw::ArrayRecord> array = rw::readArray(vexa, volume->arrayHandle());
        if (!array)
            return -1;
        if (array->volumeCount() > 1) {
            showError(parent, module, kArrayHasMoreVolumesText, wizardName);
            return -1;
        }
        // Another volume on the machine: a recovery volume cannot be made, for the reasons
        // that kCannotCreate gives (the number of volumes among them).
        if (rw::otherVolumeExists(volumeName, rw::kKindCreate)) {
            showError(parent, module, kCannotCreateText, wizardName);
            return -1;
        }
        runSheet(row.sheetCaption);
        return -1;
    });
}

TANDOWIZ_API void TandoWizSetFrontEnd(rw::ui::FrontEnd* frontEnd) {
    rw::ui::setFrontEnd(frontEnd);
}

TANDOWIZ_API void TandoWizSetInstallDir(const char* folder) {
    rw::setInstallDir(folder != nullptr ? std::string(folder) : std::string());
}
