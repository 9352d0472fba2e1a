// Controls on their own and on a page: the sorted combo box and its item data, the edit's input
// limit, the list view's rows, columns and measures, stand-ins, and the change reports.
#include "TestPage.h"

#include "platform/ui/Control.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using rw::res::ControlKind;
using rw::res::ControlTemplate;
using namespace rw::ui;

// Checks controls in two settings. The first tests build a control straight from a bare template
// with a null second argument, drive it through its own calls and compare return values and
// contents. The PageControlsTest cases instead create a fixture page whose observer is the
// Recorder, so a change to a real control leaves an entry in one shared, ordered event list.
// Creation is observed too, so tests that compare events clear the list first. Controls that the
// page's layout lacks are written and read back through the same typed accessors, and the list
// must then stay empty.
ControlTemplate layoutOf(ControlKind kind, std::uint32_t style = rw::res::WS_VISIBLE) {
    ControlTemplate t;
    t.kind = kind;
    t.id = 99;
    t.style = style;
    return t;
}

std::vector<std::string> texts(const ComboBox& combo) {
    std::vector<std::string> out;
    for (const auto& item : combo.items())
        out.push_back(item.text);
    return out;
}

TEST(ComboBoxTest, SortedBoxKeepsAsciiCaseInsensitiveOrderWithNewItemsAfterEqualOnes) {
    ComboBox combo(layoutOf(ControlKind::Combo, rw::res::CBS_DROPDOWNLIST | rw::res::CBS_SORT),
                   nullptr);
    ASSERT_TRUE(combo.sorted());
    struct Add {
        const char* text;
        std::uint32_t data;
        int expectedIndex;
    };
    // Each expected index is the position at the moment of adding. "PORT 2" finds "Port 1" at 0
    // and its equal "port 2" at 1, so it lands at 2; "Port 10" then goes between them at 1.
    // Folding to upper case would fail here, since 'P' sorts before '_' and "_x" would land last.
    const Add adds[] = {
        {"port 2", 2, 0},   {"Port 1", 1, 0}, {"PORT 2", 22, 2},
        {"Port 10", 10, 1}, {"_x", 7, 0}, // '_' sorts before letters folded to lower case
        {"Port 1", 11, 2},                // after the equal "Port 1"
    };
    for (const auto& a : adds) {
        const int index = combo.addString(a.text);
        EXPECT_EQ(index, a.expectedIndex) << a.text;
        // The data is set through the index just returned. Later additions in front shift the
        // item, and its data has to shift with it.
        ASSERT_TRUE(combo.setItemData(index, a.data));
    }
    EXPECT_EQ(texts(combo),
              (std::vector<std::string>{"_x", "Port 1", "Port 1", "Port 10", "port 2", "PORT 2"}));
    // Each item's data travels with it.
    const std::uint32_t data[] = {7, 1, 11, 10, 2, 22};
    // The two "Port 1" items have the same text, so their data 1 and 11 are what shows that the
    // older one stayed first.
    for (int i = 0; i < combo.count(); ++i)
        EXPECT_EQ(combo.itemData(i), data[i]) << i;
}

TEST(ComboBoxTest, UnsortedBoxAppends) {
    ComboBox combo(layoutOf(ControlKind::Combo, rw::res::CBS_DROPDOWNLIST), nullptr);
    EXPECT_FALSE(combo.sorted());
    EXPECT_EQ(combo.addString("b"), 0);
    EXPECT_EQ(combo.addString("a"), 1);
    EXPECT_EQ(texts(combo), (std::vector<std::string>{"b", "a"}));
}

TEST(ComboBoxTest, BadIndexesAnswerAsThePlatformDoes) {
    ComboBox combo(layoutOf(ControlKind::Combo, rw::res::CBS_SORT), nullptr);
    combo.addString("only");
    combo.setItemData(0, 42);
    // With one item, -1 and 1 are the nearest indexes outside the range on either side.
    for (int bad : {-1, 1, 1000}) {
        // This is CB_ERR, -1, read as an unsigned value. An item whose own data is 0xFFFFFFFF
        // cannot be told from a bad index by this result.
        EXPECT_EQ(combo.itemData(bad), 0xFFFFFFFFu) << bad;
        EXPECT_EQ(combo.itemText(bad), "") << bad;
        EXPECT_FALSE(combo.setItemData(bad, 5)) << bad;
    }
    EXPECT_EQ(combo.itemData(0), 42u);
    // Adding an item does not select it, so the box still has no selection and an index must be
    // set before text() gives the item's text.
    EXPECT_EQ(combo.curSel(), CB_ERR);
    EXPECT_EQ(combo.setCurSel(0), 0);
    EXPECT_EQ(combo.text(), "only");
    // A bad index clears the selection.
    EXPECT_EQ(combo.setCurSel(3), CB_ERR);
    EXPECT_EQ(combo.curSel(), CB_ERR);
    EXPECT_EQ(combo.text(), "");
}

