// The resource script format: what a well-formed script gives.
#include "ImageFiles.h"
#include "TempFolder.h"

#include "platform/resources/Module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace rw::res;

// Checks what a well-formed script turns into. The LayoutsScript fixture copies a stored script
// into a temporary folder beside images made on the spot, loads it as a module for each test and
// releases it afterwards. The tests then compare strings, dialog headers, controls and images with
// values written out here, so a change to layouts.rc usually needs a change here too. The last
// test loads a small script of its own for keyword case and brace blocks.
std::string fixture(const std::string& name) {
    // A file that cannot be opened gives an empty string, not an error. An empty script still
    // loads, so the trouble first shows in the tests' own checks.
    std::ifstream in(std::string(RW_RESOURCE_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LayoutsScript : public ::testing::Test {
protected:
    // The images must be on disk before loadModule runs, since an image that cannot be read
    // refuses the whole script. Their odd values are deliberate: run-length compression, a
    // negative height and a width of 0 each have a check further down.
    void SetUp() override {
        folder.write("art/water.bmp", rw::test::bmpFile(165, 325, 8, 1));
        folder.write("art/head.bmp", rw::test::bmpFile(495, -65, 4, 0));
        folder.write("swap.ico", rw::test::icoFile(0, 32));
        path = folder.write("layouts.rc", fixture("layouts.rc"));
        module = loadModule(path, &error);
        // When this fails GoogleTest skips the test body but still calls TearDown, where
        // freeModule accepts the null pointer.
        ASSERT_NE(module, nullptr) << error;
    }
    void TearDown() override { freeModule(module); }

    // Returns the first control with the id, so ids looked up here must be unique within the
    // dialog. The dialog itself must exist. The reference points into the module and ends with it;
    // an unknown id throws, which GoogleTest reports as a failure.
    const ControlTemplate& control(int dialogId, int id) const {
        for (const ControlTemplate& c : module->dialog(dialogId)->controls)
            if (c.id == id)
                return c;
        throw std::runtime_error("no control " + std::to_string(id));
    }

    // Destroyed with the fixture, after TearDown has released the module loaded from it.
    rw::test::TempFolder folder;
    std::string path;
    std::string error;
    Module* module = nullptr;
};

TEST_F(LayoutsScript, StringsDecodeEscapesQuotesAndJoinedPieces) {
    const std::map<int, std::string>& s = module->resources().strings;
    // Both string tables land in one map, keyed by id.
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s.at(147), "Plain");
    EXPECT_EQ(s.at(148), "Tab\there, line\nbreak, back\\slash, \"quoted\" and \"doubled\"");
    EXPECT_EQ(s.at(149), "Zwei Laufwerke: \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F");
    EXPECT_EQ(s.at(150), "Joined text");
    EXPECT_EQ(s.at(7500), "Second table");
}

TEST_F(LayoutsScript, DialogHeaderStatements) {
    const DialogTemplate* d = module->dialog(130);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width, 317);
    EXPECT_EQ(d->height, 193);
    // The whole style is compared, so an extra bit fails as surely as a missing one.
    EXPECT_EQ(d->style, DS_SETFONT | WS_CHILD | WS_DISABLED | 0x00C00000u);
    EXPECT_EQ(d->exStyle, WS_EX_LAYOUTRTL);
    EXPECT_EQ(d->caption, "Welcome");
    EXPECT_EQ(d->fontFace, "MS Shell Dlg");
    EXPECT_EQ(d->fontPoints, 8);
    EXPECT_EQ(d->fontWeight, 400);
    // The primary language sits in the low ten bits and the sublanguage above them: 7 with
    // sublanguage 1 gives (1 << 10) | 7, which is 0x0407.
    EXPECT_EQ(d->language, 0x0407);
    // Each of these has its row in the control table of the next test; a control added to the
    // script needs one as well.
    ASSERT_EQ(d->controls.size(), 20u);
    EXPECT_EQ(d->controls.front().id, 1000); // in the order written
    EXPECT_EQ(d->controls.back().id, 1036);

    const DialogTemplate* later = module->dialog(137);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->language, 0x040D); // LANGUAGE applies to what follows it
    EXPECT_EQ(later->x, 10);
    EXPECT_EQ(later->height, 40);
    EXPECT_TRUE(later->controls.empty());
}

