/*
 * Fills in a wizard page's flags and texts from the record, turning a mode into a text id and the
 * id into a string, with empty text wherever a step fails.
 */
#include "wizard/pageSetup.h"

#include <algorithm>
#include <iterator>

#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"
#include "records/FieldText.h"
#include "strings/strLoad.h"
#include "wizard/modes.h"

namespace rw {

int wizardNameId(std::int32_t mode) {
    const WizardMode* row = findWizardMode(mode);
    return row != nullptr ? row->wizardNameId : 0;
}

std::string loadPageText(const WizardData* record, int id) {
    // Id 0 is also what wizardNameId gives for an unknown mode, so such a page gets an empty
    // title.
    if (record == nullptr || record->strings == nullptr || id == 0)
        return {};
    const char* text = record->strings->load(id);
    return text != nullptr ? std::string(text) : std::string();
}

void setUpWatermarkPage(ui::Page& page, const WizardData* record) {
    page.setFlags(ui::PSP_USETITLE | ui::PSP_HIDEHEADER);
    // Without a record the -1 only avoids a null dereference; loadPageText returns empty whatever
    // the id.
    page.setTitle(loadPageText(record, wizardNameId(record ? record->wizardMode : -1)));
}

void setUpHeaderPage(ui::Page& page, const WizardData* record, int headerTitleId,
                     int headerSubtitleId) {
    page.setFlags(ui::PSP_USETITLE | ui::PSP_USEHEADERTITLE | ui::PSP_USEHEADERSUBTITLE);
    page.setTitle(loadPageText(record, wizardNameId(record ? record->wizardMode : -1)));
    page.setHeaderTitle(loadPageText(record, headerTitleId));
    page.setHeaderSubtitle(loadPageText(record, headerSubtitleId));
}

void storeEditedName(WizardData& record, const std::string& name) {
    setFieldText(record.volumeName, name);
    // A 25-byte name keeps bytes 0 to 18; a shorter one already ends before this terminator.
    record.volumeName[kEditedNameCut] = '\0';
}

} // namespace rw
