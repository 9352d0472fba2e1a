// The transcript's events, line by line: the "event" field first, then exactly the fields the
// console's contract gives each event, in UTF-8 as shown.
#include "Played.h"

#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

namespace {

using namespace rw;
using rw::test::Event;
using rw::test::play;
using rw::test::TestPage;
using rw::test::TwoPageWizard;

// Checks the transcript's JSON as exact text, so a field that is added, dropped or moved fails
// here. Most tests set up a wizard, play a short script and compare whole lines, or the dumped
// form of single events and controls; the last one writes to a Transcript directly, without a
// wizard. keys lists the field names of an event in the order in which they stand, for checking
// the outline of a dump before its controls are compared one by one.
std::vector<std::string> keys(const Event& e) {
    std::vector<std::string> out;
    for (const auto& item : e.items())
        out.push_back(item.key());
    return out;
}

TEST(TranscriptTest, SheetPageButtonsIgnoredAndCloseLines) {
    TwoPageWizard w;
    w.alpha.setTitle("Wizard \xE2\x80\x93 Title");
    // PSP_HIDEHEADER is what turns "hideHeader" to true for Alpha in the sheet line.
    w.alpha.setFlags(ui::PSP_USETITLE | ui::PSP_HIDEHEADER);
    w.omega.setTitle("Wizard");
    w.omega.setHeaderTitle("Header");
    w.omega.setHeaderSubtitle("Sub");
    w.sheet.setWatermark(777, rw::test::fixtureModule()); // the module has no bitmap 777
    // A null module is written as null, and an image that is not found still gets its id, with a
    // width and height of 0.
    w.sheet.setHeader(134, nullptr);

    const auto played = play("back\nnext\nnext\nfinish\n", [&] { return w.run(); });
    // Adjacent raw strings join into one, so the first entry is a single long line. It describes
    // both pages in full, including hideHeader, which the page events leave out. The buttons event
    // gives false both for a disabled button and for one not shown; only the reason of an ignored
    // action tells them apart.
    const std::vector<std::string> expected = {
        R"({"event":"sheet","caption":"Two Pages","pages":[)"
        R"({"class":"Alpha","layout":1,"title":"Wizard – Title","headerTitle":"","headerSubtitle":"","hideHeader":true},)"
        R"({"class":"Omega","layout":3,"title":"Wizard","headerTitle":"Header","headerSubtitle":"Sub","hideHeader":false}],)"
        R"("watermark":{"id":777,"width":0,"height":0,"module":"fixture.rc"},)"
        R"("header":{"id":134,"width":0,"height":0,"module":null}})",
        R"({"event":"page","index":0,"class":"Alpha","layout":1,"title":"Wizard – Title","headerTitle":"","headerSubtitle":""})",
        R"({"event":"buttons","back":false,"next":true,"finish":false})",
        R"({"event":"ignored","action":"back","reason":"disabled"})",
        R"({"event":"page","index":1,"class":"Omega","layout":3,"title":"Wizard","headerTitle":"Header","headerSubtitle":"Sub"})",
        R"({"event":"buttons","back":true,"next":false,"finish":true})",
        R"({"event":"ignored","action":"next","reason":"not shown"})",
        R"({"event":"close","result":12325})",
    };
    EXPECT_EQ(played.lines, expected);
    EXPECT_EQ(played.value, ui::ID_WIZFINISH);
    EXPECT_FALSE(played.scriptError);
}

TEST(TranscriptTest, ControlsOfADumpCarryTheirKindsFields) {
    TwoPageWizard w;
    // init captures this by reference and passes its address on, so it has to be alive while the
    // wizard runs.
    const ui::Font bold{"Verdana Bold", -16, 700};
    w.alpha.init = [&](TestPage& p) {
        p.setText(10, "Title");
        p.control(10)->setFont(&bold);
        p.edit(11).setLimitText(16);
        p.edit(11).setText("Recovery_0000");
        // This combo box sorts its items. "Port 1: b" is at index 0 when it gets 1008; "Port 0: a"
        // then goes in before it, so the second setItemData(0, ...) hits the new item and not the
        // old one. Selecting index 1 afterwards means "Port 1: b".
        p.combo(13).addString("Port 1: b");
        p.combo(13).setItemData(0, 1008);
        p.combo(13).addString("Port 0: a");
        p.combo(13).setItemData(0, 1007);
        p.combo(13).setCurSel(1);
        p.list(15).insertColumn(0, "Parameter", ui::LVCFMT_LEFT, 80);
        p.list(15).insertColumn(1, "Value", ui::LVCFMT_LEFT, 100);
        p.list(15).insertItem(0, "Size");
        p.list(15).setItemText(0, 1, "465.7 GB");
        p.button(16).setCheck(1);
        p.button(24).setIcon(155, nullptr);
        // Includes the right-to-left layout bit, 0x400000, so the dump gives rtl as true beside
        // the whole number.
        p.setExStyle(0x402000);
    };
    const auto played = play("dump\ncancel\n", [&] { return w.run(); });
    const auto dumps = played.of("controls");
    ASSERT_EQ(dumps.size(), 1u);
    const Event& d = dumps[0];
    EXPECT_EQ(keys(d),
              (std::vector<std::string>{"event", "class", "layout", "rtl", "exStyle", "controls"}));
    EXPECT_EQ(d["class"], "Alpha");
    EXPECT_EQ(d["layout"], 1);
    EXPECT_EQ(d["rtl"], true);
    EXPECT_EQ(d["exStyle"], 0x402000);
    const auto& c = d["controls"];
    // In the lines compared below the position is the id less 10, so line(12) is control 22.
    ASSERT_EQ(c.size(), 15u);
    auto line = [&](std::size_t i) { return c[i].dump(); };
    // The font field appears only where a font was set; control 22, also a static, has none.
    EXPECT_EQ(line(0), R"({"id":10,"kind":"static","text":"Title","enabled":true,"visible":true,)"
                       R"("font":{"face":"Verdana Bold","height":-16,"weight":700}})");
    EXPECT_EQ(line(1), R"({"id":11,"kind":"edit","text":"Recovery_0000","enabled":true,)"
                       R"("visible":true,"limit":16,"readOnly":false})");
    // 30000 is the limit of an edit whose limit was not set.
    EXPECT_EQ(line(2), R"({"id":12,"kind":"edit","text":"","enabled":true,"visible":true,)"
                       R"("limit":30000,"readOnly":true})");
    EXPECT_EQ(line(3), R"({"id":13,"kind":"combo","text":"Port 1: b","enabled":true,)"
                       R"("visible":true,"items":[{"text":"Port 0: a","data":1007},)"
                       R"({"text":"Port 1: b","data":1008}],"selected":1})");
    // An empty combo box has -1 as its selection, not 0.
    EXPECT_EQ(line(4), R"({"id":14,"kind":"combo","text":"","enabled":true,"visible":true,)"
                       R"("items":[],"selected":-1})");
    EXPECT_EQ(line(5),
              R"({"id":15,"kind":"list","text":"","enabled":true,"visible":true,)"
              R"("columns":[{"header":"Parameter","width":80},{"header":"Value","width":100}],)"
              R"("rows":[["Size","465.7 GB"]]})");
    EXPECT_EQ(line(6), R"({"id":16,"kind":"radio","text":"First A","enabled":true,)"
                       R"("visible":true,"checked":true})");
    EXPECT_EQ(line(10), R"({"id":20,"kind":"check","text":"Check","enabled":true,)"
                        R"("visible":true,"checked":false})");
    EXPECT_EQ(line(11), R"({"id":21,"kind":"button","text":"Push","enabled":false,)"
                        R"("visible":true,"icon":null})");
    // A hidden control is still listed, with visible false.
    EXPECT_EQ(line(12),
              R"({"id":22,"kind":"static","text":"Hidden","enabled":true,"visible":false})");
    EXPECT_EQ(line(13), R"({"id":23,"kind":"group","text":"Group","enabled":true,"visible":true})");
    EXPECT_EQ(line(14), R"({"id":24,"kind":"button","text":"Plain","enabled":true,)"
                        R"("visible":true,"icon":155})");
}

TEST(TranscriptTest, MessageLinesNameTheirOwner) {
    TwoPageWizard w;
    ui::ConsoleWindow console(0), rtlConsole(ui::WS_EX_LAYOUTRTL);
    // One click opens five boxes, one for each kind of owner and one more for a right-to-left
    // console, so two clicks make ten messages.
    w.alpha.command = [&](TestPage& p, int, int) {
        auto& fe = ui::frontEnd();
        fe.messageBox(&p, "On the page", "Caption", ui::MB_ICONERROR);
        fe.messageBox(p.sheet(), "On the sheet", "Caption", ui::MB_YESNO | ui::MB_ICONINFORMATION);
        fe.messageBox(&console, "On the console", "C", ui::MB_ICONINFORMATION);
        // 0x180010 is 1572880 in the expected line: the style is written as a whole, with the bits
        // that do not choose buttons or an icon.
        fe.messageBox(&rtlConsole, "Right to left", "C", 0x180010);
        fe.messageBox(nullptr, "No owner", "C", ui::MB_ICONERROR);
    };
    const auto played = play("click 24\nanswer no\nclick 24\n", [&] { return w.run(); });
    const auto messages = played.of("message");
    // Has to stop the test on a mismatch, since entries up to index 5 are read below. Ten also
    // shows that the boxes after the wrong answer were still opened.
    ASSERT_EQ(messages.size(), 10u);
    const std::vector<std::string> expected = {
        R"({"event":"message","owner":"page","ownerRtl":false,"caption":"Caption","text":"On the page","style":16,"answer":"ok"})",
        R"({"event":"message","owner":"sheet","ownerRtl":false,"caption":"Caption","text":"On the sheet","style":68,"answer":"yes"})",
        R"({"event":"message","owner":"console","ownerRtl":false,"caption":"C","text":"On the console","style":64,"answer":"ok"})",
        R"({"event":"message","owner":"console","ownerRtl":true,"caption":"C","text":"Right to left","style":1572880,"answer":"ok"})",
        R"({"event":"message","owner":"none","ownerRtl":false,"caption":"C","text":"No owner","style":16,"answer":"ok"})",
    };
    // Covers the first click only, where no answer was waiting and each box took its default.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(messages[i].dump(), expected[i]);
    // The second round: "answer no" goes to the first box; it is not a button of an OK box,
    // which is a script error; the box takes its default.
    EXPECT_EQ(messages[5]["answer"], "ok");
    EXPECT_TRUE(played.scriptError);
    // The message contains a parenthesis followed by a quote, which would end a plain raw string
    // early; the x in the delimiter prevents that.
    EXPECT_EQ(
        played.of("error").at(0).dump(),
        R"x({"event":"error","message":"answer no is not a button of the message box (style 16)"})x");
}

TEST(TranscriptTest, ResultErrorAndEndOfScriptLines) {
    std::ostringstream out;
    script::Transcript t(out);
    t.result("TandoWizCreate", -1);
    t.error("line 3: unknown action \"x\"");
    t.endOfScript();
    t.close(2);
    // Bytes that are not UTF-8 still give a valid line.
    t.ignored("type 1035 \xFF", "disabled");
    // Each event ends with a newline, and quotes inside a text are escaped. The lone byte FF
    // becomes EF BF BD, the replacement character U+FFFD in UTF-8, and the rest of the action's
    // text is kept.
    EXPECT_EQ(out.str(), "{\"event\":\"result\",\"entry\":\"TandoWizCreate\",\"value\":-1}\n"
                         "{\"event\":\"error\",\"message\":\"line 3: unknown action \\\"x\\\"\"}\n"
                         "{\"event\":\"end-of-script\"}\n"
                         "{\"event\":\"close\",\"result\":2}\n"
                         "{\"event\":\"ignored\",\"action\":\"type 1035 \xEF\xBF\xBD\","
                         "\"reason\":\"disabled\"}\n");
}

} // namespace
