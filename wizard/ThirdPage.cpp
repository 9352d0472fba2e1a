#include "wizard/ThirdPage.h"

#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

namespace rw {

namespace {
// Header title and subtitle: the RAID 1 conversion has its own. The library's own table has no
// text 228, so the create wizard's subtitle stays empty unless a satellite supplies one.
int headerTitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1 ? 233 : 227;
}
int headerSubtitleId(const WizardData* record) {
    return record != nullptr && record->wizardMode == kModeConvertRaid1 ? 234 : 228;
}
} // namespace

ThirdPage::ThirdPage(WizardData* record) : Page(kLayoutId) {
    setUpHeaderPage(*this, record, headerTitleId(record), headerSubtitleId(record));
}

ThirdPage::~ThirdPage() = default;

bool ThirdPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    return true;
}

} // namespace rw
