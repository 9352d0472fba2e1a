/*
 * Shows the volume's name and its two drives, and turns the user's edits into record fields: the
 * name on Next, the swap as a flag. For the modify kind, onInitDialog calls fillFromRecord, which
 * describes the member drives, replaces the text of a missing one and disables the swap button
 * unless both states are normal. swapDrives exchanges the two shown texts and flips swapRequested,
 * leaving masterHandle and the member table as they are.
 */
#include "wizard/SecondPageModTando.h"

#include "platform/resources/Module.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"
#include "present/driveDescription.h"
#include "present/pageRefusals.h"
#include "records/FieldText.h"
#include "records/Records.h"
#include "storage/inventory.h"
#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

namespace rw {

namespace {

constexpr int kNameLimit = 16;
constexpr std::size_t kDescriptionRoom = 250;
constexpr int kMissingDriveText = ids::text::kMissingDrive;

} // namespace

SecondPageModTando::SecondPageModTando(WizardData* record) : Page(kLayoutId), record_(record) {
    setUpHeaderPage(*this, record, ids::text::kModifyNameTitle, ids::text::kModifyNameSubtitle);
}

SecondPageModTando::~SecondPageModTando() = default;

bool SecondPageModTando::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    const WizardData& record = *record_;

    edit(kNameId).setLimitText(kNameLimit);
    if (record.resourceModule != nullptr)
        if (const res::Icon* icon = record.resourceModule->icon(kSwapIcon))
            button(kSwapId).setIcon(kSwapIcon, icon);

    setText(kNameLabelId, loadPageText(&record, ids::text::kVolumeNameLabel));
    setText(kNameHintId, loadPageText(&record, ids::text::kNameHint));
    setText(kSwapGroupId, loadPageText(&record, ids::text::kSwapGroup));
    setText(kMasterLabelId, loadPageText(&record, ids::text::kMasterDriveLabel));
    setText(kRecoveryLabelId, loadPageText(&record, ids::text::kRecoveryDriveLabel));

    if (record.volumeKind == kKindModify)
        fillFromRecord();
    return true;
}

void SecondPageModTando::fillFromRecord() {
    WizardData& record = *record_;
    setText(kNameId, fieldText(record.volumeName));
    setText(kNameLabelId, loadPageText(&record, ids::text::kVolumeNameLabel));
    // The texts filled in below show the drives in their current roles, so no swap is pending yet.
    record.swapRequested = 0;

    const std::string missing = loadPageText(&record, kMissingDriveText);
    // The driver's view does not change while the page is filled: one answer serves every
    // member drive.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> states;
    const std::uint32_t slots = std::min<std::uint32_t>(record.memberCount, kMemberSlots);
    for (std::uint32_t i = 0; i < slots; ++i) {
        const VexaHandle drive = record.memberHandles[i];
        bool portRead = false;
        bool isMaster = false;
        bool subPort = false;
        {
            Vexa vexa(false);
            const std::optional<DiskRecord> disk = readDisk(vexa, drive);
            // An unreadable member is skipped, state texts included; one readable member is
            // enough, because the states cover both roles.
            if (!disk)
                continue;
            isMaster = disk->masterDisk();
            // A drive without a readable port gets no description, yet the state check below still
            // runs for it.
            const std::optional<PortRecord> port = readPort(vexa, disk->portHandle());
            portRead = port.has_value();
            subPort = portRead && port->subPort();
        }
        if (portRead) {
            char description[kDescriptionRoom] = {};
            describeDrive(record.resourceModule, subPort ? kFormatTwoPartPort : kFormatOnePartPort,
                          drive, description, sizeof description);
            if (isMaster) {
                record.masterHandle = drive;
                setText(kMasterId, description);
            } else {
                setText(kRecoveryId, description);
            }
        }
        if (!states)
            states = memberStates(record.volumeHandle);
        // Runs after the description is set, so that the missing text replaces it. It is repeated
        // on each pass because a later member's description could otherwise overwrite it.
        if (states->first == vexa::layout::kStateMissing)
            setText(kMasterId, missing);
        if (states->second == vexa::layout::kStateMissing)
            setText(kRecoveryId, missing);
    }

    // Asked separately from states, which is still empty when no member could be read. One role
    // that is not normal is enough to disable the button.
    const auto [masterState, recoveryState] = memberStates(record.volumeHandle);
    if (masterState != vexa::layout::kStateNormal || recoveryState != vexa::layout::kStateNormal)
        button(kSwapId).enable(false);
}

bool SecondPageModTando::onSetActive() {
    setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_NEXT);
    return Page::onSetActive();
}

void SecondPageModTando::onCommand(int controlId, int notifyCode) {
    if (controlId == kSwapId && notifyCode == ui::BN_CLICKED)
        swapDrives();
}

void SecondPageModTando::swapDrives() {
    const std::string recovery = text(kRecoveryId);
    const std::string master = text(kMasterId);
    setText(kRecoveryId, master);
    setText(kMasterId, recovery);
    // Toggled to stay in step with the texts: the first click gives 1, a second puts the texts
    // back and gives 0.
    record_->swapRequested = record_->swapRequested == 0 ? 1 : 0;
}

int SecondPageModTando::onWizardNext() {
    // Stored first because the checks are not handed the edited text; any nonzero result holds the
    // wizard on this page.
    storeEditedName(*record_, text(kNameId));
    const PageContext context{sheet(), title()};
    return runPageChecks(context, PageChecks::NameAndVolume) == 0 ? 0 : -1;
}

} // namespace rw
