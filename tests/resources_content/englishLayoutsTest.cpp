// The seven page layouts of the library's own resources, control by control.
#include "resources/resourceIds.h"
#include "resources_content/shippedModules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rw::test {
namespace {

using rw::res::ControlKind;
namespace layout = rw::ids::layout;
namespace ctl = rw::ids::control;
namespace image = rw::ids::image;
namespace text = rw::ids::text;
namespace style = rw::res;

// Window-system values the layouts use beyond those named in ResourceTypes.h.
constexpr std::uint32_t kLvsSingleSel = 0x0004;
// Keeps the selected row marked while another control has the focus.
constexpr std::uint32_t kLvsShowSelAlways = 0x0008;
// The button type is a number in the low four bits, not a set of flags, so it must be masked out
// and compared as a whole. An automatic radio button is 9, which shares its bits with other types.
constexpr std::uint32_t kButtonTypeMask = 0x000F;
// The drop-down list type is 3, both low bits together. Testing with a plain bitwise and would
// also accept types 1 and 2.
constexpr std::uint32_t kComboTypeMask = 0x0003;
// The list view's display type sits in the low two bits. Report view is 1 and list view is 3, so a
// test of the lowest bit alone could not tell them apart.
constexpr std::uint32_t kListViewMask = 0x0003;

// Departures from the usual state of a control, as bits that can be combined. None stands for a
// visible and enabled control and, for an edit box, a writable one.
enum Feature : unsigned {
    None = 0,
    Sorted = 1u << 0,
    Disabled = 1u << 1,
    ReadOnly = 1u << 2,
    Hidden = 1u << 3,
};

// One control as the layout must define it, with position and size in dialog units. An empty text
// differs from null: it demands that the control has no text, as for the swap button.
struct ExpectedControl {
    int id;
    ControlKind kind;
    int x, y, width, height;
    unsigned features;
    const char* text; // null: the layout's text is not fixed
};

// One page layout. The order of the controls matters, because they are compared by position.
struct ExpectedDialog {
    int id;
    int width, height;
    std::vector<ExpectedControl> controls;
};

// Gives the window class that belongs to a kind. Group boxes, radio buttons and push buttons all
// belong to the Button class and differ only in style, so they share the default branch.
const char* className(ControlKind kind) {
    switch (kind) {
    case ControlKind::Static:
        return "Static";
    case ControlKind::Edit:
        return "Edit";
    case ControlKind::Combo:
        return "ComboBox";
    case ControlKind::List:
        return "SysListView32";
    default:
        return "Button";
    }
}

// The table is built on the first call and kept for the rest of the run, so callers may hold the
// reference and iterate over it freely. The four numbers after each kind are x, y, width and
// height. A layout change in the script needs the same change here, including the order of the
// rows.
const std::vector<ExpectedDialog>& expectedDialogs() {
    using K = ControlKind;
    static const std::vector<ExpectedDialog> dialogs = {
        {layout::kWelcome,
         317,
         193,
         {{ctl::welcome::kTitle, K::Static, 117, 7, 193, 37, None, "*** TITLE ***"},
          {ctl::welcome::kInfo, K::Static, 117, 44, 193, 141, None, "*** INFO ***"}}},
        {layout::kNameAndMaster,
         317,
         150,
         {{ctl::nameAndMaster::kNameLabel, K::Static, 7, 2, 218, 8, None, "Volume Name"},
          {ctl::nameAndMaster::kNameEdit, K::Edit, 17, 17, 143, 14, None, nullptr},
          {ctl::nameAndMaster::kNameHint, K::Static, 7, 35, 301, 18, None,
           "The name is limited to 16 English alpha-numeric characters."},
          {ctl::nameAndMaster::kDriveGroup, K::Group, 7, 57, 304, 93, None,
           "Available Master Drives"},
          {ctl::nameAndMaster::kDriveList, K::Combo, 17, 69, 283, 74, Sorted, nullptr},
          {ctl::nameAndMaster::kProperties, K::List, 17, 89, 283, 57, None, nullptr}}},
        {layout::kUpdatePolicy,
         317,
         143,
         {{ctl::updatePolicy::kGroup, K::Group, 7, 3, 303, 137, None, "Update Policies"},
          {ctl::updatePolicy::kIntro, K::Static, 22, 16, 284, 8, Hidden, nullptr},
          {ctl::updatePolicy::kContinuous, K::Radio, 22, 31, 273, 46, None, nullptr},
          {ctl::updatePolicy::kOnRequest, K::Radio, 22, 86, 273, 39, None, nullptr}}},
        {layout::kCompletion,
         317,
         193,
         {{ctl::completion::kTitle, K::Static, 117, 7, 193, 38, None, nullptr},
          {ctl::completion::kText, K::Static, 117, 45, 193, 141, None, nullptr}}},
        {layout::kRecoveryDrive,
         317,
         150,
         {{ctl::recoveryDrive::kWarning, K::Static, 17, 7, 294, 32, None, nullptr},
          {ctl::recoveryDrive::kDriveGroup, K::Group, 7, 42, 304, 103, None,
           "Available Recovery Drives"},
          {ctl::recoveryDrive::kDriveList, K::Combo, 17, 55, 283, 60, Sorted, nullptr},
          {ctl::recoveryDrive::kProperties, K::List, 17, 74, 283, 66, None, nullptr}}},
        {layout::kModify,
         317,
         151,
         {{ctl::modify::kNameLabel, K::Static, 7, 4, 218, 8, None, "Volume Name"},
          {ctl::modify::kNameEdit, K::Edit, 17, 18, 143, 14, None, nullptr},
          {ctl::modify::kNameHint, K::Static, 8, 38, 301, 18, None, nullptr},
          {ctl::modify::kSwapGroup, K::Group, 8, 59, 301, 91, None,
           "Swap Master and Recovery Drives"},
          {ctl::modify::kMasterLabel, K::Static, 17, 70, 93, 8, None, "Master Drive"},
          {ctl::modify::kMaster, K::Edit, 17, 85, 285, 14, ReadOnly, nullptr},
          {ctl::modify::kSwap, K::Button, 149, 105, 20, 20, None, ""},
          {ctl::modify::kRecoveryLabel, K::Static, 17, 116, 101, 8, None, "Recovery Drive"},
          {ctl::modify::kRecovery, K::Edit, 17, 131, 285, 14, ReadOnly, nullptr}}},
        {layout::kToRaid1,
         317,
         151,
         {{ctl::toRaid1::kNameLabel, K::Static, 9, 10, 218, 8, None, "Volume Name"},
          {ctl::toRaid1::kNameEdit, K::Edit, 19, 24, 143, 14, None, nullptr},
          {ctl::toRaid1::kNameHint, K::Static, 9, 45, 301, 18, None, nullptr},
          {ctl::toRaid1::kRaidLevelLabel, K::Static, 7, 70, 303, 12, None, "RAID Level"},
          {ctl::toRaid1::kRaidLevel, K::Combo, 19, 82, 118, 88, None, nullptr},
          {ctl::toRaid1::kStripSizeLabel, K::Static, 7, 106, 303, 12, None, "Strip Size"},
          {ctl::toRaid1::kStripSize, K::Combo, 19, 118, 118, 88, Disabled, nullptr}}},
    };
    return dialogs;
}

// Compares one control with its row: first what all kinds share, then the style bits particular to
// the kind. It uses only expectations, so one run reports every difference of a control; where is
// added to each message to identify it.
void expectControl(const rw::res::ControlTemplate& actual, const ExpectedControl& want,
                   const std::string& where) {
    EXPECT_EQ(actual.kind, want.kind) << where;
    // The class alone cannot tell a group box from a radio button, which is why the kind is
    // compared as well.
    EXPECT_EQ(actual.className, className(want.kind)) << where;
    EXPECT_EQ(actual.x, want.x) << where;
    EXPECT_EQ(actual.y, want.y) << where;
    EXPECT_EQ(actual.width, want.width) << where;
    EXPECT_EQ(actual.height, want.height) << where;
    // Null means that this table does not fix the text, and it must not reach the comparison as a
    // string.
    if (want.text != nullptr) {
        EXPECT_EQ(actual.text, want.text) << where;
    }
    const std::uint32_t s = actual.style;
    // The style bit says visible while the table says hidden, so the first side tests for a clear
    // bit.
    EXPECT_EQ((s & style::WS_VISIBLE) == 0, (want.features & Hidden) != 0) << where;
    EXPECT_EQ((s & style::WS_DISABLED) != 0, (want.features & Disabled) != 0) << where;
    // The low half of a style means something different for each window class: 3 is a drop-down
    // list for a combo box but an automatic check box for a button. The bits can therefore be read
    // only once the kind is known.
    switch (want.kind) {
    case ControlKind::Edit:
        // Lets the text scroll sideways as it grows; without this style an edit box stops taking
        // characters at its right edge.
        EXPECT_NE(s & style::ES_AUTOHSCROLL, 0u) << where;
        // Checked both ways, so a name field that became read-only fails just like a drive field
        // that became writable.
        EXPECT_EQ((s & style::ES_READONLY) != 0, (want.features & ReadOnly) != 0) << where;
        EXPECT_NE(s & style::WS_TABSTOP, 0u) << where;
        break;
    case ControlKind::Combo:
        EXPECT_EQ(s & kComboTypeMask, style::CBS_DROPDOWNLIST) << where;
        // The sort style is required where the table asks for it and is not examined for other
        // combo boxes.
        if (want.features & Sorted) {
            EXPECT_NE(s & style::CBS_SORT, 0u) << where;
        }
        EXPECT_NE(s & style::WS_TABSTOP, 0u) << where;
        break;
    case ControlKind::Radio:
        EXPECT_EQ(s & kButtonTypeMask, style::BS_AUTORADIOBUTTON) << where;
        // The choices are long sentences in tall boxes, 273 by 46 units for the first. They need
        // wrapping, and the top alignment keeps the text at the upper edge instead of centred in
        // the box.
        EXPECT_NE(s & style::BS_MULTILINE, 0u) << where;
        EXPECT_NE(s & style::BS_TOP, 0u) << where;
        EXPECT_NE(s & style::WS_TABSTOP, 0u) << where;
        break;
    case ControlKind::List:
        // Report view is the display type that shows rows with columns.
        EXPECT_EQ(s & kListViewMask, style::LVS_REPORT) << where;
        EXPECT_NE(s & kLvsSingleSel, 0u) << where;
        EXPECT_NE(s & kLvsShowSelAlways, 0u) << where;
        EXPECT_NE(s & style::WS_BORDER, 0u) << where;
        EXPECT_NE(s & style::WS_TABSTOP, 0u) << where;
        break;
    case ControlKind::Button:
        // This style makes the button show an icon in place of a caption, which fits the empty
        // text its row demands.
        EXPECT_NE(s & style::BS_ICON, 0u) << where;
        EXPECT_NE(s & style::WS_TABSTOP, 0u) << where;
        break;
    // Static texts and group boxes have no checks beyond the shared ones above.
    default:
        break;
    }
}

// Looks up each layout of the table by id, checks its general settings, then goes through its
// controls in step with the table.
TEST(EnglishLayouts, MatchTheirControlTables) {
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    // Together with finding each id below, an equal count means that the module has no layout the
    // table leaves out.
    EXPECT_EQ(module->resources().dialogs.size(), expectedDialogs().size());
    for (const ExpectedDialog& want : expectedDialogs()) {
        const std::string page = "layout " + std::to_string(want.id);
        const rw::res::DialogTemplate* dialog = module->dialog(want.id);
        if (dialog == nullptr) {
            // Recorded by hand instead of asserted, so the remaining layouts are still checked
            // when one is missing.
            ADD_FAILURE() << page << " is missing";
            continue;
        }
        EXPECT_EQ(dialog->width, want.width) << page;
        EXPECT_EQ(dialog->height, want.height) << page;
        // Dialog units scale with the font, so the coordinates in the table give the intended
        // sizes on screen only with this face and size.
        EXPECT_EQ(dialog->fontFace, "MS Shell Dlg") << page;
        EXPECT_EQ(dialog->fontPoints, 8) << page;
        EXPECT_EQ(dialog->fontWeight, 400) << page;
        EXPECT_EQ(dialog->language, 0x0409) << page;
        EXPECT_EQ(dialog->exStyle & style::WS_EX_LAYOUTRTL, 0u) << page;
        // statement order is tab order: the controls come in this order and no other
        ASSERT_EQ(dialog->controls.size(), want.controls.size()) << page;
        // The equal counts asserted just before make the index valid in both lists.
        for (std::size_t i = 0; i < want.controls.size(); ++i) {
            const std::string where = page + " control " + std::to_string(want.controls[i].id);
            // The id is compared first, with its position, so two swapped controls are recognised
            // as such instead of only as a series of wrong coordinates.
            EXPECT_EQ(dialog->controls[i].id, want.controls[i].id) << page << " position " << i;
            expectControl(dialog->controls[i], want.controls[i], where);
        }
        expectTidyLayout(*dialog, page);
    }
}

TEST(EnglishLayouts, ShowTheirTextsInTheLayout) {
    // Controls whose text the pages set again at run time still carry it in the layout, so a
    // layout shown on its own reads right.
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    struct Case {
        int dialog, control, textId;
    };
    // Each row ties one control to the string table entry whose text it must repeat, so a change
    // to the string needs the same change in the layout.
    const Case cases[] = {
        {layout::kUpdatePolicy, ctl::updatePolicy::kIntro, text::kUpdatePolicyIntro},
        {layout::kUpdatePolicy, ctl::updatePolicy::kContinuous, text::kContinuousChoice},
        {layout::kUpdatePolicy, ctl::updatePolicy::kOnRequest, text::kOnRequestChoice},
        {layout::kRecoveryDrive, ctl::recoveryDrive::kWarning, text::kRecoveryWarning}};
    for (const Case& c : cases) {
        const rw::res::DialogTemplate* dialog = module->dialog(c.dialog);
        ASSERT_NE(dialog, nullptr) << c.dialog;
        const std::string* text = module->findString(c.textId);
        ASSERT_NE(text, nullptr) << c.textId;
        // Without this flag a control missing from the layout would leave the loop with nothing
        // compared, and the test would pass.
        bool seen = false;
        for (const auto& control : dialog->controls) {
            // Controls are found by id, so their order in the layout plays no part here.
            if (control.id == c.control) {
                seen = true;
                EXPECT_EQ(control.text, *text) << c.dialog << "/" << c.control;
            }
        }
        EXPECT_TRUE(seen) << c.dialog << "/" << c.control;
    }
}

// Asks only whether the module can deliver the images by id; their contents are not examined here.
TEST(EnglishResources, HoldTheArtworkAndIcon) {
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module->bitmap(image::kWatermark), nullptr);
    EXPECT_NE(module->bitmap(image::kHeader), nullptr);
    EXPECT_NE(module->icon(image::kSwapIcon), nullptr);
}

