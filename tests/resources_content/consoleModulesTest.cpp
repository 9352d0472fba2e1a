// The console's own language modules: the wizard reads the language of their dialog 102.
#include "resources_content/shippedModules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rw::test {
namespace {

// Runs the same checks over several language modules, each named by its script. The script path is
// added to the messages because the loop alone would not tell which language failed.
TEST(ConsoleModules, CarryTheirLanguageOnDialog102) {
    struct Case {
        const char* script;
        std::uint16_t language;
        bool rightToLeft;
    };
    // Hebrew is the only right-to-left case here, so the layout flag is tested both set and clear.
    const Case cases[] = {
        {"console/ENU/Shell_ENU.rc", 0x0409, false},
        {"console/DEU/Shell_DEU.rc", 0x0407, false},
        {"console/HEB/Shell_HEB.rc", 0x040D, true},
    };
    for (const Case& c : cases) {
        rw::res::Module* module = shippedModule(c.script);
        // A failed assertion leaves the whole test, so the languages after a missing module are
        // not tried.
        ASSERT_NE(module, nullptr) << c.script;
        const rw::res::DialogTemplate* about = module->dialog(102);
        ASSERT_NE(about, nullptr) << c.script;
        EXPECT_EQ(about->language, c.language) << c.script;
        // Comparing two truth values catches a missing mirror flag on Hebrew as well as an
        // unwanted one on the others.
        EXPECT_EQ((about->exStyle & rw::res::WS_EX_LAYOUTRTL) != 0, c.rightToLeft) << c.script;
        EXPECT_FALSE(about->caption.empty()) << c.script;
        // An empty table would let the loop below pass without checking a single text.
        EXPECT_FALSE(module->resources().strings.empty()) << c.script;
        for (const auto& entry : module->resources().strings) {
            EXPECT_TRUE(isUtf8(entry.second)) << c.script << " text " << entry.first;
        }
        expectTidyLayout(*about, c.script);
    }
}

} // namespace
} // namespace rw::test
