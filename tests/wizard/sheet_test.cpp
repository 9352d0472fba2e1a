// The wizard sheet: the pages of each mode with their titles, header texts and flags; the sheet
// settings and artwork; the order of construction and destruction.
#include "entry/RecordingFrontEnd.h"
#include "entry/WizardData.h"
#include "platform/resources/Module.h"
#include "platform/ui/Styles.h"
#include "strings/strLoad.h"
#include "support/TempMachine.h"
#include "wizard/TandoSheet.h"
#include "wizard/modes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using rw::res::Module;
namespace layout = rw::ids::layout;

// Returns null without a word when RW_SOURCE_DIR is not set, and null with the loader's message
// when the script cannot be loaded. The tests assert the pointer before they use it.
Module* satellite(const char* code) {
    const char* source = std::getenv("RW_SOURCE_DIR");
    if (source == nullptr)
        return nullptr;
    const std::string path =
        std::string(source) + "/resources/" + code + "/RaidWizTando_" + code + ".rc";
    std::string error;
    Module* module = rw::res::loadModule(path, &error);
    EXPECT_NE(module, nullptr) << error;
    return module;
}

// One recovery volume, "Backup", on two disks, with d0 as master. The tests depend on its values:
// the name is how a sheet finds the volume, and its size of 1000 and its two members are what the
// record must then hold.
nlohmann::json machineWithRecoveryVolume() {
    return nlohmann::json::parse(R"({
      "system": { "maxVolumes": 2, "largeVolumeSupport": true, "sameEncryptionRequired": false },
      "ports": [ { "id": "p0", "number": 0 }, { "id": "p1", "number": 1 } ],
      "disks": [
        { "id": "d0", "port": "p0", "portNumber": 0, "model": "M0", "serial": "S0",
          "capacityMb": 1000, "state": 128 },
        { "id": "d1", "port": "p1", "portNumber": 1, "model": "M1", "serial": "S1",
          "capacityMb": 2000, "state": 128 } ],
      "arrays": [ { "id": "a0", "name": "Array_0000", "state": 1, "members": ["d0", "d1"] } ],
      "volumes": [ { "id": "v0", "name": "Backup", "array": "a0", "raidLevel": 5, "state": 1,
                     "sizeMb": 1000, "updatePolicy": 1, "master": "d0" } ]
    })");
}

// The record outlives the sheets and is common to all tests, so both ends of a test clear it.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override { rw::clearWizardRecord(); }
    void TearDown() override { rw::clearWizardRecord(); }

    // Sets just the module and the mode. Anything an earlier sheet loaded into the record stays
    // there, so a loop that checks loaded values has to call clearWizardRecord first.
    rw::WizardData* begin(std::int32_t mode, Module* module = rw::res::ownModule()) {
        rw::WizardData* record = rw::wizardRecord();
        record->resourceModule = module;
        record->wizardMode = mode;
        return record;
    }

    rw::test::TempMachine machine{machineWithRecoveryVolume()};
    rw::test::RecordingFrontEnd frontEnd;
};

// What one page of a sheet must look like. `watermark` selects which of two exact flag sets is
// expected, so a page has either a header band or none.
struct PageExpect {
    const char* className;
    int layout;
    const char* headerTitle;
    const char* headerSubtitle;
    bool watermark; // welcome or completion: no header band
};

// A mode, the title all its pages share, and its pages in the order in which they are shown.
struct ModeCase {
    std::int32_t mode;
    const char* title;
    std::vector<PageExpect> pages;
};

const char* const kUpdatePolicySubtitle =
    "Select one of the following update policies. To modify the policy later, right-click on "
    "the recovery volume and select Modify Volume.";
const char* const kMasterSubtitle =
    "The master drive will be the source drive for the recovery volume.";

