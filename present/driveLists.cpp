#include "present/driveLists.h"

#include "entry/WizardData.h"
#include "entry/showMessage.h"
#include "platform/resources/Module.h"
#include "platform/ui/Control.h"
#include "platform/ui/Styles.h"
#include "present/driveDescription.h"
#include "storage/inventory.h"
#include "storage/resourceText.h"
#include "strings/strLoad.h"

#include <string>
#include <vector>

namespace rw {

namespace {

constexpr int kMessageRoom = 5000;
constexpr int kSuffixRoom = 256;
constexpr std::size_t kDescriptionRoom = 250;

void showRefusal(ui::Window* owner, res::Module* module, int captionId, int textId) {
    StringLoader loader(res::currentResourceModule());
    // Zero-filled, so a load that writes nothing leaves an empty string to show.
    std::vector<char> caption(kMessageRoom, '\0');
    std::vector<char> text(kMessageRoom, '\0');
    loader.loadInto(module, captionId, caption.data(), kMessageRoom);
    loader.loadInto(module, textId, text.data(), kMessageRoom);
    caption.back() = '\0';
    text.back() = '\0';
    showMessage(owner, text.data(), caption.data(), ui::MB_ICONERROR);
}

} // namespace

bool canCreateRecoveryVolume(ui::Window* owner, res::Module* module, int captionId, int textId) {
    const bool possible = recoveryVolumePossible();
    // A null module suppresses only the message; the answer is the same.
    if (!possible && module != nullptr)
        showRefusal(owner, module, captionId, textId);
    return possible;
}

void fillDriveList(ui::ComboBox& combo, bool includeAll) {
    const WizardData& data = *wizardRecord();
    res::Module* module =
        data.resourceModule != nullptr ? data.resourceModule : res::currentResourceModule();
    for (const CandidateDrive& drive : candidateDrives(includeAll)) {
        // Cleared anew for each drive: describeDrive leaves the buffer alone on failure, and the
        // item must not repeat the previous drive's line.
        char description[kDescriptionRoom] = {};
        describeDrive(module, drive.twoPartPort ? kFormatTwoPartPort : kFormatOnePartPort,
                      drive.handle, description, sizeof description);
        std::string text(description);
        if (drive.encrypted)
            text += resourceTextInto(kTextEncryptedSuffix, kSuffixRoom);
        const int index = combo.addString(text);
        // The handle goes to the index that addString reported, which keeps it with its own text;
        // a negative index means there is no item to attach it to.
        if (index >= 0)
            combo.setItemData(index, drive.handle);
    }
}

void selectDefaultDrive(ui::ComboBox& combo, bool forMaster) {
    std::vector<VexaHandle> drives;
    // Handles are gathered in item order, so the chosen position is also the combo box index. A
    // negative choice leaves the selection as it is.
    for (int i = 0; i < combo.count(); ++i)
        drives.push_back(combo.itemData(i));
    const int choice = defaultDriveIndex(drives, forMaster);
    if (choice >= 0)
        combo.setCurSel(choice);
}

std::uint32_t selectedDrive(const ui::ComboBox& combo) {
    const int selected = combo.curSel();
    return selected == ui::CB_ERR ? 0 : combo.itemData(selected);
}

bool selectDrive(ui::ComboBox& combo, std::uint32_t drive) {
    if (drive == 0)
        return false;
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemData(i) == drive) {
            combo.setCurSel(i);
            return true;
        }
    }
    return false;
}

} // namespace rw