TEST(EnglishResources, AreTheOnesBuiltIntoTheLibrary) {
    // The library's own module is made from the same script when the library is built; a stale
    // copy would show other texts than the ones checked above.
    rw::res::Module* shipped = shippedModule(kEnglishScript);
    ASSERT_NE(shipped, nullptr);
    rw::res::Module* own = rw::res::ownModule();
    ASSERT_NE(own, nullptr);
    // Compares ids and texts of the two tables in one step, so a missing, extra or changed string
    // fails.
    EXPECT_EQ(own->resources().strings, shipped->resources().strings);
    // With equal counts, finding every shipped id in the built-in module also rules out extra
    // layouts there.
    ASSERT_EQ(own->resources().dialogs.size(), shipped->resources().dialogs.size());
    for (const auto& [id, dialog] : shipped->resources().dialogs) {
        const rw::res::DialogTemplate* built = own->dialog(id);
        ASSERT_NE(built, nullptr) << id;
        // Must stop the test on a difference, since the loop uses one index for both lists.
        ASSERT_EQ(built->controls.size(), dialog.controls.size()) << id;
        for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
            EXPECT_EQ(built->controls[i].id, dialog.controls[i].id) << id;
            EXPECT_EQ(built->controls[i].style, dialog.controls[i].style) << id;
            EXPECT_EQ(built->controls[i].text, dialog.controls[i].text) << id;
        }
    }
    for (int id : {image::kWatermark, image::kHeader}) {
        const rw::res::Bitmap* built = own->bitmap(id);
        const rw::res::Bitmap* file = shipped->bitmap(id);
        ASSERT_NE(built, nullptr) << id;
        ASSERT_NE(file, nullptr) << id;
        // The complete files are compared, headers and palette included, so artwork replaced
        // without rebuilding the library is noticed.
        EXPECT_EQ(built->file, file->file) << id;
    }
    const rw::res::Icon* builtIcon = own->icon(image::kSwapIcon);
    const rw::res::Icon* fileIcon = shipped->icon(image::kSwapIcon);
    ASSERT_NE(builtIcon, nullptr);
    ASSERT_NE(fileIcon, nullptr);
    // The comparison covers all images stored in the icon file, not just the size the module
    // reports.
    EXPECT_EQ(builtIcon->file, fileIcon->file);
}

} // namespace
} // namespace rw::test
