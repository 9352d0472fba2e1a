// The language modules the build ships beside the library (bin/<CODE>/): a German or Hebrew
// system gets its satellite, any other the library's own texts.
#include "TestEnvironment.h"

#include "platform/resources/Module.h"
#include "resources/resourceIds.h"
#include "strings/languageSelection.h"
#include "strings/strLoad.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ShippedLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        // The test program stands where the library stands: the build copies the modules
        // beside it.
        ASSERT_TRUE(std::filesystem::exists(rw::installDir() + "/DEU/Shell_DEU.rc"))
            << "no language modules in " << rw::installDir();
    }
    rw::test::TestSettings settings;
};

TEST_F(ShippedLanguages, GermanSystemGetsTheGermanSatellite) {
    settings.env.locale("de_DE.UTF-8");
    const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
    EXPECT_STREQ(rw::currentLanguageCode(), "DEU");
    ASSERT_NE(choice.moduleToUse, choice.defaultModule);
    EXPECT_EQ(choice.moduleToUse->path(), rw::installDir() + "/DEU/RaidWizTando_DEU.rc");
    StringLoader loader(choice.moduleToUse);
    const char* title = loader.load(rw::ids::text::kCreateWizardName);
    ASSERT_NE(title, nullptr);
    EXPECT_STRNE(title, "Create Recovery Volume Wizard");
    ASSERT_NE(choice.moduleToUse->icon(rw::ids::image::kSwapIcon),
              nullptr); // its icon file came along
    rw::res::freeModule(choice.moduleToUse);
}

TEST_F(ShippedLanguages, HebrewSystemGetsTheRightToLeftSatellite) {
    settings.env.locale("he_IL.UTF-8");
    const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
    EXPECT_STREQ(rw::currentLanguageCode(), "HEB");
    ASSERT_NE(choice.moduleToUse, choice.defaultModule);
    const rw::res::DialogTemplate* welcome = choice.moduleToUse->dialog(rw::ids::layout::kWelcome);
    ASSERT_NE(welcome, nullptr);
    EXPECT_NE(welcome->exStyle & rw::res::WS_EX_LAYOUTRTL, 0u);
    rw::res::freeModule(choice.moduleToUse);
}

TEST_F(ShippedLanguages, OtherSystemsGetTheLibrarysOwnTexts) {
    for (const char* lang : {"en_US.UTF-8", "fr_FR.UTF-8", "C"}) {
        SCOPED_TRACE(lang);
        settings.env.locale(lang);
        const rw::ModuleChoice choice = rw::chooseResourceModule("RaidWizTando_%s.rc");
        EXPECT_STREQ(rw::currentLanguageCode(), "ENU");
        EXPECT_EQ(choice.moduleToUse, rw::res::ownModule());
    }
}

} // namespace
