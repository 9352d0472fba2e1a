/*
 * Lets the user pick one of two update policies and carries the choice into the shared wizard
 * record. The dialog setup selects the starting button, clicks keep the pair exclusive, and Next
 * stores the policy before moving on. In the modify wizard Next also reads the volume again and
 * compares it with the record, so a new name or a swap wish, which this page does not set itself,
 * counts as a change too.
 */
#include "wizard/FourthPage.h"

#include "entry/showMessage.h"
#include "platform/ui/Styles.h"
#include "records/FieldText.h"
#include "records/VolumeRecord.h"
#include "vexa/Vexa.h"
#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

#include <cstring>
#include <optional>
#include <string>

namespace rw {

namespace {

struct HeaderIds {
    int title;
    int subtitle;
};
// A null record gets the headings of the create wizard, as does any mode other than the two
// tested.
HeaderIds headerIds(const WizardData* record) {
    const std::int32_t mode = record != nullptr ? record->wizardMode : kModeCreate;
    if (mode == kModeModify)
        return {ids::text::kModifyUpdatePolicyTitle, ids::text::kModifyUpdatePolicySubtitle};
    if (mode == kModeConvertRaid1)
        return {ids::text::kConvertUpdatePolicyTitle, ids::text::kConvertUpdatePolicySubtitle};
    return {ids::text::kUpdatePolicyTitle, ids::text::kUpdatePolicySubtitle};
}

namespace text = ids::text;

} // namespace

FourthPage::FourthPage(WizardData* record)
    : Page(kLayoutId), record_(record != nullptr ? record : wizardRecord()) {
    // record_ is already set here, with the fallback in place of a null argument, so the headings
    // follow the record the page will really use.
    const HeaderIds ids = headerIds(record_);
    setUpHeaderPage(*this, record_, ids.title, ids.subtitle);
}

FourthPage::~FourthPage() = default;

// Both buttons are written, so selecting one clears the other without relying on a click.
void FourthPage::choose(int radioId) {
    button(kContinuousId).setCheck(radioId == kContinuousId ? 1 : 0);
    button(kOnRequestId).setCheck(radioId == kOnRequestId ? 1 : 0);
}

bool FourthPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    setText(kIntroId, loadPageText(record_, text::kUpdatePolicyIntro));
    setText(kGroupId, loadPageText(record_, text::kUpdatePoliciesGroup));
    setText(kContinuousId, loadPageText(record_, text::kContinuousChoice));
    setText(kOnRequestId, loadPageText(record_, text::kOnRequestChoice));

    // The modify wizard starts at the volume's current policy: 1 is on request, any other
    // value continuous. The other wizards start at continuous.
    const bool onRequest =
        record_->volumeKind == kKindModify && record_->updatePolicy == kPolicyOnRequest;
    choose(onRequest ? kOnRequestId : kContinuousId);
    return true;
}

bool FourthPage::onSetActive() {
    // The buttons keep the user's last choice.
    setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    return Page::onSetActive();
}

void FourthPage::onCommand(int controlId, int notifyCode) {
    if (notifyCode != ui::BN_CLICKED)
        return;
    // Exactly one of the two stays selected.
    if (controlId == kContinuousId && button(kContinuousId).checked() != 0)
        button(kOnRequestId).setCheck(0);
    else if (controlId == kOnRequestId && button(kOnRequestId).checked() != 0)
        button(kContinuousId).setCheck(0);
}

int FourthPage::onWizardNext() {
    if (button(kContinuousId).checked() != 0)
        record_->updatePolicy = kPolicyContinuous;
    else if (button(kOnRequestId).checked() != 0)
        record_->updatePolicy = kPolicyOnRequest;

    // This must follow the store above, because the comparison reads the new policy from the
    // record. The stored policy stays even when -1 keeps the user on the page.
    if (record_->wizardMode == kModeModify && !somethingChanged())
        return -1;
    return Page::onWizardNext();
}

bool FourthPage::somethingChanged() {
    Vexa vexa(false);
    const std::optional<VolumeRecord> volume = readVolume(vexa, record_->volumeHandle);
    if (!volume)
        return false;

    // Exact, case-sensitive comparison: a change of letter case is a change.
    const std::string name = fieldText(record_->volumeName);
    const bool sameName = volume->volumeName() == name;
    const bool samePolicy =
        static_cast<std::int32_t>(volume->updatePolicy()) == record_->updatePolicy;
    // A swap wish alone is enough to go on: with the same name and policy but swapRequested at 1,
    // this test fails and the result is true.
    if (sameName && samePolicy && record_->swapRequested == 0) {
        const std::string text = loadPageText(record_, text::kNothingChanged);
        showMessage(this, text.c_str(), title().c_str(), ui::MB_ICONINFORMATION);
        return false;
    }
    return true;
}

} // namespace rw
