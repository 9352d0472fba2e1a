// The wizard library's interface to the console: the four wizards, and the settings a console
// gives before calling them.
#pragma once

#include <cstdint>

#define TANDOWIZ_API extern "C" __attribute__((visibility("default")))

namespace rw::ui {
class FrontEnd;
}

// Each runs one modal wizard and returns when it closes. `parentWindow` is the console's window
// (an rw::ui::Window*), or null.
TANDOWIZ_API std::int32_t TandoWizCreate(void* parentWindow);
TANDOWIZ_API std::int32_t TandoWizModify(const char* volumeName, void* parentWindow);
TANDOWIZ_API std::int32_t TandoWizConvertRAID1ToTando(const char* volumeName, void* parentWindow);
TANDOWIZ_API std::int32_t TandoWizConvertTandoToRAID1(const char* volumeName, void* parentWindow);

// The front end that shows the wizards (an rw::ui::FrontEnd*); null: none (headless).
TANDOWIZ_API void TandoWizSetFrontEnd(rw::ui::FrontEnd* frontEnd);
// The installation folder below which language modules are looked for; null or empty: the
// folder that holds the wizard library.
TANDOWIZ_API void TandoWizSetInstallDir(const char* folder);
