/*
 * Fills the page when its dialog is created, looks up the master drive, and takes the edited name
 * back into the shared record on Next. onInitDialog binds the two lists before it fills them and
 * runs findMaster last, so a master that is found is in the record before the user can leave the
 * page. onWizardNext stores the name and then lets the page checks decide whether the wizard moves
 * on.
 */
#include "wizard/SecondPageConvTando.h"

#include "platform/ui/Control.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"
#include "present/pageRefusals.h"
#include "records/FieldText.h"
#include "records/Records.h"
#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace rw {

namespace {

constexpr int kNameLimit = 16;

} // namespace

SecondPageConvTando::SecondPageConvTando(WizardData* record) : Page(kLayoutId), record_(record) {
    setUpHeaderPage(*this, record, ids::text::kToRaid1AttributesTitle,
                    ids::text::kToRaid1AttributesSubtitle);
}

SecondPageConvTando::~SecondPageConvTando() = default;

void SecondPageConvTando::bindControls() {
    raidLevelList_ = &combo(kRaidLevelId);
    stripSizeList_ = &combo(kStripSizeId);
}

bool SecondPageConvTando::onInitDialog() {
    Page::onInitDialog();
    bindControls();
    takeSheetLayout(this);
    WizardData& record = *record_;

    edit(kNameId).setLimitText(kNameLimit);
    setText(kNameLabelId, loadPageText(&record, ids::text::kVolumeNameLabel));
    setText(kNameHintId, loadPageText(&record, ids::text::kNameHint));
    setText(kRaidLevelLabelId, loadPageText(&record, ids::text::kRaidLevelLabel));
    setText(kStripSizeLabelId, loadPageText(&record, ids::text::kStripSizeLabel));

    raidLevelList_->addString(loadPageText(&record, ids::text::kRaid1Level));
    raidLevelList_->setCurSel(0);
    stripSizeList_->enable(false);
    stripSizeList_->addString(loadPageText(&record, ids::text::kStripSize64K));
    stripSizeList_->setCurSel(0);

    // The field shows the name as the console passed it; the record keeps 19 bytes of it.
    setText(kNameId, fieldText(record.volumeName));
    record.volumeName[kEditedNameCut] = '\0';
    setText(kNameLabelId, loadPageText(&record, ids::text::kVolumeNameLabel));

    findMaster();
    return true;
}

// Takes the first member that can be read and reports itself as master; unreadable members are
// passed over. When none qualifies, masterHandle keeps its earlier value.
void SecondPageConvTando::findMaster() {
    WizardData& record = *record_;
    Vexa vexa(false);
    // The count is capped at the table's size because the field can hold more than a number of
    // drives: ThirdPage stores a size in bytes in it.
    const std::uint32_t slots = std::min<std::uint32_t>(record.memberCount, kMemberSlots);
    for (std::uint32_t i = 0; i < slots; ++i) {
        const std::optional<DiskRecord> disk = readDisk(vexa, record.memberHandles[i]);
        if (disk && disk->masterDisk()) {
            record.masterHandle = record.memberHandles[i];
            return;
        }
    }
}

bool SecondPageConvTando::onSetActive() {
    setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    return Page::onSetActive();
}

int SecondPageConvTando::onWizardNext() {
    // The checks are not handed the edited text, so it goes into the record before they run. A
    // nonzero result becomes -1, which keeps the wizard on this page.
    storeEditedName(*record_, text(kNameId));
    const PageContext context{sheet(), title()};
    return runPageChecks(context, PageChecks::NameAndVolume) == 0 ? 0 : -1;
}

} // namespace rw
