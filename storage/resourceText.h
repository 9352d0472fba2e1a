// The wizard's texts by id, as the pages load them: through the sheet's string loader
// (WizardData.strings) from the wizard record's resource module. Outside a sheet (no loader
// yet) a loader of its own on the same module serves, so a text is never lost.
#pragma once

#include <string>

namespace rw {

// Text `id` in full; empty when the id has no text.
std::string resourceText(int id);
// Text `id` as loadInto gives it into a buffer of `capacity` characters (cut to capacity - 1).
std::string resourceTextInto(int id, int capacity);

} // namespace rw
