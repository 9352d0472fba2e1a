// The wizard library's interface to the console: the four wizards, and the settings a console
// gives before calling them. The installed headers (raidwiz/raidwiz.h) need C++17 or later; the
// CMake target RaidWizTando::RaidWizTando requires it (cxx_std_17), the pkg-config file cannot
// say so.
//
// Each wizard is modal: the call returns when its sheet closes. One wizard is open at a time on
// the machine (every process and account): a call while another is open shows "another wizard
// is open" and returns -1. Nothing is thrown out of an entry point; a failure inside returns -1.
//
// The language: with a parentWindow, the wizard's texts and layouts come from the language
// module of the system's default language (LC_ALL, else LC_MESSAGES, else LANG) when one is
// installed below the installation folder (TandoWizSetInstallDir), else in English; with a null
// parentWindow no module is looked for and the wizard speaks English. Message boxes shown before
// the sheet are owned by parentWindow.
#pragma once

#include <cstdint>

#define TANDOWIZ_API extern "C" __attribute__((visibility("default")))

namespace rw::ui {
class FrontEnd;
}

// Each runs one modal wizard and returns when it closes. `parentWindow` is the console's window
// (an rw::ui::Window*, e.g. an rw::ui::ConsoleWindow), or null. `volumeName` names an existing
// volume; null or longer than 259 bytes: -1 at once, nothing shown.

// Create a recovery volume. Returns 12325 (rw::ui::ID_WIZFINISH) when the user finished the
// wizard, whether the storage system then took the change or not (the wizard's last page says
// which); -1 when it was cancelled, when it refused to open (another wizard open, no two
// suitable drives, the largest number of volumes reached; its message says why), or when no
// front end can show it.
TANDOWIZ_API std::int32_t TandoWizCreate(void* parentWindow);
// Modify the recovery volume `volumeName` (rename, swap master and recovery drive, update
// policy). Always returns -1, however the wizard ended: the machine tells what changed.
TANDOWIZ_API std::int32_t TandoWizModify(const char* volumeName, void* parentWindow);
// Convert the RAID 1 volume `volumeName` into a recovery volume. Always -1, as TandoWizModify;
// it refuses to open (message shown) when the volume's array holds another volume or the
// machine has another volume, and opens nothing when the volume cannot be read.
TANDOWIZ_API std::int32_t TandoWizConvertRAID1ToTando(const char* volumeName, void* parentWindow);
// Convert the recovery volume `volumeName` into a RAID 1 volume. Always -1, as TandoWizModify.
TANDOWIZ_API std::int32_t TandoWizConvertTandoToRAID1(const char* volumeName, void* parentWindow);

// The front end that shows the wizards (an rw::ui::FrontEnd*, raidwiz/ui/FrontEnd.h), kept until
// the next call; null: none (headless: no sheet is shown, so the wizards return -1, and every
// message box takes its default button).
TANDOWIZ_API void TandoWizSetFrontEnd(rw::ui::FrontEnd* frontEnd);
// The installation folder below which language modules are looked for (DIR/DEU/RaidWizTando_DEU.rc
// ...), for the calls after it; null or empty: the installation's own (share/raidwiz beside the
// library's folder, else the library's folder).
TANDOWIZ_API void TandoWizSetInstallDir(const char* folder);
