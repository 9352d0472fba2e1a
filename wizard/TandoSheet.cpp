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
#include "wizard/pageSetup.h"

#include <utility>

namespace rw {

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
    titleFont_.face = loadPageText(record_, 191);
    titleFont_.height = -(ui::frontEnd().dpiY() * 12 / 72);
    record_->titleFont = &titleFont_;
}

void TandoSheet::addPages() {
    const std::int32_t mode = record_->wizardMode;
    welcomePage_ = std::make_unique<FirstPage>(record_);
    addPage(welcomePage_.get());
    if (mode == kModeCreate || mode == kModeConvertRaid1) {
        nameAndMasterPage_ = std::make_unique<SecondPage>(record_);
        addPage(nameAndMasterPage_.get());
        recoveryDrivePage_ = std::make_unique<ThirdPage>(record_);
        addPage(recoveryDrivePage_.get());
    } else if (mode == kModeModify) {
        modifyPage_ = std::make_unique<SecondPageModTando>(record_);
        addPage(modifyPage_.get());
    } else if (mode == kModeToRaid1) {
        convertPage_ = std::make_unique<SecondPageConvTando>(record_);
        addPage(convertPage_.get());
    }
    if (mode == kModeCreate || mode == kModeModify || mode == kModeConvertRaid1) {
        updatePolicyPage_ = std::make_unique<FourthPage>(record_);
        addPage(updatePolicyPage_.get());
    }
    completionPage_ = std::make_unique<OutroPage>(record_);
    addPage(completionPage_.get());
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