TEST(ComboBoxTest, SelectionStaysOnItsItemWhenOthersAreAddedAndGoesWithReset) {
    ComboBox combo(layoutOf(ControlKind::Combo, rw::res::CBS_SORT), nullptr);
    combo.addString("m");
    combo.setCurSel(0);
    combo.addString("a"); // before the selected item
    // The selection is an index, so an insertion at or before it must raise it: "a" takes 0 and
    // "m" moves to 1. Without that step the box would silently switch to "a".
    EXPECT_EQ(combo.curSel(), 1);
    EXPECT_EQ(combo.itemText(combo.curSel()), "m");
    combo.addString("z"); // after it
    EXPECT_EQ(combo.curSel(), 1);
    combo.resetContent();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.curSel(), CB_ERR);
    EXPECT_EQ(combo.itemData(0), 0xFFFFFFFFu);
}

TEST(ComboBoxTest, PrefixSearchFindsTheFirstItemBeginningWithTheText) {
    ComboBox combo(layoutOf(ControlKind::Combo, rw::res::CBS_SORT), nullptr);
    for (const char* t : {"Port 1: disk", "Port 0: disk", "Port 10: disk"})
        combo.addString(t);
    // Sorted: "Port 0: disk", "Port 10: disk", "Port 1: disk" ('0' sorts before ':').
    EXPECT_EQ(combo.findStringPrefix("Port 1"), 1);
    // The colon rules out "Port 10: disk", which the shorter prefix finds first. A caller looking
    // for one port number has to include the delimiter.
    EXPECT_EQ(combo.findStringPrefix("Port 1:"), 2);
    // An empty prefix matches any text, so a box with items answers with its first one, not with
    // CB_ERR.
    EXPECT_EQ(combo.findStringPrefix(""), 0);
    EXPECT_EQ(combo.findStringPrefix("Port 2"), CB_ERR);
    // The item must begin with the search text, not the other way round; a search text longer than
    // the item does not match.
    EXPECT_EQ(combo.findStringPrefix("Port 0: disk and more"), CB_ERR);
}

TEST(EditTest, TypingIsCutToTheLimitButAProgramsTextIsNot) {
    struct Case {
        int limit;
        std::string typed;
        std::string expected;
    };
    // The limit counts bytes, not characters. With limit 3, "a" and one 'ä' fill it exactly; with
    // limit 2 the 'ä' would need bytes 2 and 3, so it is left out whole and the text stays valid
    // UTF-8.
    const Case cases[] = {
        {16, "Recovery_0000", "Recovery_0000"},
        {16, "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOP"},
        {3, "abc", "abc"},
        // A character that does not fit whole is not typed: 'ä' is two bytes.
        {3, "a\xC3\xA4\xC3\xA4", "a\xC3\xA4"},
        {2, "a\xC3\xA4", "a"},
        {0, std::string(30005, 'x'), std::string(30000, 'x')}, // the default limit
        {16, "", ""},
    };
    for (const auto& c : cases) {
        // A new edit for each case keeps text typed earlier from using up the limit.
        Edit edit(layoutOf(ControlKind::Edit), nullptr);
        edit.setLimitText(c.limit);
        edit.typeText(c.typed);
        EXPECT_EQ(edit.text(), c.expected) << "limit " << c.limit;
    }
    Edit edit(layoutOf(ControlKind::Edit), nullptr);
    edit.setLimitText(4);
    // setText bypasses the limit and also leaves it at 4, so a program can place 16 characters
    // where a user could type four.
    edit.setText("longer than four");
    EXPECT_EQ(edit.text(), "longer than four");
    EXPECT_EQ(edit.limitText(), 4);
}