TEST_F(LayoutsScript, ControlKindsClassesAndStyles) {
    struct Case {
        int id;
        ControlKind kind;
        const char* className;
        // Bits named in neither mask go unchecked, so a row states only what matters for its
        // control.
        std::uint32_t styleSet;   // bits that must be set
        std::uint32_t styleClear; // bits that must be clear
        std::uint32_t exStyle;
    };
    const std::uint32_t base = WS_CHILD | WS_VISIBLE;
    // Group boxes, radio buttons, check boxes and push buttons share the class "Button"; the low
    // bits of the style tell them apart. Hence 0xF must be clear for 1033: a plain push button has
    // type 0.
    const Case cases[] = {
        {1000, ControlKind::Static, "Static", base, 0, 0},
        {-1, ControlKind::Static, "Static", base | SS_RIGHT | 0x80u, 0, 0},
        {1049, ControlKind::Static, "Static", WS_CHILD | SS_CENTER, WS_VISIBLE, 0},
        {1001, ControlKind::Edit, "Edit", base | ES_AUTOHSCROLL | ES_READONLY, 0, 0},
        {1005, ControlKind::Combo, "ComboBox", base | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 0,
         0},
        {1010, ControlKind::Group, "Button", base | BS_GROUPBOX, 0, 0},
        {1017, ControlKind::Button, "Button", base | BS_ICON | WS_DISABLED, 0, 0},
        {1, ControlKind::Button, "Button", base | BS_DEFPUSHBUTTON, 0, 0},
        {1020, ControlKind::Radio, "Button",
         base | BS_AUTORADIOBUTTON | BS_TOP | BS_MULTILINE | WS_GROUP, 0, 0},
        {1021, ControlKind::Radio, "Button", base | BS_RADIOBUTTON, 0, 0},
        {1022, ControlKind::Check, "Button", base | BS_CHECKBOX, 0, 0},
        {1023, ControlKind::Check, "Button", base | BS_AUTOCHECKBOX, 0, WS_EX_RTLREADING},
        {1046, ControlKind::List, "SysListView32", base | LVS_REPORT | LVS_SINGLESEL | WS_BORDER, 0,
         0},
        {1030, ControlKind::Radio, "Button", base | BS_AUTORADIOBUTTON, 0, 0},
        {1031, ControlKind::Check, "Button", base | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 0},
        {1032, ControlKind::Group, "Button", base | BS_GROUPBOX, 0, 0},
        {1033, ControlKind::Button, "Button", base, 0xF, 0},
        {1034, ControlKind::Static, "Static", WS_CHILD, WS_VISIBLE, WS_EX_RTLREADING},
        {1035, ControlKind::Edit, "Edit", base | ES_AUTOHSCROLL | WS_DISABLED, 0, 0},
        {1036, ControlKind::Combo, "ComboBox", base | CBS_DROPDOWNLIST, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.id));
        const ControlTemplate& t = control(130, c.id);
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.className, c.className);
        // Comparing with the mask itself demands all of its bits; a test for nonzero would pass
        // with just one of them.
        EXPECT_EQ(t.style & c.styleSet, c.styleSet);
        EXPECT_EQ(t.style & c.styleClear, 0u);
        EXPECT_EQ(t.exStyle, c.exStyle);
    }
}

TEST_F(LayoutsScript, ControlTextPlaceAndLine) {
    const ControlTemplate& list = control(130, 1046);
    EXPECT_EQ(list.x, 10);
    EXPECT_EQ(list.y, 120);
    EXPECT_EQ(list.width, 290);
    EXPECT_EQ(list.height, 60);
    const ControlTemplate& radio = control(130, 1020);
    EXPECT_EQ(radio.text, "On request");
    // Counted in layouts.rc, so lines added above that control shift this number.
    EXPECT_EQ(radio.line, 36);
    EXPECT_EQ(control(130, 1017).text, "");
}

TEST_F(LayoutsScript, BitmapsAndIconKeepHeaderFactsAndBytes) {
    const Bitmap* water = module->bitmap(132);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->width, 165);
    EXPECT_EQ(water->height, 325);
    EXPECT_EQ(water->bitsPerPixel, 8);
    EXPECT_TRUE(water->runLengthCoded);
    // The file is kept byte for byte, headers included, not just its pixels.
    EXPECT_EQ(water->file, rw::test::bmpFile(165, 325, 8, 1));

    const Bitmap* head = module->bitmap(134);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->width, 495);
    // SetUp wrote -65 for this height.
    EXPECT_EQ(head->height, 65); // a top-down bitmap's height is its magnitude
    EXPECT_EQ(head->bitsPerPixel, 4);
    EXPECT_FALSE(head->runLengthCoded);

    const Icon* swap = module->icon(155);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(swap->width, 256); // 0 stands for 256
    EXPECT_EQ(swap->height, 32);
    EXPECT_EQ(swap->file, rw::test::icoFile(0, 32));
}

TEST(ResourceScript, KeywordsAnyCaseAndBracesForBlocks) {
    rw::test::TempFolder folder;
    // The second statement also shows that a closing brace ends a block just as END does, with the
    // next resource free to follow.
    const std::string path =
        folder.write("x.rc", "stringtable { 5 \"five\" }\n"
                             "9 dialogex 0,0,1,1 { ltext \"t\", 3, 0,0,1,1 }\n");
    std::string error;
    Module* m = loadModule(path, &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(*m->findString(5), "five");
    ASSERT_NE(m->dialog(9), nullptr);
    EXPECT_EQ(m->dialog(9)->controls.at(0).id, 3);
    EXPECT_EQ(m->dialog(9)->language, 0x0409); // no LANGUAGE statement: English (US)
    freeModule(m);
}

} // namespace
