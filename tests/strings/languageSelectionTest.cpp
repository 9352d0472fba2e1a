// The choice of the resource module: installed console languages, the three passes of the
// language match, and the satellite that is loaded.
#include "TestEnvironment.h"

#include "platform/resources/Module.h"
#include "resources/resourceIds.h"
#include "strings/languageSelection.h"
#include "strings/strLoad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using rw::InstalledLanguages;

// Keeps the order given, which matters because the third pass takes the last match. There is no
// bounds check: the lists in these tests hold at most three ids.
InstalledLanguages listOf(std::vector<std::uint16_t> ids) {
    InstalledLanguages list;
    for (std::uint16_t id : ids)
        list.ids[list.count++] = id;
    return list;
}

// Each test gets its own settings folder, with no locale variable set, and its own empty
// installation folder. A test therefore sees only the modules it installs and the locale it sets.
class LanguageChoice : public ::testing::Test {
protected:
    void SetUp() override { rw::setInstallDir(install.path()); }
    // The empty string goes back to the library's own folder. The installation folder is
    // process-wide state, so without this the next tests would still look in this test's temporary
    // folder.
    void TearDown() override { rw::setInstallDir(""); }

    // The console's module for `code`, whose dialog 102 is in `primary`, `sub`.
    void installConsole(const std::string& code, int primary, int sub) const {
        char language[64];
        std::snprintf(language, sizeof language, "LANGUAGE %d, %d\n", primary, sub);
        install.write(code + "/Shell_" + code + ".rc",
                      std::string(language) + "102 DIALOGEX 0, 0, 100, 50\nBEGIN\nEND\n");
    }
    void installSatellite(const std::string& code, const std::string& script) const {
        install.write(code + "/RaidWizTando_" + code + ".rc", script);
    }

    rw::test::TestSettings settings;
    rw::test::TempFolder install;
};

TEST_F(LanguageChoice, InstalledConsoleLanguagesInTableOrder) {
    installConsole("HEB", 0x0D, 1);
    installConsole("DEU", 0x07, 3); // the module's own language counts, not its folder's
    installConsole("ENU", 0x09, 1);
    // Without dialog 102, broken, or misnamed: nothing.
    install.write("FRA/Shell_FRA.rc", "LANGUAGE 12, 1\n103 DIALOGEX 0,0,1,1\nBEGIN\nEND\n");
    // The dialog has three numbers where the valid ones have four, so the script does not parse.
    install.write("ITA/Shell_ITA.rc", "LANGUAGE 16, 1\n102 DIALOGEX 0,0,1\nBEGIN\nEND\n");
    install.write("JPN/Shell_JP.rc", "LANGUAGE 17, 1\n102 DIALOGEX 0,0,1,1\nBEGIN\nEND\n");
    // The dialog is valid and the file name agrees with its folder, yet the module must not be
    // counted: XYZ is no language code.
    install.write("XYZ/Shell_XYZ.rc", "LANGUAGE 1, 1\n102 DIALOGEX 0,0,1,1\nBEGIN\nEND\n");

    const InstalledLanguages list = rw::findInstalledLanguages();
    ASSERT_EQ(list.count, 3);
    // An id holds the primary language in its low ten bits and the sublanguage above them. DEU was
    // written with 7 and 3, so 3 * 1024 + 7 gives 0x0C07; HEB with 13 and 1 gives 0x040D.
    EXPECT_EQ(list.ids[0], 0x0C07); // DEU comes before ENU and HEB in the table
    EXPECT_EQ(list.ids[1], 0x0409);
    EXPECT_EQ(list.ids[2], 0x040D);
}

// The folder's listing only narrows the codes looked at; a folder too full to list (a system's
// library folder) has every code looked at. Both find the same modules.
TEST_F(LanguageChoice, ConsoleModulesAreFoundInAFullFolderToo) {
    installConsole("HEB", 0x0D, 1);
    installConsole("DEU", 0x07, 1);
    install.write("FRA/readme.txt", "no module here");
    // The second round adds 300 files beside the same modules, so the ids and their order must not
    // change between the rounds.
    for (const int others : {0, 300}) {
        SCOPED_TRACE(others);
        for (int i = 0; i < others; ++i)
            install.write("lib" + std::to_string(i) + ".so", "");
        const InstalledLanguages list = rw::findInstalledLanguages();
        ASSERT_EQ(list.count, 2);
        EXPECT_EQ(list.ids[0], 0x0407);
        EXPECT_EQ(list.ids[1], 0x040D);
    }
}

