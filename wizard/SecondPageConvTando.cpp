#include "wizard/SecondPageConvTando.h"

#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

namespace rw {

SecondPageConvTando::SecondPageConvTando(WizardData* record) : Page(kLayoutId) {
    setUpHeaderPage(*this, record, 241, 242);
}

SecondPageConvTando::~SecondPageConvTando() = default;

bool SecondPageConvTando::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    return true;
}

} // namespace rw
