#include "wizard/TandoSheet.h"

#include "platform/resources/Module.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"
#include "strings/strLoad.h"
#include "wizard/FirstPage.h"
#include "wizard/FourthPage.h"
#include "wizard/OutroPage.h"
#include "wizard/SecondPage.h"
#include "wizard/SecondPageConvTando.h"
#include "wizard/SecondPageModTando.h"
#include "wizard/ThirdPage.h"
#include "wizard/modes.h"
#include "wizard/pageSetup.h"

#include <utility>

namespace rw {

namespace {

template <typename PageClass> ui::Page* make(std::unique_ptr<PageClass>& slot, WizardData* record) {
    slot = std::make_unique<PageClass>(record);
    return slot.get();
}

} // namespace

TandoSheet::TandoSheet(WizardData* record, std::string caption, int startPage)
    : Sheet(std::move(caption), nullptr, startPage), record_(record) {
    // From here on the run's module is the current resource module: the pages below take
    // their layouts from it.
    record_->strings = new StringLoader(record_->resourceModule);

    try {
        makeTitleFont();
        if (record_->wizardMode != kModeCreate)
            loadVolume();
        addPages();
    } catch (...) {
        // Nothing is left behind: no page, no loader, the previous module current again.
        tearDown();
        throw;
    }

    setFlags(ui::PSH_WIZARD97 | ui::PSH_HEADER | ui::PSH_WATERMARK);
    // The artwork is always the library's own, whatever module supplies the texts.
    setWatermark(kWatermarkBitmap, res::ownModule());
    setHeader(kHeaderBitmap, res::ownModule());
}

TandoSheet::~TandoSheet() {
    tearDown();
}

void TandoSheet::makeTitleFont() {
    // The bold title font of the welcome and completion pages: about 12 points high at any
    // screen resolution.
    titleFont_ = ui::frontEnd().messageFont();
    titleFont_.weight = 700;
    titleFont_.face = loadPageText(record_, ids::text::kTitleFontFace);
    titleFont_.height = -(ui::frontEnd().dpiY() * 12 / 72);
    record_->titleFont = &titleFont_;
}

void TandoSheet::addPages() {
    const WizardMode* row = findWizardMode(record_->wizardMode);
    if (row == nullptr) {
        // A value that is no mode: the welcome and completion pages only, as before the table.
        static constexpr PageKind kFrame[] = {PageKind::Welcome, PageKind::Completion};
        addPagesOf(kFrame);
        return;
    }
    addPagesOf(row->pages());
}

void TandoSheet::addPagesOf(std::span<const PageKind> pages) {
    for (PageKind kind : pages)
        addPage(makePage(kind));
}

ui::Page* TandoSheet::makePage(PageKind kind) {
    switch (kind) {
    case PageKind::Welcome:
        return make(welcomePage_, record_);
    case PageKind::NameAndMaster:
        return make(nameAndMasterPage_, record_);
    case PageKind::Modify:
        return make(modifyPage_, record_);
    case PageKind::ToRaid1:
        return make(convertPage_, record_);
    case PageKind::RecoveryDrive:
        return make(recoveryDrivePage_, record_);
    case PageKind::UpdatePolicy:
        return make(updatePolicyPage_, record_);
    case PageKind::Completion:
        return make(completionPage_, record_);
    }
    return nullptr;
}

void TandoSheet::tearDown() {
    welcomePage_.reset();
    nameAndMasterPage_.reset();
    recoveryDrivePage_.reset();
    updatePolicyPage_.reset();
    completionPage_.reset();
    modifyPage_.reset();
    convertPage_.reset();
    // Destroying the loader makes the previous resource module current again.
    delete record_->strings;
    record_->strings = nullptr;
    // The font goes with the sheet; the record keeps no pointer to it.
    record_->titleFont = nullptr;
}

} // namespace rw