TEST_F(LanguageChoice, InstalledModulesAreProbedOncePerFolder) {
    installConsole("DEU", 0x07, 1);
    installSatellite("DEU", "STRINGTABLE { 176 \"Deutsch\" }");
    settings.env.locale("de_DE.UTF-8");
    // The counter runs on through the whole process, so only differences from this value mean
    // anything.
    const std::uint64_t before = rw::languageProbeCount();
    for (int run = 0; run < 3; ++run) {
        const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
        // Stops the test before the module is freed if no satellite was loaded; otherwise the
        // library's own module would be passed to freeModule.
        ASSERT_NE(choice.moduleToUse, choice.defaultModule) << "run " << run;
        EXPECT_EQ(*choice.moduleToUse->findString(176), "Deutsch") << "run " << run;
        rw::res::freeModule(choice.moduleToUse);
    }
    EXPECT_EQ(rw::languageProbeCount(), before + 1) << "the answer is kept for the run";

    // Another installation folder is probed in its turn.
    rw::test::TempFolder other;
    // The new folder is empty, so the German locale finds no match and the choice drops to ENU.
    // The second probe shows that the answer kept for the first folder is not reused here.
    rw::setInstallDir(other.path());
    EXPECT_EQ(rw::chooseResourceModule("RaidWizTando_%s.rc").moduleToUse, rw::res::ownModule());
    EXPECT_EQ(rw::languageProbeCount(), before + 2);
    EXPECT_STREQ(rw::currentLanguageCode(), "ENU");
}

TEST_F(LanguageChoice, ThreePasses) {
    struct Case {
        const char* lang;
        std::vector<std::uint16_t> installed;
        const char* code;
    };
    // With de_CH (0x0807) and {0x0C07, 0x1007}, pass 1 finds no equal id and pass 2 no 0x0407, so
    // pass 3 takes the later entry, 0x1007, which is DEL. With en_GB the last entry is German and
    // is passed over, leaving 0x1009, ENC. The Chinese rows share one primary language but differ
    // in code page, Simplified against Traditional, and so must not match each other.
    const Case cases[] = {
        // Nothing installed, or nothing of the system's language: English (US).
        {"de_DE.UTF-8", {}, "ENU"},
        {"de_DE.UTF-8", {0x040D, 0x0411}, "ENU"},
        {nullptr, {0x0407}, "ENU"},
        // Pass 1: the exact language wins over a variant of it, wherever it stands.
        {"de_DE.UTF-8", {0x0C07, 0x0407, 0x0807}, "DEU"},
        {"de_AT.UTF-8", {0x0407, 0x0C07}, "DEA"},
        // Pass 2: a regional variant falls back to its language's default locale.
        {"de_CH.UTF-8", {0x0C07, 0x0407, 0x1007}, "DEU"},
        {"es_MX.UTF-8", {0x040A, 0x0C0A}, "ESN"},
        // Pass 3: else the last entry of the same language and code page.
        {"de_CH.UTF-8", {0x0C07, 0x1007}, "DEL"},
        {"en_GB.UTF-8", {0x0C09, 0x1009, 0x0407}, "ENC"},
        {"es_MX.UTF-8", {0x040A}, "ESP"},
        // Another code page never matches, not even the default locale.
        {"zh_HK.UTF-8", {0x0804}, "ENU"},
        {"zh_SG.UTF-8", {0x0404}, "ENU"},
        {"zh_SG.UTF-8", {0x0404, 0x0804}, "CHS"},
        {"zh_MO.UTF-8", {0x0804, 0x0404}, "CHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(no locale)") + " -> " + c.code);
        settings.env.locale(c.lang);
        const char* code = rw::pickLanguageCode(listOf(c.installed));
        EXPECT_STREQ(code, c.code);
        // This compares the pointers, not the texts: the current code has to be the very string
        // that was returned.
        EXPECT_EQ(code, rw::currentLanguageCode());
    }
}

TEST_F(LanguageChoice, NothingInstalledLoadsTheEnglishSatelliteWhenThereIsOne) {
    settings.env.locale("de_DE.UTF-8");
    // No satellite exists yet, so the library's own module is used although the code is already
    // ENU. The same call succeeds once the file is written, so a missing satellite must not be
    // remembered for the folder.
    EXPECT_EQ(rw::chooseResourceModule("RaidWizTando_%s.rc").moduleToUse, rw::res::ownModule());
    EXPECT_STREQ(rw::currentLanguageCode(), "ENU");

    installSatellite("ENU", "STRINGTABLE { 176 \"English satellite\" }");
    const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
    EXPECT_EQ(choice.defaultModule, rw::res::ownModule());
    ASSERT_NE(choice.moduleToUse, choice.defaultModule);
    EXPECT_EQ(choice.moduleToUse->path(), install.file("ENU/RaidWizTando_ENU.rc"));
    EXPECT_EQ(*choice.moduleToUse->findString(rw::ids::text::kCreateWizardName),
              "English satellite");
    rw::res::freeModule(choice.moduleToUse);
}

