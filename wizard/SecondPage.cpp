#include "wizard/SecondPage.h"

#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

namespace rw {

namespace {
// Header title and subtitle: the RAID 1 conversion has its own.
int headerTitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1 ? 229 : 172;
}
int headerSubtitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1 ? 230 : 173;
}
} // namespace

SecondPage::SecondPage(WizardData* record) : Page(kLayoutId) {
    setUpHeaderPage(*this, record, headerTitleId(record), headerSubtitleId(record));
}

SecondPage::~SecondPage() = default;

bool SecondPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    return true;
}

} // namespace rw
