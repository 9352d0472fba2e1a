// What every page's constructor does with the wizard record: load its title and header texts
// through the sheet's string loader and set its page flags.
#pragma once

#include "entry/WizardData.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rw::ui {
class Page;
}

namespace rw {

// The wizard name of a mode, which is the title of every page and the caption of the mode's
// messages (kWizardModes); 0 for a value that is no mode.
int wizardNameId(std::int32_t mode);

// Text `id` through the record's string loader; empty when the id has no text or there is no
// loader.
std::string loadPageText(const WizardData* record, int id);

// A watermark page (welcome, completion): its own title, the wizard name; no header band.
void setUpWatermarkPage(ui::Page& page, const WizardData* record);

// A page with the header band: its own title, the wizard name, and the header title and
// subtitle of texts `headerTitleId` and `headerSubtitleId`.
void setUpHeaderPage(ui::Page& page, const WizardData* record, int headerTitleId,
                     int headerSubtitleId);

// The record keeps at most this many bytes of a name the user edited.
inline constexpr std::size_t kEditedNameCut = 19;

// A name page's text into the record's volumeName (at most 259 bytes and the terminator), then
// cut after kEditedNameCut bytes.
void storeEditedName(WizardData& record, const std::string& name);

} // namespace rw
