// The German and Hebrew language modules: every text and layout of the library's own resources,
// translated, with the same format conversions, controls and styles.
#include "resources/resourceIds.h"
#include "resources_content/shippedModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace rw::test {
namespace {

// Pairs a script with what its layouts must show: the language id each one carries and whether it
// is mirrored. A new language needs its own row in the instantiation below.
struct Satellite {
    const char* script;
    std::uint16_t language;
    bool rightToLeft;
};

// GoogleTest prints a parameter through this operator when it reports a test, so a failure shows
// the script's path instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Satellite& s) {
    return out << s.script;
}

class SatelliteModule : public ::testing::TestWithParam<Satellite> {
protected:
    // Both pointers come from the cache in shippedModule and are shared with the other tests, so
    // nothing is freed here and a test must not change a module. A failed ASSERT in SetUp keeps
    // the test body from running, which is why the bodies use both pointers without a check.
    void SetUp() override {
        english_ = shippedModule(kEnglishScript);
        satellite_ = shippedModule(GetParam().script);
        ASSERT_NE(english_, nullptr);
        ASSERT_NE(satellite_, nullptr);
    }
    rw::res::Module* english_ = nullptr;
    rw::res::Module* satellite_ = nullptr;
};

// Looks at neighbouring byte pairs, so one letter anywhere is enough. Writing the bound as i + 1 <
// size() keeps an empty text out of the loop; size() - 1 would wrap around to a huge number.
bool hasHebrewLetter(const std::string& text) {
    // U+05D0..U+05EA are D7 90..D7 AA in UTF-8
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        if (a == 0xD7 && b >= 0x90 && b <= 0xAA) {
            return true;
        }
    }
    return false;
}

TEST_P(SatelliteModule, HasEveryTextOfTheLibraryAndTheCreateRecoveryDriveSubtitle) {
    // Starts from the one id the satellites must have whether or not the English module has it;
    // inserting it again from the loop changes nothing. Comparing whole sets then catches surplus
    // ids as well as missing ones.
    std::set<int> expected{rw::ids::text::kRecoveryDriveSubtitle};
    for (const auto& entry : english_->resources().strings) {
        expected.insert(entry.first);
    }
    std::set<int> actual;
    for (const auto& entry : satellite_->resources().strings) {
        actual.insert(entry.first);
        EXPECT_FALSE(entry.second.empty()) << "text " << entry.first;
        EXPECT_TRUE(isUtf8(entry.second)) << "text " << entry.first;
    }
    EXPECT_EQ(actual, expected);
}

TEST_P(SatelliteModule, KeepsTheConversionsAndTabsOfEveryText) {
    for (const auto& [id, english] : english_->resources().strings) {
        const std::string* translated = satellite_->findString(id);
        if (translated == nullptr) {
            continue; // reported by HasEveryTextOfTheLibraryAndTheCreateRecoveryDriveSubtitle
        }
        // The order counts, not just the number: a translation is formatted with the same
        // arguments as the English text, so "%s %d" in place of "%d %s" would read each argument
        // as the wrong type.
        EXPECT_EQ(conversionsOf(*translated), conversionsOf(english)) << "text " << id;
        EXPECT_EQ(std::count(translated->begin(), translated->end(), '\t'),
                  std::count(english.begin(), english.end(), '\t'))
            << "text " << id;
    }
}

TEST_P(SatelliteModule, IsReallyTranslated) {
    // Short texts such as "Parameter", "%g GB" or a font face may read the same in another
    // language; sentences may not.
    for (const auto& [id, english] : english_->resources().strings) {
        const std::string* translated = satellite_->findString(id);
        // The length is in bytes and the limit is inclusive: an English text of 20 bytes is
        // skipped, one of 21 must differ. Missing ids are left to the first test.
        if (translated == nullptr || english.size() <= 20) {
            continue;
        }
        EXPECT_NE(*translated, english) << "text " << id;
        if (GetParam().rightToLeft) {
            EXPECT_TRUE(hasHebrewLetter(*translated)) << "text " << id;
        }
    }
}

