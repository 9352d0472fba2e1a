/*
 * Fills the welcome page from the wizard record: the mode picks a title and an explanation, whose
 * texts are loaded and shown in their own fonts. The dialog setup does this once, after passing a
 * right-to-left layout on to the parent window. Each activation only sets the buttons.
 */
#include "wizard/FirstPage.h"

#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"
#include "wizard/modes.h"
#include "wizard/pageSetup.h"

namespace rw {

namespace {

struct WelcomeTexts {
    int title;
    int explanation;
};

WelcomeTexts welcomeTexts(std::int32_t mode) {
    const WizardMode* row = findWizardMode(mode);
    // An unknown mode gives text number 0 for both instead of following a null row.
    if (row == nullptr)
        return {0, 0};
    return {row->welcomeTitleId, row->welcomeInfoId};
}

} // namespace

FirstPage::FirstPage(WizardData* record) : Page(kLayoutId) {
    setUpWatermarkPage(*this, record);
}

FirstPage::~FirstPage() = default;

bool FirstPage::onInitDialog() {
    Page::onInitDialog();

    // The welcome page gives its reading direction to the sheet.
    const std::uint32_t style = exStyle();
    if (parentWindow() != nullptr && (style & ui::WS_EX_LAYOUTRTL) != 0)
        parentWindow()->setExStyle(style | ui::WS_EX_LAYOUTRTL | ui::WS_EX_RTLREADING);

    const WizardData* record = wizardRecord();
    const WelcomeTexts ids = welcomeTexts(record->wizardMode);
    const std::string title = loadPageText(record, ids.title);
    const std::string explanation = loadPageText(record, ids.explanation);

    setText(kTitleId, title);
    if (ui::Control* titleControl = control(kTitleId))
        titleControl->setFont(record->titleFont, true);
    setText(kInfoId, explanation);

    // Kept in a member because the control is handed its address, which a local would leave
    // dangling once this method returns.
    bodyFont_ = ui::frontEnd().messageFont();
    bodyFont_.weight = 400;
    bodyFont_.face = loadPageText(record, ids::text::kBodyFontFace);
    if (ui::Control* infoControl = control(kInfoId))
        infoControl->setFont(&bodyFont_, true);
    return true;
}

bool FirstPage::onSetActive() {
    setWizardButtons(ui::PSWIZB_NEXT);
    return Page::onSetActive();
}

} // namespace rw
