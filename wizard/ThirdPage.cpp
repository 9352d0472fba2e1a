#include "wizard/ThirdPage.h"

#include "entry/showMessage.h"
#include "platform/ui/Styles.h"
#include "present/driveDescription.h"
#include "present/driveLists.h"
#include "present/pageRefusals.h"
#include "present/propertyList.h"
#include "records/FieldText.h"
#include "records/Records.h"
#include "storage/inventory.h"
#include "storage/volumeActions.h"
#include "vexa/Vexa.h"
#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace rw {

namespace {

// Header title and subtitle: the RAID 1 conversion has its own. The library's own table has no
// text for the create wizard's subtitle, so the create wizard's subtitle stays empty unless a
// satellite supplies one.
int headerTitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1
               ? ids::text::kConvertRecoveryDriveTitle
               : ids::text::kRecoveryDriveTitle;
}
int headerSubtitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1
               ? ids::text::kConvertRecoveryDriveSubtitle
               : ids::text::kRecoveryDriveSubtitle;
}

namespace text = ids::text;

constexpr std::uint32_t kAllChecks = 0xFFFFFFFF;
constexpr std::size_t kDescriptionRoom = 250;
// The member table's size in bytes: the form in which the size query and the create request
// hand it to the driver.
constexpr std::uint32_t kMemberTableBytes = kMemberSlots * sizeof(VexaHandle);
constexpr std::int32_t kAny = -1;

} // namespace

ThirdPage::ThirdPage(WizardData* record)
    : Page(kLayoutId), record_(record != nullptr ? record : wizardRecord()) {
    setUpHeaderPage(*this, record_, headerTitleId(record_), headerSubtitleId(record_));
}

ThirdPage::~ThirdPage() = default;

bool ThirdPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    setText(kWarningId, loadPageText(record_, text::kRecoveryWarning));

    ui::ListView& properties = list(kPropertiesId);
    properties.insertColumn(0, loadPageText(record_, text::kParameterColumn), ui::LVCFMT_LEFT);
    properties.insertColumn(1, loadPageText(record_, text::kValueColumn), ui::LVCFMT_LEFT);
    fitColumns(properties, 0);
    return true;
}

bool ThirdPage::onSetActive() {
    setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    // The candidates depend on the master drive chosen on the page before: rebuild each time.
    // A drive the user chose on an earlier visit stays chosen while it is still offered, so
    // coming back to look never changes the drive that is to be erased; otherwise (no choice
    // of the user's, or one that is no longer offered) the default for this master is taken.
    ui::ComboBox& drives = combo(kDriveListId);
    drives.resetContent();
    if (record_->volumeKind == kKindConvertRaid1)
        fillForConversion();
    else
        fillForCreate();
    if (userChoice_ != selectedDrive(drives)) {
        if (selectDrive(drives, userChoice_))
            fillDriveProperties(drives, list(kPropertiesId), false);
        else
            userChoice_ = 0;
    }
    // With nothing selected the property list would still describe a drive that is no longer
    // offered (for example the drive that has just become the master).
    if (combo(kDriveListId).curSel() == ui::CB_ERR)
        list(kPropertiesId).deleteAllItems();
    return Page::onSetActive();
}

void ThirdPage::fillForCreate() {
    setText(kDriveGroupId, loadPageText(record_, text::kRecoveryDrivesGroup));
    fitColumns(list(kPropertiesId), 0);
    ui::ComboBox& drives = combo(kDriveListId);
    fillDriveList(drives, false);
    selectDefaultDrive(drives, false);
    fillDriveProperties(drives, list(kPropertiesId), false);
}

void ThirdPage::rereadMembers() {
    Vexa vexa(false);
    const std::optional<VolumeRecord> volume =
        readVolume(vexa, vexa.getHandle(fieldText(record_->volumeName).c_str()));
    if (!volume)
        return;
    readMembersInto(vexa, volume->arrayHandle(), *record_);
}