TEST(ListViewTest, ColumnsAndRows) {
    ListView list(layoutOf(ControlKind::List, rw::res::LVS_REPORT), nullptr);
    EXPECT_EQ(list.column(0), nullptr);
    EXPECT_EQ(list.insertColumn(0, "Parameter", LVCFMT_LEFT, 80), 0);
    // The return value is the position really used, so callers should keep it and not the index
    // they asked for.
    EXPECT_EQ(list.insertColumn(5, "Value"), 1); // clamped to the end, default width
    // Indexes past the end are clamped but negative ones are refused, and the refused call adds no
    // column, as the count below shows.
    EXPECT_EQ(list.insertColumn(-1, "Bad"), -1);
    ASSERT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.columnWidth(0), 80);
    // Without a given width, a column gets its heading's text width plus 15 pixels.
    EXPECT_EQ(list.columnWidth(1), list.stringWidth("Value") + 15);
    EXPECT_EQ(list.column(2), nullptr);
    EXPECT_TRUE(list.setColumnWidth(1, 120));
    EXPECT_FALSE(list.setColumnWidth(2, 10));
    EXPECT_EQ(list.columnWidth(1), 120);

    EXPECT_EQ(list.insertItem(0, "Size"), 0);
    EXPECT_EQ(list.insertItem(99, "Model"), 1); // at the end
    // Inserting at 0 pushes "Size" to row 1 and "Model" to row 2, which is why the cell text below
    // goes to row 1.
    EXPECT_EQ(list.insertItem(0, "System"), 0);
    EXPECT_EQ(list.insertItem(-1, "Bad"), -1);
    EXPECT_TRUE(list.setItemText(1, 1, "10.0 GB"));
    EXPECT_FALSE(list.setItemText(3, 1, "no row"));
    EXPECT_FALSE(list.setItemText(0, 2, "no column"));
    // A row has a cell for each column even when nothing was written to it, so "System" and
    // "Model" show an empty second cell.
    EXPECT_EQ(list.rows(), (std::vector<std::vector<std::string>>{
                               {"System", ""}, {"Size", "10.0 GB"}, {"Model", ""}}));
    EXPECT_EQ(list.itemText(1, 1), "10.0 GB");
    EXPECT_EQ(list.itemText(7, 0), "");
    EXPECT_TRUE(list.deleteAllItems());
    EXPECT_EQ(list.itemCount(), 0);
}

TEST(FrontEndTest, HeadlessMetricsAreTheDocumentedOnes) {
    FrontEnd& fe = frontEnd();
    const Font f = fe.messageFont();
    EXPECT_EQ(f.face, "DejaVu Sans");
    // A negative font height means character height in pixels. At 96 dots per inch, 12 pixels are
    // 12 * 72 / 96 = 9 points.
    EXPECT_EQ(f.height, -12);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(fe.dpiY(), 96);
    int cx = 0, cy = 0;
    fe.dialogBaseUnits("MS Shell Dlg", 8, cx, cy);
    EXPECT_EQ(cx, 6);
    EXPECT_EQ(cy, 13);
    // Doubling the point size doubles both units, from 6 x 13 to 12 x 26.
    fe.dialogBaseUnits("MS Shell Dlg", 16, cx, cy);
    EXPECT_EQ(cx, 12);
    EXPECT_EQ(cy, 26);
    const Font bold{"Verdana Bold", -16, 700};
    // Nine characters at 6 pixels give 54; the larger bold font below takes 7 for each, giving 63.
    EXPECT_EQ(fe.textWidth(nullptr, "Parameter"), 54);
    EXPECT_EQ(fe.textWidth(&bold, "Parameter"), 63);
    // Width counts UTF-8 characters, not bytes: five bytes form two characters, so 2 * 6 = 12.
    EXPECT_EQ(fe.textWidth(nullptr, "\xC3\xA4\xE2\x82\xAC"), 12); // two characters
    EXPECT_EQ(fe.listRowHeight(), 17);
    EXPECT_EQ(fe.listHeaderHeight(), 20);

    EXPECT_EQ(fe.messageBox(nullptr, "t", "c", MB_ICONERROR), IDOK);
    // The icon flag is combined with the button type in one value and must not disturb the choice
    // of answer.
    EXPECT_EQ(fe.messageBox(nullptr, "t", "c", MB_YESNO | MB_ICONINFORMATION), IDYES);
    EXPECT_EQ(defaultMessageAnswer(0x03), IDYES); // Yes, No and Cancel
    EXPECT_EQ(defaultMessageAnswer(0x01), IDOK);  // OK and Cancel
}

