#include "wizard/OutroPage.h"

#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

namespace rw {

OutroPage::OutroPage(WizardData* record) : Page(kLayoutId) {
    setUpWatermarkPage(*this, record);
}

OutroPage::~OutroPage() = default;

bool OutroPage::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    return true;
}

} // namespace rw
