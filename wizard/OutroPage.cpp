#include "wizard/OutroPage.h"

#include "entry/showMessage.h"
#include "platform/ui/Styles.h"
#include "present/formatResource.h"
#include "records/FieldText.h"
#include "storage/volumeActions.h"
#include "wizard/modes.h"
#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace rw {

namespace {

struct CompletionIds {
    int title;
    int failure;
};

CompletionIds completionIds(std::int32_t mode) {
    const WizardMode* row = findWizardMode(mode);
    if (row == nullptr)
        return {0, 0};
    return {row->completionTitleId, row->failureId};
}

// The template of the completion text for the create, modify and RAID 1 conversion wizards.
int templateId(const WizardData& record) {
    // Only modes accepted by sizedMode get here from completionText, so a new sized mode needs a
    // case in this switch as well as there.
    switch (record.wizardMode) {
    case kModeCreate:
        return record.masterHasPartition == 1 ? ids::text::kCreateCompletionText
                                              : ids::text::kCreateCompletionTextNoPartition;
    case kModeModify:
        return ids::text::kModifyCompletionText;
    case kModeConvertRaid1:
        return ids::text::kConvertCompletionText;
    default:
        return 0;
    }
}

int policyNameId(std::int32_t policy) {
    return policy == kPolicyOnRequest ? ids::text::kOnRequestPolicy : ids::text::kContinuousPolicy;
}

bool sizedMode(std::int32_t mode) {
    return mode == kModeCreate || mode == kModeModify || mode == kModeConvertRaid1;
}

std::string recordName(const WizardData& record) {
    return fieldText(record.volumeName);
}

} // namespace

OutroPage::OutroPage(WizardData* record) : Page(kLayoutId), record_(record) {
    setUpWatermarkPage(*this, record);
}

OutroPage::~OutroPage() = default;

std::string OutroPage::completionText(const WizardData& record) {
    if (record.wizardMode == kModeToRaid1)
        return loadPageText(&record, ids::text::kToRaid1CompletionText);
    if (!sizedMode(record.wizardMode))
        return {};
    const std::string format = loadPageText(&record, templateId(record));
    const std::string policy = loadPageText(&record, policyNameId(record.updatePolicy));
    // A template that asks for other arguments than the name and the policy (a satellite's
    // mistake) is shown as it stands rather than formatted from arguments that are not there.
    const std::optional<std::string> text =
        formatResource(format.c_str(), recordName(record), policy);
    return text ? *text : format;
}

bool OutroPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    WizardData& record = *record_;

    setText(kTitleId, loadPageText(&record, completionIds(record.wizardMode).title));
    if (ui::Control* title = control(kTitleId))
        title->setFont(record.titleFont, true);
    buildTexts();

    if (sizedMode(record.wizardMode)) {
        // Decided before the query below fills the size in. Afterwards a modify wizard that
        // started with 0 would look as if the volume had given its own size, and Back would no
        // longer withdraw it.
        sizeFromQuery_ = record.wizardMode == kModeCreate || record.volumeSizeMb == 0;
        if (record.volumeSizeMb == 0)
            querySize();
        rememberMemberTable();
    }
    freshlyBuilt_ = true;
    return true;
}

bool OutroPage::onSetActive() {
    setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_FINISH);
    if (!freshlyBuilt_) {
        buildTexts();
        refreshSize();
    }
    freshlyBuilt_ = false;
    return Page::onSetActive();
}

int OutroPage::onWizardBack() {
    if (sizeFromQuery_) {
        // A size of 5000 moves to withdrawnSizeMb_ and leaves 0 in the record. If the query had
        // failed, both are 0 and refreshSize asks again.
        withdrawnSizeMb_ = record_->volumeSizeMb;
        record_->volumeSizeMb = 0;
    }
    return Page::onWizardBack();
}

bool OutroPage::onWizardFinish() {
    WizardData& record = *record_;
    VolumeRequest request = makeVolumeRequest(record);
    _Error result = 0;
    std::string reason;
    switch (record.wizardMode) {
    case kModeCreate:
        result = submitCreate(record, request, &reason);
        break;
    case kModeModify:
    case kModeConvertRaid1:
        result = submitModification(record, request, &reason);
        break;
    case kModeToRaid1:
        result = submitConversionToRaid1(record, request, &reason);
        break;
    default:
        break;
    }
    if (result != 0) {
        // The mode's failure text, and the driver's reason, when it gave one, as the box's
        // detail.
        const std::string text = loadPageText(&record, completionIds(record.wizardMode).failure);
        showMessage(this, text.c_str(), title().c_str(), ui::MB_ICONERROR | ui::MB_OK, reason);
    }
    // The wizard closes whatever the driver answered; nothing is retried.
    return true;
}

void OutroPage::buildTexts() {
    setText(kTextId, completionText(*record_));
}

void OutroPage::querySize() {
    // The query works on a local copy, so a failure leaves the record's size as it was.
    std::uint32_t sizeMb = record_->volumeSizeMb;
    if (queryVolumeSize(*record_, sizeMb) == 0)
        record_->volumeSizeMb = sizeMb;
}

void OutroPage::refreshSize() {
    if (!sizeFromQuery_)
        return;
    WizardData& record = *record_;
    // A size already in the record was found by the recovery drive page for the table now
    // chosen; otherwise the withdrawn size serves again only for the same table.
    if (record.volumeSizeMb == 0) {
        // A withdrawn 0 means there is nothing to put back, not a size of zero.
        if (withdrawnSizeMb_ != 0 && !memberTableChanged())
            record.volumeSizeMb = withdrawnSizeMb_;
        else
            querySize();
    }
    // Both steps run whichever way the size was found, so the next comparison is made against the
    // present table and no older size can return.
    withdrawnSizeMb_ = 0;
    rememberMemberTable();
}

// The comparison goes by position and covers all kMemberSlots entries, so the same two drives in
// exchanged order count as a change, and so does a difference beyond memberCount.
bool OutroPage::memberTableChanged() const {
    return record_->memberCount != sizedCount_ ||
           !std::equal(sizedTable_.begin(), sizedTable_.end(), record_->memberHandles);
}

void OutroPage::rememberMemberTable() {
    std::copy(record_->memberHandles, record_->memberHandles + kMemberSlots, sizedTable_.begin());
    sizedCount_ = record_->memberCount;
}

} // namespace rw
