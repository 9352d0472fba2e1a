#include "wizard/FourthPage.h"

#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

namespace rw {

namespace {
struct HeaderIds {
    int title;
    int subtitle;
};
HeaderIds headerIds(const WizardData* record) {
    const std::int32_t mode = record != nullptr ? record->wizardMode : kModeCreate;
    if (mode == kModeModify)
        return {237, 238};
    if (mode == kModeConvertRaid1)
        return {235, 236};
    return {174, 175};
}
} // namespace

FourthPage::FourthPage(WizardData* record) : Page(kLayoutId) {
    const HeaderIds ids = headerIds(record);
    setUpHeaderPage(*this, record, ids.title, ids.subtitle);
}

FourthPage::~FourthPage() = default;

bool FourthPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    return true;
}

} // namespace rw