// The expected English texts, as the library's own module gives them. The recovery drive page has
// no subtitle in create mode but has one when a RAID 1 volume is converted, and that one ends in a
// space that belongs to the text.
const std::vector<ModeCase> kModes = {
    {rw::kModeCreate,
     "Create Recovery Volume Wizard",
     {{"FirstPage", layout::kWelcome, "", "", true},
      {"SecondPage", layout::kNameAndMaster, "Confirm Volume Name and Select Master Drive",
       kMasterSubtitle, false},
      {"ThirdPage", layout::kRecoveryDrive, "Select Recovery Drive", "", false},
      {"FourthPage", layout::kUpdatePolicy, "Select Update Policy", kUpdatePolicySubtitle, false},
      {"OutroPage", layout::kCompletion, "", "", true}}},
    {rw::kModeModify,
     "Modify Recovery Volume Wizard",
     {{"FirstPage", layout::kWelcome, "", "", true},
      {"SecondPageModTando", layout::kModify, "Modify Volume Name and Swap Member Drives",
       "Swapping member drives will overwrite all data on the new recovery drive.", false},
      {"FourthPage", layout::kUpdatePolicy, "Modify the Update Policy",
       "Select one of the following update policies.", false},
      {"OutroPage", layout::kCompletion, "", "", true}}},
    {rw::kModeConvertRaid1,
     "Convert RAID Volume Wizard",
     {{"FirstPage", layout::kWelcome, "", "", true},
      {"SecondPage", layout::kNameAndMaster, "Confirm Volume Name and Select Master Drive",
       kMasterSubtitle, false},
      {"ThirdPage", layout::kRecoveryDrive, "Select Recovery Drive",
       "The recovery drive will be the target drive for the recovery volume. ", false},
      {"FourthPage", layout::kUpdatePolicy, "Select Update Policy", kUpdatePolicySubtitle, false},
      {"OutroPage", layout::kCompletion, "", "", true}}},
    {rw::kModeToRaid1,
     "Convert Recovery Volume Wizard",
     {{"FirstPage", layout::kWelcome, "", "", true},
      {"SecondPageConvTando", layout::kToRaid1, "RAID 1 Volume Attributes",
       "Specify the volume name below.", false},
      {"OutroPage", layout::kCompletion, "", "", true}}},
};

// Builds the sheet without running it, so titles, headers and flags must be complete once the
// constructor is done. The third page in create mode still has the subtitle flag although its
// subtitle is empty.
TEST_F(SheetTest, EachModeHasItsPagesTitlesHeaderTextsAndFlags) {
    constexpr std::uint32_t kWatermarkFlags = rw::ui::PSP_USETITLE | rw::ui::PSP_HIDEHEADER;
    constexpr std::uint32_t kHeaderFlags =
        rw::ui::PSP_USETITLE | rw::ui::PSP_USEHEADERTITLE | rw::ui::PSP_USEHEADERSUBTITLE;
    for (const ModeCase& mode : kModes) {
        SCOPED_TRACE("mode " + std::to_string(mode.mode));
        rw::WizardData* record = begin(mode.mode);
        // Has to be filled in before the sheet is built: modes 1 to 3 look the volume up by this
        // name in the constructor.
        std::strcpy(record->volumeName, "Backup");
        rw::TandoSheet sheet(record, "Caption");
        EXPECT_EQ(sheet.caption(), "Caption");
        EXPECT_EQ(sheet.owner(), nullptr);
        // An ASSERT, because the loop uses the sheet's page number as an index into the expected
        // pages; one page too many would read past their end.
        ASSERT_EQ(sheet.pageCount(), static_cast<int>(mode.pages.size()));
        for (int i = 0; i < sheet.pageCount(); ++i) {
            const rw::ui::Page* page = sheet.page(i);
            const PageExpect& want = mode.pages[static_cast<std::size_t>(i)];
            SCOPED_TRACE(want.className);
            EXPECT_STREQ(page->className(), want.className);
            EXPECT_EQ(page->layoutId(), want.layout);
            EXPECT_NE(page->layout(), nullptr);
            EXPECT_EQ(page->title(), mode.title);
            EXPECT_EQ(page->headerTitle(), want.headerTitle);
            EXPECT_EQ(page->headerSubtitle(), want.headerSubtitle);
            EXPECT_EQ(page->flags(), want.watermark ? kWatermarkFlags : kHeaderFlags);
            EXPECT_EQ(page->sheet(), &sheet);
        }
    }
}