void ThirdPage::fillForConversion() {
    rereadMembers();
    setText(kDriveGroupId, loadPageText(record_, text::kRecoveryDrivesGroup));

    // Every member but the master: for a RAID 1 volume, the other member.
    ui::ComboBox& drives = combo(kDriveListId);
    const std::uint32_t slots =
        std::min<std::uint32_t>(record_->memberCount, static_cast<std::uint32_t>(kMemberSlots));
    for (std::uint32_t i = 0; i < slots; ++i) {
        const VexaHandle drive = record_->memberHandles[i];
        if (drive == 0 || drive == record_->masterHandle)
            continue;
        char description[kDescriptionRoom] = "";
        describeDrive(record_->resourceModule, kFormatOnePartPort, drive, description,
                      sizeof description);
        const int index = drives.addString(description);
        drives.setItemData(index, drive);
    }
    selectDefaultDrive(drives, false);
    fillDriveProperties(drives, list(kPropertiesId), false);
}

void ThirdPage::onCommand(int controlId, int notifyCode) {
    if (controlId == kDriveListId && notifyCode == ui::CBN_SELCHANGE) {
        userChoice_ = selectedDrive(combo(kDriveListId));
        fillDriveProperties(combo(kDriveListId), list(kPropertiesId), false);
    }
}

void ThirdPage::showError(int textId) {
    const std::string text = loadPageText(record_, textId);
    showMessage(this, text.c_str(), title().c_str(), ui::MB_ICONERROR);
}

int ThirdPage::onWizardNext() {
    ui::ComboBox& drives = combo(kDriveListId);
    const int selected = drives.curSel();
    const VexaHandle recovery = selected == ui::CB_ERR ? 0 : drives.itemData(selected);

    // When the system record cannot be read, neither flag is known. Both are taken the way
    // that keeps the user from harm: no large-volume support (the user is asked before a volume
    // the boot firmware may not show), and equal encryption states required (a mixed pair is
    // refused rather than an encrypted master copied onto an unencrypted drive, or the other
    // way round, against a rule the system may have).
    bool largeVolumeSupport = false;
    bool sameEncryptionRequired = true;
    {
        Vexa vexa(false);
        if (const std::optional<SystemRecord> system = readSystem(vexa)) {
            largeVolumeSupport = system->largeVolumeSupport();
            sameEncryptionRequired = system->sameEncryptionRequired();
        }
    }

    std::fill(std::begin(record_->memberHandles), std::end(record_->memberHandles), 0u);
    record_->memberHandles[0] = record_->masterHandle;
    record_->memberHandles[1] = recovery;
    record_->memberCount = kMemberTableBytes;

    PageContext context;
    context.owner = this;
    context.caption = title();
    if (runPageChecks(context, kAllChecks) != 0)
        return -1;
    if (!sizeRulesAllow(largeVolumeSupport))
        return -1;
    if (!encryptionRuleAllows(sameEncryptionRequired, recovery))
        return -1;
    return Page::onWizardNext();
}

bool ThirdPage::sizeRulesAllow(bool largeVolumeSupport) {
    // The convert wizard has the RAID 1 volume's size already; the size found here is not kept.
    std::optional<std::uint32_t> size;
    if (record_->volumeSizeMb != 0) {
        size = record_->volumeSizeMb;
    } else {
        std::uint32_t queried = 0;
        if (queryVolumeSize(*record_, queried) == 0)
            size = queried;
    }
    if (!size)
        return true; // no size: the two-terabyte rules do not apply

    if (*size >= kTwoTerabytesMb && anySystemDisk(record_->memberHandles, kMemberTableBytes)) {
        showError(text::kSystemVolumeTooLarge);
        return false;
    }
    if (!largeVolumeSupport && *size > kTwoTerabytesMb) {
        const std::string question = loadPageText(record_, text::kLargeVolumeQuestion);
        const int answer = showMessage(this, question.c_str(), title().c_str(),
                                       ui::MB_YESNO | ui::MB_ICONINFORMATION);
        if (answer != ui::IDYES)
            return false;
    }
    return true;
}

bool ThirdPage::encryptionRuleAllows(bool sameEncryptionRequired, VexaHandle recovery) {
    Vexa vexa(false);
    const std::optional<DiskRecord> master = readDisk(vexa, record_->masterHandle);
    const std::optional<DiskRecord> target = readDisk(vexa, recovery);
    if (!master || !target)
        return false; // stays without a message
    if (sameEncryptionRequired && master->encryptionState() != target->encryptionState()) {
        showError(text::kEncryptionDiffers);
        return false;
    }
    return true;
}

} // namespace rw
