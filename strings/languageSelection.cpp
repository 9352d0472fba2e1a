#include "strings/languageSelection.h"

#include "base/text.h"
#include "platform/locale/Locale.h"
#include "platform/resources/Module.h"
#include "platform/resources/ModuleFiles.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace rw {

const char* const kLanguageCodes[] = {"ARA", "CHS", "CHT", "CSY", "DAN", "DEU", "ELL", "ENU", "ESP",
                                      "FIN", "FRA", "HEB", "HUN", "ITA", "JPN", "KOR", "NLD", "NOR",
                                      "PLK", "PTB", "PTG", "RUS", "SVE", "THA", "TRK", ""};

namespace {

constexpr int kConsoleLayout = 102;
// The satellite's file name and path, terminators included: the platform's limits.
constexpr std::size_t kNameRoom = NAME_MAX + 1;
constexpr std::size_t kPathRoom = PATH_MAX;

char languageCode[4] = "ENU";
std::uint64_t languageProbes = 0;
std::string installFolder;

// The code pages of two languages are the same text; an unknown language matches nothing.
bool sameCodePage(std::uint16_t a, std::uint16_t b) {
    const std::optional<std::string> pageA = locale::ansiCodePage(a);
    const std::optional<std::string> pageB = locale::ansiCodePage(b);
    return pageA && pageB && text::equalsIgnoringAsciiCase(*pageA, *pageB);
}

// A code as the locale data gives it: letters and digits only, so that it is a plain folder
// and file name part.
bool isPlainCode(const char* code) {
    if (!code || !*code)
        return false;
    for (const char* p = code; *p; ++p)
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9')))
            return false;
    return true;
}

// `pattern` with each "%s" replaced by `code` and "%%" by '%'; nothing when the pattern holds
// another '%' form or the result does not fit the name's room.
std::optional<std::string> fillPattern(const char* pattern, const char* code) {
    if (!pattern)
        return std::nullopt;
    std::string name;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            name += *p;
            continue;
        }
        if (p[1] == 's')
            name += code;
        else if (p[1] == '%')
            name += '%';
        else
            return std::nullopt;
        ++p;
    }
    if (name.empty() || name.size() >= kNameRoom || name.find('/') != std::string::npos)
        return std::nullopt;
    return name;
}

// The names of the entries of `folder` ("." and ".." left out), or nothing when it cannot be
// listed or holds more than a language folder would (a system's library folder, say), where
// looking for each code is cheaper than reading the whole list.
std::optional<std::vector<std::string>> folderEntries(const std::string& folder) {
    constexpr std::size_t kMostEntries = 256;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::optional<std::vector<std::string>> names(std::in_place);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (names->size() == kMostEntries) {
            names.reset();
            break;
        }
        names->emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// The folder below which modules lie when none is set: the folder of the library's own file,
// or the modules' own data folder beside it when installed.
std::string defaultInstallDir() {
    const std::string& own = res::ownModulePath();
    const std::size_t slash = own.rfind('/');
    if (slash == std::string::npos)
        return ".";
    const std::string libraryFolder = slash == 0 ? "/" : own.substr(0, slash);
#if defined(RW_LIB_TO_MODULES) && defined(RW_BIN_TO_MODULES) && defined(RW_QT_PROGRAM_TO_MODULES)
    // Installed, the modules are data of their own (share/raidwiz), found from the library's
    // folder, or, when the library is linked into a program, from the program's: raidwiz in
    // the program folder, raidwiz-qt in the folder of programs that others run. In the build tree, where none of these
    // folders exists, they lie beside the library or program.
    const char* const fromProgram[] = {RW_BIN_TO_MODULES, RW_QT_PROGRAM_TO_MODULES};
    const char* const fromLibrary[] = {RW_LIB_TO_MODULES};
    const std::span<const char* const> relatives = res::linkedIntoProgram()
                                                       ? std::span<const char* const>(fromProgram)
                                                       : std::span<const char* const>(fromLibrary);
    for (const char* relative : relatives) {
        std::error_code ec;
        const std::filesystem::path shared =
            (std::filesystem::path(libraryFolder) / relative).lexically_normal();
        if (std::filesystem::is_directory(shared, ec))
            return shared.string();
    }
#endif
    return libraryFolder;
}

} // namespace