// The class of each kind of page in the mode table.
const char* classOf(rw::PageKind kind) {
    // There is no default branch, so a compiler that warns about unhandled enumerators will point
    // here when a page kind is added.
    switch (kind) {
    case rw::PageKind::Welcome:
        return "FirstPage";
    case rw::PageKind::NameAndMaster:
        return "SecondPage";
    case rw::PageKind::Modify:
        return "SecondPageModTando";
    case rw::PageKind::ToRaid1:
        return "SecondPageConvTando";
    case rw::PageKind::RecoveryDrive:
        return "ThirdPage";
    case rw::PageKind::UpdatePolicy:
        return "FourthPage";
    case rw::PageKind::Completion:
        return "OutroPage";
    }
    // Reached by a value outside the enumeration. The empty name equals no class name in kModes,
    // so the comparison in the caller fails instead of passing by chance.
    return "";
}

// Ties the mode table, the expected pages and the built sheet together. Equal sizes plus a row
// found for each of the four different modes leave no room for a duplicate or an extra row.
TEST_F(SheetTest, TheModeTableNamesEachModeOnceAndTheSheetBuildsExactlyItsPages) {
    ASSERT_EQ(rw::kWizardModes.size(), kModes.size());
    for (const ModeCase& mode : kModes) {
        const rw::WizardMode* row = rw::findWizardMode(mode.mode);
        ASSERT_NE(row, nullptr) << "mode " << mode.mode;
        ASSERT_EQ(row->pages().size(), mode.pages.size()) << row->command;
        for (std::size_t i = 0; i < mode.pages.size(); ++i)
            EXPECT_STREQ(classOf(row->pages()[i]), mode.pages[i].className) << row->command;
        // The sheet of the previous round has left its volume data in the record; without
        // clearing, this one would start from it.
        rw::clearWizardRecord();
        rw::WizardData* record = begin(mode.mode);
        EXPECT_EQ(*rw::res::ownModule()->findString(row->wizardNameId), mode.title);
        std::strcpy(record->volumeName, "Backup");
        rw::TandoSheet sheet(record, row->sheetCaption);
        EXPECT_EQ(sheet.pageCount(), static_cast<int>(row->pages().size()));
    }
    // 4 and -1 are the nearest values on either side of the valid modes 0 to 3.
    EXPECT_EQ(rw::findWizardMode(4), nullptr);
    EXPECT_EQ(rw::findWizardMode(-1), nullptr);
}

// An unknown mode does not fail: the sheet is built from the two pages that all modes have in
// common, the first and the last.
TEST_F(SheetTest, AValueThatIsNoModeGetsTheWelcomeAndCompletionPagesOnly) {
    rw::TandoSheet sheet(begin(7), "Caption");
    ASSERT_EQ(sheet.pageCount(), 2);
    EXPECT_STREQ(sheet.page(0)->className(), "FirstPage");
    EXPECT_STREQ(sheet.page(1)->className(), "OutroPage");
}

// Runs the same checks with the library's own module and with a satellite, expecting equal
// results. The artwork must name the own module as its source even when the record's module is the
// satellite.
TEST_F(SheetTest, SheetSettingsAndArtworkAreTheLibrarysOwnEvenWithASatellite) {
    Module* own = rw::res::ownModule();
    for (Module* module : {own, satellite("HEB")}) {
        ASSERT_NE(module, nullptr);
        rw::TandoSheet sheet(begin(0, module), "Create Tando Volume");
        EXPECT_EQ(sheet.flags(), 0x1088000u);
        EXPECT_EQ(sheet.watermark().id, rw::ids::image::kWatermark);
        EXPECT_EQ(sheet.watermark().module, own);
        EXPECT_EQ(sheet.header().id, rw::ids::image::kHeader);
        EXPECT_EQ(sheet.header().module, own);
        // A matching id and module do not prove there is an image, so the bitmap itself is fetched
        // as well.
        EXPECT_NE(sheet.watermark().bitmap(), nullptr);
        EXPECT_NE(sheet.header().bitmap(), nullptr);
    }
}

