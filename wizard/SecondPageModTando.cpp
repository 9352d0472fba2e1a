#include "wizard/SecondPageModTando.h"

#include "wizard/pageSetup.h"
#include "wizard/takeSheetLayout.h"

namespace rw {

SecondPageModTando::SecondPageModTando(WizardData* record) : Page(kLayoutId) {
    setUpHeaderPage(*this, record, 231, 232);
}

SecondPageModTando::~SecondPageModTando() = default;

bool SecondPageModTando::onInitDialog() {
    Page::onInitDialog();
    takeSheetLayout(this);
    return true;
}

} // namespace rw
