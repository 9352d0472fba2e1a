// The welcome page: its texts and fonts per mode, its buttons on every activation, and the
// reading direction it gives to the sheet; takeSheetLayout for the pages after it.
#include "entry/RecordingFrontEnd.h"
#include "entry/WizardData.h"
#include "platform/resources/Module.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"
#include "resources/resourceIds.h"
#include "support/TempMachine.h"
#include "wizard/TandoSheet.h"
#include "wizard/takeSheetLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

namespace ctl = rw::ids::control::welcome;

using rw::res::Module;
using rw::ui::Sheet;

// Loads a language's resource script from the source tree; "HEB" gives
// resources/HEB/RaidWizTando_HEB.rc. Without RW_SOURCE_DIR it returns null and reports nothing
// itself, so callers must assert the pointer before using it.
Module* satellite(const char* code) {
    const char* source = std::getenv("RW_SOURCE_DIR");
    if (source == nullptr)
        return nullptr;
    std::string error;
    Module* module = rw::res::loadModule(
        std::string(source) + "/resources/" + code + "/RaidWizTando_" + code + ".rc", &error);
    EXPECT_NE(module, nullptr) << error;
    return module;
}

// No disks and no volumes: the welcome page has to open in all four modes without them, even in
// those that work on an existing volume.
const char* const kEmptyMachine = R"({
  "system": { "maxVolumes": 2, "largeVolumeSupport": true, "sameEncryptionRequired": false },
  "ports": [], "disks": [], "arrays": [], "volumes": [] })";

// The wizard record is shared by the whole process, so it is cleared before and after each test;
// otherwise a module or mode set by one would reach the next. The machine and the front end are
// members and so exist before SetUp and until after TearDown.
class FirstPageTest : public ::testing::Test {
protected:
    void SetUp() override { rw::clearWizardRecord(); }
    void TearDown() override { rw::clearWizardRecord(); }

    // Runs a sheet of `mode` on `module`, with `user` acting while it is open.
    void run(std::int32_t mode, Module* module, const std::function<void(Sheet&)>& user) {
        // Module and mode must be in the record before the sheet is built, because its constructor
        // picks the pages and their texts from them. `user` must be set before doModal, which is
        // when it is called.
        rw::WizardData* record = rw::wizardRecord();
        record->resourceModule = module;
        record->wizardMode = mode;
        frontEnd.user = user;
        rw::TandoSheet sheet(record, "Caption");
        sheet.doModal();
    }

    rw::test::TempMachine machine{nlohmann::json::parse(kEmptyMachine)};
    rw::test::RecordingFrontEnd frontEnd;
};

// One wizard mode with the exact title and explanation its welcome page must show.
struct WelcomeCase {
    std::int32_t mode;
    const char* title;
    const char* explanation;
};

// The texts are spelled out instead of being looked up in the resources, so a wrong or swapped
// resource string is noticed. Line breaks count: the comparison is for the whole string.
const WelcomeCase kWelcome[] = {
    {0, "Welcome to the Create Recovery Volume Wizard",
     "This wizard creates a recovery volume using Zentar(R) Velora Technology. This technology "
     "copies data from a master drive to a recovery drive either continuously or on request. "
     "The data on the master drive will be preserved.\n\nWARNING: Creating a recovery volume "
     "will permanently delete existing data on the selected recovery drive. Back up all "
     "important data before continuing.\n\nSelect 'Next' to continue."},
    {1, "Welcome to the Modify Recovery Volume Wizard",
     "This wizard allows you to make the following modifications to the recovery volume: "
     "change volume name, swap master and recovery drives, and change update policy.\n\n"
     "Select 'Next' to continue."},
    {2, "Welcome to the Convert RAID Volume Wizard",
     "This wizard converts an existing RAID 1 volume to a recovery volume using Zentar(R) "
     "Velora Technology. This technology copies data from a master drive to a recovery drive "
     "either continuously or on request.\n\nWARNING: Creating a recovery volume will "
     "permanently delete existing data on the selected recovery drive. Back up all important "
     "data before continuing.\n\nSelect 'Next' to continue."},
    {3, "Welcome to the Convert Recovery Volume Wizard",
     "This wizard converts an existing recovery volume to a RAID 1 volume.\n\nSelect 'Next' "
     "to continue."},
};

TEST_F(FirstPageTest, ShowsTheTextsOfItsModeInTheirFonts) {
    for (const WelcomeCase& want : kWelcome) {
        SCOPED_TRACE("mode " + std::to_string(want.mode));
        // The checks live in a callback, and a callback that is never called fails nothing. The
        // flag is set first thing because a failed ASSERT leaves the lambda but not the test, and
        // `ran` should then still be true.
        bool ran = false;
        run(want.mode, rw::res::ownModule(), [&](Sheet& sheet) {
            ran = true;
            rw::ui::Page* page = sheet.activePage();
            ASSERT_EQ(sheet.activeIndex(), 0);
            EXPECT_EQ(page->text(ctl::kTitle), want.title);
            EXPECT_EQ(page->text(ctl::kInfo), want.explanation);
            ASSERT_NE(page->control(ctl::kTitle), nullptr);
            ASSERT_NE(page->control(ctl::kInfo), nullptr);
            // Compares pointers: the title uses the very font the record holds, not an equal copy.
            // It has to be checked while the sheet is open, since the record's font goes away with
            // the sheet.
            EXPECT_EQ(page->control(ctl::kTitle)->font(), rw::wizardRecord()->titleFont);
            const rw::ui::Font* body = page->control(ctl::kInfo)->font();
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->face, "MS Sans Serif");
            EXPECT_EQ(body->weight, 400);
            // Face and weight of the explanation are fixed, but its height follows the front end's
            // message font.
            EXPECT_EQ(body->height, frontEnd.messageFont().height);
        });
        EXPECT_TRUE(ran);
    }
}