// Records every change report of a page's controls.
class Recorder : public PageObserver {
public:
    void controlsCreated(Page&) override { events.push_back("created"); }
    // The entry holds the control's id but not what changed, so tests tell changes apart by their
    // order and number.
    void controlChanged(Control& c) override { events.push_back(std::to_string(c.id())); }
    void pageExStyleChanged(Page&) override { events.push_back("exStyle"); }
    std::vector<std::string> events;
};

class PageControlsTest : public ::testing::Test {
protected:
    // Must stay declared before the page: members are constructed in order, and a page takes its
    // layout from the module current at its construction.
    rw::test::FixtureCurrent current;
    rw::test::TestPage page{1};
    Recorder recorder;
    void SetUp() override {
        // Set before the window is made, so that reports during creation reach the recorder as
        // well.
        page.setObserver(&recorder);
        page.createWindow();
    }
};

TEST_F(PageControlsTest, ListMeasuresComeFromTheFrontEndAndTheLayout) {
    ListView& list = page.list(15);
    ASSERT_TRUE(list.hasWindow());
    // 283 x 57 dialog units: 283 * 6 / 4 = 424.5 -> 425 pixels wide, 57 * 13 / 8 = 92.6 -> 93
    // high, of which 20 header and 4 rows of 17.
    const PixelRect r = list.pixelRect();
    EXPECT_EQ(r.x, 26);
    EXPECT_EQ(r.y, 145);
    EXPECT_EQ(r.width, 425);
    EXPECT_EQ(r.height, 93);
    EXPECT_EQ(list.windowWidth(), 425);
    // The header comes off first and a partly visible row does not count: (93 - 20) / 17 = 4.29,
    // so 4.
    EXPECT_EQ(list.countPerPage(), 4);
    EXPECT_EQ(list.stringWidth("Value"), 30);
}

TEST_F(PageControlsTest, EveryChangeIsReported) {
    recorder.events.clear();
    // From here each call must give exactly one report, in call order. Steps build on earlier
    // ones: the selection needs the added item, and the cell text needs both column and row.
    page.setText(10, "new");
    page.edit(11).setLimitText(16);
    page.edit(11).typeText("x");
    page.combo(13).addString("a");
    page.combo(13).setItemData(0, 1);
    page.combo(13).setCurSel(0);
    page.list(15).insertColumn(0, "h");
    page.list(15).insertItem(0, "r");
    page.list(15).setItemText(0, 0, "s");
    page.list(15).setColumnWidth(0, 9);
    page.list(15).deleteAllItems();
    page.button(16).setCheck(1);
    // Button 21 starts disabled and control 22 hidden in this layout, so these two calls really
    // change something.
    page.button(21).enable(true);
    page.control(22)->show(true);
    const Font font{"F", -12, 400};
    page.control(10)->setFont(&font, true);
    page.combo(13).resetContent();
    page.setExStyle(0x400000);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"10", "11", "11", "13", "13", "13", "15", "15", "15", "15",
                                        "15", "16", "21", "22", "10", "13", "exStyle"}));
}

TEST_F(PageControlsTest, StandInsServeIdsTheLayoutLacksAndBelongToNoWindow) {
    recorder.events.clear();
    EXPECT_EQ(page.control(4242), nullptr);
    ComboBox& combo = page.combo(4242);
    combo.addString("x");
    combo.setItemData(0, 7);
    // The same stand-in comes back, so what was written reads back.
    EXPECT_EQ(&page.combo(4242), &combo);
    EXPECT_EQ(page.combo(4242).itemData(0), 7u);
    // A control of another kind also gets a stand-in; the real one is untouched.
    ListView& notAList = page.list(13);
    EXPECT_NE(static_cast<Control*>(&notAList), page.control(13));
    EXPECT_FALSE(notAList.hasWindow());
    // With no window there is nothing to measure, so the row count and width are 0. Code that
    // divides by them must allow for this.
    EXPECT_EQ(notAList.countPerPage(), 0);
    EXPECT_EQ(notAList.windowWidth(), 0);
    EXPECT_TRUE(page.list(15).hasWindow());
    page.setText(4243, "text");
    EXPECT_EQ(page.text(4243), "text");
    page.edit(10).setLimitText(3); // 10 is a static text
    EXPECT_EQ(page.control(10)->kind(), ControlKind::Static);
    // Nothing of this reached the page's observer, and no real control changed.
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(page.combo(13).count(), 0);
    EXPECT_EQ(page.controls().size(), 15u);
}

} // namespace
