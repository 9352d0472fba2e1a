#include "wizard/SecondPage.h"

#include "platform/ui/Styles.h"
#include "present/driveDescription.h"
#include "present/driveLists.h"
#include "present/formatResource.h"
#include "present/pageRefusals.h"
#include "present/propertyList.h"
#include "records/FieldText.h"
#include "vexa/Vexa.h"
#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace rw {

namespace {

// Header title and subtitle: the RAID 1 conversion has its own.
int headerTitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1
               ? ids::text::kConvertNameAndMasterTitle
               : ids::text::kNameAndMasterTitle;
}
int headerSubtitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1
               ? ids::text::kConvertNameAndMasterSubtitle
               : ids::text::kNameAndMasterSubtitle;
}

namespace text = ids::text;

constexpr int kNameInputLimit = 16;
constexpr std::size_t kDescriptionRoom = 250;
constexpr std::uint32_t kNameChecks = 0x12; // NameAndVolume, and a bit without meaning

} // namespace

SecondPage::SecondPage(WizardData* record)
    : Page(kLayoutId), record_(record != nullptr ? record : wizardRecord()) {
    setUpHeaderPage(*this, record_, headerTitleId(record_), headerSubtitleId(record_));
}

SecondPage::~SecondPage() = default;

std::string SecondPage::firstFreeVolumeName(const char* nameTemplate) {
    Vexa vexa(false);
    std::optional<std::string> previous;
    for (int n = 0;; ++n) {
        // The name goes into the wizard record: it is built only when it fits there.
        std::optional<std::string> name = formatResourceWithin(kVolumeNameRoom, nameTemplate, n);
        // A template that cannot take the number, or one whose text no longer changes with
        // it, will never give another name: stop rather than search forever.
        if (!name || (previous && *name == *previous))
            return std::string();
        if (vexa.getHandle(name->c_str()) == 0)
            return *name;
        if (n == INT_MAX)
            return std::string();
        previous = std::move(name);
    }
}

bool SecondPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    edit(kNameEditId).setLimitText(kNameInputLimit);

    ui::ListView& properties = list(kPropertiesId);
    properties.insertColumn(0, loadPageText(record_, text::kParameterColumn), ui::LVCFMT_LEFT);
    properties.insertColumn(1, loadPageText(record_, text::kValueColumn), ui::LVCFMT_LEFT);
    fitColumns(properties, 0);

    if (record_->wizardMode == kModeCreate)
        fillForCreate();
    else if (record_->wizardMode == kModeConvertRaid1)
        fillForConversion();
    return true;
}

void SecondPage::fillForCreate() {
    setText(kNameLabelId, loadPageText(record_, text::kVolumeNameLabel));
    setText(kNameHintId, loadPageText(record_, text::kNameHint));

    const std::string nameTemplate = loadPageText(record_, text::kVolumeNameTemplate);
    setText(kNameEditId, firstFreeVolumeName(nameTemplate.c_str()));

    setText(kDriveGroupId, loadPageText(record_, text::kMasterDrivesGroup));
    fitColumns(list(kPropertiesId), 0);

    ui::ComboBox& drives = combo(kDriveListId);
    fillDriveList(drives, true);
    selectDefaultDrive(drives, true);
    fillDriveProperties(drives, list(kPropertiesId), true);
}

void SecondPage::fillForConversion() {
    // Filled by the page itself, so the input limit does not cut a longer name.
    setText(kNameEditId, fieldText(record_->volumeName));
    setText(kNameLabelId, loadPageText(record_, text::kVolumeNameLabel));
    setText(kNameHintId, loadPageText(record_, text::kNameHint));
    setText(kDriveGroupId, loadPageText(record_, text::kMasterDrivesGroup));

    ui::ComboBox& drives = combo(kDriveListId);
    const std::uint32_t members =
        std::min<std::uint32_t>(record_->memberCount, static_cast<std::uint32_t>(kMemberSlots));
    for (std::uint32_t i = 0; i < members; ++i) {
        const VexaHandle drive = record_->memberHandles[i];
        char description[kDescriptionRoom] = "";
        describeDrive(record_->resourceModule, kFormatOnePartPort, drive, description,
                      sizeof description);
        const int index = drives.addString(description);
        drives.setItemData(index, drive);
    }
    selectDefaultDrive(drives, true);
    fillDriveProperties(drives, list(kPropertiesId), true);
}

bool SecondPage::onSetActive() {
    // The name and the list keep what the user left in them.
    setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    return Page::onSetActive();
}

void SecondPage::onCommand(int controlId, int notifyCode) {
    if (controlId == kDriveListId && notifyCode == ui::CBN_SELCHANGE)
        fillDriveProperties(combo(kDriveListId), list(kPropertiesId), true);
}

int SecondPage::onWizardNext() {
    // The name as typed (at most 259 bytes), of which the record keeps 19.
    storeEditedName(*record_, text(kNameEditId));

    // With no entry selected this is the list's error value, which no driver read accepts.
    ui::ComboBox& drives = combo(kDriveListId);
    record_->masterHandle = drives.itemData(drives.curSel());

    PageContext context;
    context.owner = this;
    context.caption = title();
    if (runPageChecks(context, kNameChecks) != 0)
        return -1;
    return Page::onWizardNext();
}

} // namespace rw