TEST_P(SatelliteModule, HasEveryLayoutWithTheSameControls) {
    const auto& englishDialogs = english_->resources().dialogs;
    // The count catches surplus layouts, which the loop over the English ids would not look up.
    EXPECT_EQ(satellite_->resources().dialogs.size(), englishDialogs.size());
    for (const auto& [id, english] : englishDialogs) {
        const std::string page = "layout " + std::to_string(id);
        const rw::res::DialogTemplate* dialog = satellite_->dialog(id);
        if (dialog == nullptr) {
            ADD_FAILURE() << page << " is missing";
            continue;
        }
        EXPECT_EQ(dialog->language, GetParam().language) << page;
        EXPECT_EQ(dialog->fontFace, english.fontFace) << page;
        EXPECT_EQ(dialog->fontPoints, english.fontPoints) << page;
        EXPECT_EQ(dialog->width, english.width) << page;
        EXPECT_EQ(dialog->height, english.height) << page;
        EXPECT_EQ(dialog->style, english.style) << page;
        // This one is fatal because the loop below indexes both lists with the same i and would
        // read past the end of a shorter one. It also ends the test, so later layouts go unchecked
        // until the counts agree.
        ASSERT_EQ(dialog->controls.size(), english.controls.size()) << page;
        for (std::size_t i = 0; i < english.controls.size(); ++i) {
            const auto& mine = dialog->controls[i];
            const auto& theirs = english.controls[i];
            const std::string where = page + " position " + std::to_string(i);
            // Controls are matched by position, so a reordered layout fails even if its ids are
            // complete. Captions and coordinates are not compared, since a translation may need
            // other widths; expectTidyLayout judges the geometry instead.
            EXPECT_EQ(mine.id, theirs.id) << where;
            EXPECT_EQ(mine.kind, theirs.kind) << where;
            EXPECT_EQ(mine.className, theirs.className) << where;
            EXPECT_EQ(mine.style, theirs.style) << where;
        }
        expectTidyLayout(*dialog, std::string(GetParam().script) + " " + page);
    }
}

TEST_P(SatelliteModule, LaysOutEveryPageInItsReadingDirection) {
    for (const auto& [id, dialog] : satellite_->resources().dialogs) {
        EXPECT_EQ((dialog.exStyle & rw::res::WS_EX_LAYOUTRTL) != 0, GetParam().rightToLeft)
            << "layout " << id;
    }
    // The loop above passes without checking anything if the module has no layouts; requiring the
    // welcome page rules that out.
    const rw::res::DialogTemplate* welcome = satellite_->dialog(rw::ids::layout::kWelcome);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ((welcome->exStyle & rw::res::WS_EX_LAYOUTRTL) != 0, GetParam().rightToLeft);
}

TEST_P(SatelliteModule, CarriesTheSwapIcon) {
    const rw::res::Icon* own = english_->icon(rw::ids::image::kSwapIcon);
    const rw::res::Icon* icon = satellite_->icon(rw::ids::image::kSwapIcon);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->file, own->file);
}

// The lambda supplies the last part of each test's name, as in
// Shipped/SatelliteModule.CarriesTheSwapIcon/DEU. It tells the rows apart by reading direction
// alone, so a third language needs another rule here: GoogleTest demands unique names.
INSTANTIATE_TEST_SUITE_P(Shipped, SatelliteModule,
                         ::testing::Values(Satellite{kGermanScript, 0x0407, false},
                                           Satellite{kHebrewScript, 0x040D, true}),
                         [](const ::testing::TestParamInfo<Satellite>& param) {
                             return param.param.rightToLeft ? std::string("HEB")
                                                            : std::string("DEU");
                         });

} // namespace
} // namespace rw::test

namespace rw::test {
namespace {

TEST(FormatConversions, AreReadInOrder) {
    using V = std::vector<std::string>;
    // A conversion ends at its letter, so the '-' after the first "%d" is plain text and not a
    // flag of the next one.
    EXPECT_EQ(conversionsOf("Port %d-%d: %s - Serial# %s - %g GB%s"),
              (V{"%d", "%d", "%s", "%s", "%g", "%s"}));
    EXPECT_EQ(conversionsOf("Recovery_%04d"), V{"%04d"});
    EXPECT_EQ(conversionsOf("%s (%s) - %s "), (V{"%s", "%s", "%s"}));
    EXPECT_EQ(conversionsOf("100%% of %s"), V{"%s"});
    EXPECT_EQ(conversionsOf("no conversion"), V{});
    EXPECT_NE(conversionsOf("%d %s"), conversionsOf("%s %d"));
}

} // namespace
} // namespace rw::test
