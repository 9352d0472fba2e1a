// The choice of the resource module: the languages for which the console has its own language
// module installed, matched against the system's default language, give the code of the
// wizard's satellite module to load.
#pragma once

#include <cstdint>
#include <string>

namespace rw::res {
class Module;
}

namespace rw {

inline constexpr int kMaxInstalledLanguages = 30;

// The language ids of the console's installed language modules, in the order of the language
// code table.
struct InstalledLanguages {
    std::uint16_t ids[kMaxInstalledLanguages] = {};
    int count = 0;
};

struct ModuleChoice {
    res::Module* defaultModule = nullptr; // the current resource module at the time of the call
    res::Module* moduleToUse = nullptr;   // the loaded satellite, or the default module
};

// For each code X of the language code table, loads the console's module X/Shell_X.rc below
// the installation folder and, when it has dialog 102, adds that dialog's language.
InstalledLanguages findInstalledLanguages();

// findInstalledLanguages() for the installation folder in force, probed once per folder and
// kept for the rest of the run (the console's language modules do not change under a running
// wizard).
const InstalledLanguages& installedLanguages();
// How many times this process has probed an installation folder (findInstalledLanguages).
std::uint64_t languageProbeCount();

// Chooses among `list` the language that matches the system's default language (exactly, then
// by the default locale of its primary language, then by primary language, both with the same
// ANSI code page), English (US) when none does; stores its three-letter code in
// currentLanguageCode() and returns it.
const char* pickLanguageCode(const InstalledLanguages& list);

// Loads the satellite named by `namePattern` (its "%s" filled with the chosen code, e.g.
// "RaidWizTando_%s.rc") from the code's folder below the installation folder. The satellite
// stays loaded.
ModuleChoice chooseResourceModule(const char* namePattern);

// The code of the last choice: "ENU" until a choice names another.
const char* currentLanguageCode();

// The folder below which language modules are looked for. Empty: the folder that holds the
// wizard library (the file of the library's own module).
void setInstallDir(std::string folder);
std::string installDir();

// The 25 language codes looked for, in order; the list ends with an empty entry.
extern const char* const kLanguageCodes[];

} // namespace rw