// The reverse of the artwork rule: texts and layouts come from the record's module. In create mode
// the third page has an empty subtitle with the own module, as kModes expects, and gets one here
// because the satellite has that string.
TEST_F(SheetTest, SatelliteSuppliesTextsLayoutsAndTheMissingSubtitle) {
    Module* hebrew = satellite("HEB");
    ASSERT_NE(hebrew, nullptr);
    rw::TandoSheet sheet(begin(0, hebrew), "Create Tando Volume");
    // The checks below index pages directly, so a short sheet has to stop the test here.
    ASSERT_EQ(sheet.pageCount(), 5);
    EXPECT_EQ(sheet.page(2)->headerSubtitle(),
              *hebrew->findString(rw::ids::text::kRecoveryDriveSubtitle));
    EXPECT_EQ(sheet.page(0)->title(), *hebrew->findString(rw::ids::text::kCreateWizardName));
    for (int i = 0; i < sheet.pageCount(); ++i)
        EXPECT_EQ(sheet.page(i)->layoutModule(), hebrew) << "page " << i;
}

// Checks what the constructor sets up and the destructor takes down: the string loader, the
// current resource module and the title font. The record is not the sheet's property, so it can
// still be read afterwards.
TEST_F(SheetTest, LoaderAndFontLiveExactlyAsLongAsTheSheet) {
    Module* german = satellite("DEU");
    ASSERT_NE(german, nullptr);
    // Remembered so that the end of the test can tell a restored module from one that was merely
    // reset to some default.
    Module* before = rw::res::currentResourceModule();
    rw::WizardData* record = begin(0, german);
    {
        // The inner block exists to end the sheet's life before the checks that follow it.
        rw::TandoSheet sheet(record, "Create Tando Volume");
        ASSERT_NE(record->strings, nullptr);
        EXPECT_EQ(rw::res::currentResourceModule(), german);
        ASSERT_NE(record->titleFont, nullptr);
        EXPECT_EQ(record->titleFont->face, *german->findString(rw::ids::text::kTitleFontFace));
        EXPECT_EQ(record->titleFont->weight, 700);
        // In a Windows font description a negative height asks for that character height, without
        // the internal leading that a positive cell height includes.
        EXPECT_EQ(record->titleFont->height, -16);
    }
    EXPECT_EQ(record->strings, nullptr);
    // The pointer must be cleared along with the font, because the record lives on and would
    // otherwise point to a font that is gone.
    EXPECT_EQ(record->titleFont, nullptr);
    EXPECT_EQ(rw::res::currentResourceModule(), before);
    EXPECT_EQ(record->resourceModule, german) << "the rest of the record keeps its values";
}

// The height is -(12 * dpi / 72), since a point is a 72nd of an inch: 96 dpi gives 1152 / 72 = 16.
// The fraction is dropped, not rounded: 100 dpi gives 1200 / 72 = 16.67 and the font is 16 high.
TEST_F(SheetTest, TitleFontIsTwelvePointsAtAnyResolution) {
    const std::vector<std::pair<int, int>> cases = {{96, -16},  {120, -20}, {144, -24},
                                                    {100, -16}, {150, -25}, {72, -12}};
    for (const auto& [dpi, height] : cases) {
        // Set before the sheet is built, as the font is created in the constructor. Each round's
        // sheet ends with the round, so the next one makes its own font.
        frontEnd.dpi = dpi;
        rw::TandoSheet sheet(begin(0), "Create Tando Volume");
        EXPECT_EQ(sheet.record()->titleFont->height, height) << dpi << " dpi";
        EXPECT_EQ(sheet.record()->titleFont->face, "Verdana Bold");
    }
}

// Mode 0 gets the name of an existing volume too, so its zeros show that the mode decides about
// loading and not a missing name.
TEST_F(SheetTest, ExistingVolumeIsLoadedForModesOneToThreeOnly) {
    for (std::int32_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        // Starting from an empty record proves that the values found in modes 1 to 3 were loaded
        // by this round's sheet and not by the one before.
        rw::clearWizardRecord();
        rw::WizardData* record = begin(mode);
        std::strcpy(record->volumeName, "Backup");
        rw::TandoSheet sheet(record, "Caption");
        if (mode == 0) {
            EXPECT_EQ(record->volumeHandle, 0u);
            EXPECT_EQ(record->volumeSizeMb, 0u);
            EXPECT_EQ(record->memberCount, 0u);
        } else {
            EXPECT_NE(record->volumeHandle, 0u);
            // The volume's own size and the two members of its array, d0 and d1. The second disk's
            // capacity of 2000 plays no part.
            EXPECT_EQ(record->volumeSizeMb, 1000u);
            EXPECT_EQ(record->memberCount, 2u);
        }
    }
}

} // namespace