InstalledLanguages findInstalledLanguages() {
    InstalledLanguages list;
    const std::string folder = installDir();
    ++languageProbes;
    // One listing of the installation folder says which code folders can hold a module at all;
    // only those are looked at. A folder that cannot be listed has each code looked for.
    const std::optional<std::vector<std::string>> entries = folderEntries(folder);
    for (const char* const* code = kLanguageCodes; **code; ++code) {
        if (entries && std::none_of(entries->begin(), entries->end(), [&](const std::string& e) {
                return text::equalsIgnoringAsciiCase(e, *code);
            }))
            continue;
        const std::string path = folder + "/" + *code + "/Shell_" + *code + ".rc";
        // One look for a module that is not there, instead of the path lookups of reading one.
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        const std::optional<std::uint16_t> language = res::dialogLanguage(path, kConsoleLayout);
        if (language && list.count < kMaxInstalledLanguages)
            list.ids[list.count++] = *language;
    }
    return list;
}

const InstalledLanguages& installedLanguages() {
    static std::string probedFolder;
    static InstalledLanguages probed;
    static bool known = false;
    const std::string folder = installDir();
    if (!known || folder != probedFolder) {
        probed = findInstalledLanguages();
        probedFolder = folder;
        known = true;
    }
    return probed;
}

std::uint64_t languageProbeCount() {
    return languageProbes;
}

const char* pickLanguageCode(const InstalledLanguages& list) {
    const std::uint16_t system = locale::systemDefaultLangId();
    std::uint16_t chosen = locale::kEnglishUS;
    const int count = list.count < 0                        ? 0
                      : list.count > kMaxInstalledLanguages ? kMaxInstalledLanguages
                                                            : list.count;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (list.ids[i] == system) {
            chosen = list.ids[i];
            found = true;
        }
    }
    if (!found) {
        const std::uint16_t defaultLocale =
            locale::convertDefaultLocale(locale::primaryLanguage(system));
        for (int i = 0; i < count; ++i) {
            if (list.ids[i] == defaultLocale && sameCodePage(system, list.ids[i])) {
                chosen = list.ids[i];
                found = true;
            }
        }
    }
    if (!found) {
        for (int i = 0; i < count; ++i) {
            if (locale::primaryLanguage(list.ids[i]) == locale::primaryLanguage(system) &&
                sameCodePage(system, list.ids[i]))
                chosen = list.ids[i];
        }
    }
    const std::optional<std::string> code = locale::abbreviatedLanguageName(chosen);
    if (code && code->size() == 3) {
        std::memcpy(languageCode, code->c_str(), 4);
    }
    return languageCode;
}

ModuleChoice chooseResourceModule(const char* namePattern) {
    const InstalledLanguages& list = installedLanguages();
    ModuleChoice choice;
    choice.defaultModule = res::currentResourceModule();
    choice.moduleToUse = choice.defaultModule;
    const char* code = pickLanguageCode(list);
    if (!isPlainCode(code))
        return choice;
    const std::optional<std::string> name = fillPattern(namePattern, code);
    if (!name)
        return choice;
    const std::string path = installDir() + "/" + code + "/" + *name;
    if (path.size() >= kPathRoom)
        return choice;
    if (res::Module* satellite = res::loadModule(path))
        choice.moduleToUse = satellite;
    return choice;
}

const char* currentLanguageCode() {
    return languageCode;
}

void setInstallDir(std::string folder) {
    installFolder = std::move(folder);
}

std::string installDir() {
    if (!installFolder.empty())
        return installFolder;
    // Where this code's file lies does not change while it runs: worked out once.
    static const std::string folder = defaultInstallDir();
    return folder;
}

} // namespace rw
