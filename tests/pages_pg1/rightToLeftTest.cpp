// The three pages follow a right-to-left sheet: with a right-to-left satellite module the
// welcome page turns the sheet, and each of these pages takes the sheet's layout when it is
// initialised, so its extended style reads right-to-left too.
#include "pages_pg1/PageMachines.h"
#include "pages_pg1/ScriptedRun.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace rw::test::pg1 {
namespace {

TEST(PagesRightToLeft, TakeTheSheetsLayoutFromAHebrewSatellite) {
    const std::string modules = binDir();
    ASSERT_FALSE(modules.empty());
    PageMachine machine(machineWith({Drive{"d0", 1000, 0, 476940, true, false, true},
                                     Drive{"d1", 1001, 1}, Drive{"d2", 1002, 2}}));
    ::setenv("LC_ALL", "he_IL.UTF-8", 1);
    TandoWizSetInstallDir(modules.c_str());
    ui::ConsoleWindow console;
    const RunLog log = playScript("next\ndump\nnext\ndump\nnext\ndump\n",
                                  [&] { return TandoWizCreate(&console); });
    TandoWizSetInstallDir(nullptr);

    const std::vector<std::string> classes = {"SecondPage", "ThirdPage", "FourthPage"};
    for (std::size_t i = 0; i < classes.size(); ++i) {
        const json dump = log.dump(i);
        ASSERT_EQ(dump.value("class", ""), classes[i]) << log.text();
        EXPECT_TRUE(dump.value("rtl", false)) << classes[i];
        const std::uint32_t exStyle = dump.value("exStyle", 0u);
        EXPECT_EQ(exStyle & (ui::WS_EX_LAYOUTRTL | ui::WS_EX_RTLREADING),
                  ui::WS_EX_LAYOUTRTL | ui::WS_EX_RTLREADING)
            << classes[i] << " exStyle " << exStyle;
    }
}

} // namespace
} // namespace rw::test::pg1