TEST_F(LanguageChoice, SatelliteOfTheChosenLanguageSuppliesTheTexts) {
    installConsole("DEU", 0x07, 1);
    installConsole("HEB", 0x0D, 1);
    installSatellite("DEU", "LANGUAGE 7, 1\nSTRINGTABLE { 176 \"Assistent\" }");
    settings.env.locale("de_AT.UTF-8"); // pass 2 to DEU
    const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
    EXPECT_STREQ(rw::currentLanguageCode(), "DEU");
    ASSERT_NE(choice.moduleToUse, choice.defaultModule);
    {
        // The loader makes its module the current one for as long as it lives and puts the earlier
        // one back when destroyed. The inner block ends it before freeModule, which would
        // otherwise leave the current module pointing at a freed one.
        StringLoader loader(choice.moduleToUse);
        EXPECT_STREQ(loader.load(rw::ids::text::kCreateWizardName), "Assistent");
        EXPECT_EQ(rw::res::currentResourceModule(), choice.moduleToUse);
    }
    EXPECT_EQ(rw::res::currentResourceModule(), choice.defaultModule);
    rw::res::freeModule(choice.moduleToUse);
}

TEST_F(LanguageChoice, SatelliteThatFailsToParseGivesTheLibrarysOwnTexts) {
    installConsole("HEB", 0x0D, 1);
    installSatellite("HEB", "STRINGTABLE\nBEGIN\n  176 \"unterminated\nEND\n");
    settings.env.locale("he_IL.UTF-8");
    const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
    // The code names the language that was chosen, not the one whose texts are in use: it stays
    // HEB even though the satellite, with its unclosed quote, is dropped.
    EXPECT_STREQ(rw::currentLanguageCode(), "HEB");
    EXPECT_EQ(choice.moduleToUse, choice.defaultModule);
    EXPECT_EQ(choice.moduleToUse, rw::res::ownModule());
    StringLoader loader(choice.moduleToUse);
    EXPECT_STREQ(loader.load(rw::ids::text::kCreateWizardName), "Create Recovery Volume Wizard");
}

TEST_F(LanguageChoice, DefaultModuleIsTheCurrentOneAtTheTimeOfTheCall) {
    rw::res::Module other("/other.rc", {});
    rw::res::setCurrentResourceModule(&other);
    const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
    // Reset before the checks, because `other` is a local and must not stay current after the
    // test. The choice still has to hold the module that was current during the call.
    rw::res::setCurrentResourceModule(nullptr);
    EXPECT_EQ(choice.defaultModule, &other);
    EXPECT_EQ(choice.moduleToUse, &other);
}

TEST_F(LanguageChoice, PatternsOtherThanPlainTextAndPercentSAreRefused) {
    // Both files exist so that a refusal can only come from the pattern. With ENU chosen, the
    // "../ENU/" pattern would lead back to the real satellite, and a file literally named with %d
    // is there to be found. The accepted pattern at the end shows that the satellite does load.
    installSatellite("ENU", "STRINGTABLE { 1 \"x\" }");
    install.write("ENU/RaidWizTando_%d.rc", "STRINGTABLE { 1 \"x\" }");
    for (const char* pattern : {"RaidWizTando_%d.rc", "../ENU/RaidWizTando_%s.rc", "", "%n"}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(rw::chooseResourceModule(pattern).moduleToUse, rw::res::ownModule());
    }
    EXPECT_EQ(rw::chooseResourceModule(nullptr).moduleToUse, rw::res::ownModule());
    const rw::ModuleChoice ok = rw::chooseResourceModule("RaidWizTando_%s.rc");
    EXPECT_NE(ok.moduleToUse, rw::res::ownModule());
    rw::res::freeModule(ok.moduleToUse);
}

// Uses no fixture, so the first check relies on earlier tests having reset the folder, as
// LanguageChoice does in TearDown.
TEST(InstallFolder, TheLibrarysFolderUnlessSet) {
    const std::string own = rw::res::ownModule()->path();
    EXPECT_EQ(rw::installDir(), own.substr(0, own.rfind('/')));
    rw::setInstallDir("/opt/console");
    EXPECT_EQ(rw::installDir(), "/opt/console");
    rw::setInstallDir("");
    EXPECT_EQ(rw::installDir(), own.substr(0, own.rfind('/')));
}

} // namespace