// Goes forward and back again, because buttons set once when the page is created would pass the
// first block of checks and fail the last.
TEST_F(FirstPageTest, OffersOnlyNextEveryTimeItBecomesActive) {
    bool ran = false;
    run(0, rw::res::ownModule(), [&](Sheet& sheet) {
        ran = true;
        EXPECT_EQ(sheet.wizardButtons(), rw::ui::PSWIZB_NEXT);
        EXPECT_FALSE(sheet.backEnabled());
        EXPECT_TRUE(sheet.nextEnabled());
        EXPECT_FALSE(sheet.finishShown());
        EXPECT_FALSE(sheet.pressBack()) << "Back is disabled on the welcome page";
        EXPECT_EQ(sheet.activeIndex(), 0);

        ASSERT_TRUE(sheet.pressNext());
        ASSERT_EQ(sheet.activeIndex(), 1);
        // The next page offers Back (as its own activation will once it is written).
        sheet.postWizardButtons(rw::ui::PSWIZB_BACK | rw::ui::PSWIZB_NEXT);
        // Posted buttons take effect when they are dispatched. Without this call Back would still
        // be disabled and the press below would be refused.
        sheet.dispatchPosted();
        ASSERT_TRUE(sheet.pressBack());
        ASSERT_EQ(sheet.activeIndex(), 0);
        // The second page had asked for Back and Next, so finding Next alone means the welcome
        // page set its buttons anew on its return.
        EXPECT_EQ(sheet.wizardButtons(), rw::ui::PSWIZB_NEXT) << "Back disabled again";
        EXPECT_TRUE(sheet.nextEnabled());
    });
    EXPECT_TRUE(ran);
}

// Follows the direction along its path: from the satellite's layout to the welcome page, from
// there to the sheet, and from the sheet to the next page when that one is activated.
TEST_F(FirstPageTest, RightToLeftWelcomeLayoutTurnsTheSheetAndTheLaterPages) {
    Module* hebrew = satellite("HEB");
    ASSERT_NE(hebrew, nullptr);
    bool ran = false;
    run(0, hebrew, [&](Sheet& sheet) {
        ran = true;
        const std::uint32_t pageStyle = sheet.page(0)->exStyle();
        // Guards the rest of the test: if the layout were not right-to-left, there would be no
        // direction to pass on.
        ASSERT_NE(pageStyle & rw::ui::WS_EX_LAYOUTRTL, 0u) << "the satellite's welcome layout";
        // The sheet takes over the page's whole extended style, with the bits 0x400000 and 0x2000
        // set in addition, not just the direction bit.
        EXPECT_EQ(sheet.exStyle(), pageStyle | 0x402000u);
        ASSERT_TRUE(sheet.pressNext());
        EXPECT_EQ(sheet.page(1)->exStyle(), sheet.exStyle() | 0x402000u);
    });
    EXPECT_TRUE(ran);
}

// The same path with a left-to-right layout: neither the sheet nor the second page may pick up the
// direction bit.
TEST_F(FirstPageTest, LeftToRightWelcomeLeavesTheSheetAlone) {
    bool ran = false;
    run(0, rw::res::ownModule(), [&](Sheet& sheet) {
        ran = true;
        EXPECT_EQ(sheet.exStyle() & rw::ui::WS_EX_LAYOUTRTL, 0u);
        ASSERT_TRUE(sheet.pressNext());
        EXPECT_EQ(sheet.page(1)->exStyle() & rw::ui::WS_EX_LAYOUTRTL, 0u);
    });
    EXPECT_TRUE(ran);
}

// A page with no behaviour of its own, so that a changed style in the test below can come from
// takeSheetLayout alone. Its layout id merely has to be one the base class can be given.
class PlainPage : public rw::ui::Page {
public:
    PlainPage() : Page(rw::ids::layout::kNameAndMaster) {}
    const char* className() const override { return "PlainPage"; }
};

// The result tells whether anything was done: the page's previous style if it was replaced, 0 if
// it was left alone. Null, a page without a sheet and a left-to-right sheet all give 0.
TEST(TakeSheetLayout, FollowsOnlyARightToLeftSheet) {
    EXPECT_EQ(rw::takeSheetLayout(nullptr), 0u);

    PlainPage alone;
    alone.setExStyle(0x20);
    EXPECT_EQ(rw::takeSheetLayout(&alone), 0u) << "no parent sheet";
    EXPECT_EQ(alone.exStyle(), 0x20u);

    Sheet leftToRight("c", nullptr, 0);
    PlainPage inLtr;
    inLtr.setExStyle(0x20);
    leftToRight.addPage(&inLtr);
    // The sheet gets its style after the page was added, so the function must look at the sheet
    // when it is called. The 0x8 must not reach the page.
    leftToRight.setExStyle(0x8);
    EXPECT_EQ(rw::takeSheetLayout(&inLtr), 0u);
    EXPECT_EQ(inLtr.exStyle(), 0x20u);

    Sheet rightToLeft("c", nullptr, 0);
    PlainPage inRtl;
    inRtl.setExStyle(0x20);
    rightToLeft.addPage(&inRtl);
    rightToLeft.setExStyle(0x400008);
    EXPECT_EQ(rw::takeSheetLayout(&inRtl), 0x20u) << "the previous style";
    // The sheet's 0x400008 combined with 0x402000 gives 0x402008. The page's own 0x20 is gone: the
    // style is replaced, not merged, and survives only as the return value.
    EXPECT_EQ(inRtl.exStyle(), 0x402008u);
}

} // namespace
