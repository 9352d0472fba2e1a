// The sheet: pages in order, lazy creation, activation, the wizard buttons request carried out
// after the handler that posted it, navigation, ignored presses, close results, and what the
// user's control actions do before the page hears of them.
#include "TestPage.h"

#include "platform/ui/Control.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rw::ui;
using rw::test::FixtureCurrent;
using rw::test::TestPage;

// Drives a sheet as a user would, through its press and user calls, and checks what pages and
// observer see. A press or click first runs the active page's handler; button requests posted
// there take effect once it returns, and the Recorder logs the results in order. Page handlers are
// replaceable callbacks, so a test can refuse a move or look at state from inside one. Pages must
// be added before the sheet starts, and take() empties the log between steps so each check covers
// one action.
class Recorder : public SheetObserver {
public:
    void pageActivated(Sheet&, int index) override {
        events.push_back("page " + std::to_string(index));
    }
    void buttonsApplied(Sheet&, std::uint32_t b) override {
        events.push_back("buttons " + std::to_string(b));
    }
    void sheetExStyleChanged(Sheet& s) override {
        events.push_back("exStyle " + std::to_string(s.exStyle()));
    }
    void sheetClosed(Sheet&, int result) override {
        events.push_back("closed " + std::to_string(result));
    }
    std::vector<std::string> events;
};

// Three pages that ask for the buttons a wizard's first, middle and last pages ask for.
class SheetTest : public ::testing::Test {
protected:
    // Declared ahead of the pages, because each page picks up the current module's layout when it
    // is constructed.
    FixtureCurrent current;
    TestPage first{3, "First"}, middle{1, "Middle"}, last{3, "Last"};
    Sheet sheet{"Caption", nullptr, 0};
    Recorder recorder;

    void SetUp() override {
        // The logged numbers are these flags added up: Back is 1, Next 2 and Finish 4. The middle
        // page therefore gives 3 and the last one 5.
        first.active = [](TestPage& p) { p.setWizardButtons(PSWIZB_NEXT); };
        middle.active = [](TestPage& p) { p.setWizardButtons(PSWIZB_BACK | PSWIZB_NEXT); };
        last.active = [](TestPage& p) { p.setWizardButtons(PSWIZB_BACK | PSWIZB_FINISH); };
        for (TestPage* p : {&first, &middle, &last})
            sheet.addPage(p);
        sheet.setObserver(&recorder);
    }
    std::vector<std::string> take() {
        auto e = std::move(recorder.events);
        // A moved-from vector has no guaranteed content, so it is cleared explicitly before the
        // next events are recorded.
        recorder.events.clear();
        return e;
    }
};

TEST_F(SheetTest, PagesJoinInOrderAndAreCreatedWhenFirstShown) {
    ASSERT_EQ(sheet.pageCount(), 3);
    EXPECT_EQ(sheet.page(1), &middle);
    EXPECT_EQ(sheet.page(3), nullptr);
    EXPECT_EQ(middle.sheet(), &sheet);
    // Joining the sheet already sets the page's parent, so both links hold before any window
    // exists.
    EXPECT_EQ(middle.parentWindow(), &sheet);
    EXPECT_FALSE(sheet.isOpen());

    sheet.start();
    ASSERT_TRUE(sheet.isOpen());
    EXPECT_EQ(sheet.activeIndex(), 0);
    EXPECT_TRUE(first.created());
    EXPECT_FALSE(middle.created());
    // Activation is reported before the buttons, because the page asks for them from its active
    // handler and the request waits until that handler is done.
    EXPECT_EQ(take(), (std::vector<std::string>{"page 0", "buttons 2"}));

    EXPECT_TRUE(sheet.pressNext());
    EXPECT_TRUE(sheet.pressBack());
    EXPECT_TRUE(sheet.pressNext());
    // Initialised once, activated every time it comes to the front.
    EXPECT_EQ(middle.calls, (std::vector<std::string>{"init", "active", "back", "active"}));
    // A press adds "next" to the page being left, while "active" comes from each arrival. "init"
    // appears once although the page was shown twice.
    EXPECT_EQ(first.calls, (std::vector<std::string>{"init", "active", "next", "active", "next"}));
    EXPECT_FALSE(last.created());
}

TEST_F(SheetTest, AButtonRequestIsCarriedOutAfterTheHandlerThatPostedIt) {
    std::vector<std::uint32_t> seenInHandler;
    middle.active = [&](TestPage& p) {
        p.setWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
        // Read right after the request, this still gives the old value. A handler cannot check its
        // own request through wizardButtons().
        seenInHandler.push_back(sheet.wizardButtons());
    };
    middle.command = [&](TestPage& p, int, int) {
        p.setWizardButtons(PSWIZB_BACK);
        seenInHandler.push_back(sheet.wizardButtons());
    };
    sheet.start();
    take();
    EXPECT_TRUE(sheet.pressNext());
    // The request gave 1 + 2 = 3, and it has been applied by the time pressNext returns.
    EXPECT_EQ(take(), (std::vector<std::string>{"page 1", "buttons 3"}));
    // Control 24 is a plain push button, so the click changes no check state and simply runs the
    // command handler.
    EXPECT_TRUE(sheet.userClick(24));
    EXPECT_EQ(take(), (std::vector<std::string>{"buttons 1"}));
    // Inside the handlers the sheet still had the earlier buttons.
    EXPECT_EQ(seenInHandler, (std::vector<std::uint32_t>{PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_NEXT}));
    EXPECT_EQ(sheet.wizardButtons(), PSWIZB_BACK);
    // Next is disabled now.
    EXPECT_FALSE(sheet.pressNext());
}

TEST_F(SheetTest, NavigationFollowsTheHandlersResults) {
    int refuse = 1;
    // The handler captures refuse by reference, so changing the variable later changes its answer
    // without installing a new handler.
    middle.next = [&](TestPage&) { return refuse; };
    sheet.start();
    sheet.pressNext();
    take();
    // A non-zero result keeps the page.
    EXPECT_TRUE(sheet.pressNext());
    // The press above returned true although the page stayed. True means the button worked and the
    // page was asked, so compare activeIndex() to learn whether the sheet moved.
    EXPECT_EQ(sheet.activeIndex(), 1);
    // A page that is kept is not activated again, so it gets no second chance to ask for its
    // buttons.
    EXPECT_TRUE(take().empty());
    refuse = 0;
    EXPECT_TRUE(sheet.pressNext());
    EXPECT_EQ(sheet.activeIndex(), 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"page 2", "buttons 5"}));

    // Back asks the page, then goes to the previous page.
    last.back = [](TestPage&) { return 1; };
    EXPECT_TRUE(sheet.pressBack());
    EXPECT_EQ(sheet.activeIndex(), 2);
    // With no handler set, the page does not object and the next press goes back.
    last.back = nullptr;
    EXPECT_TRUE(sheet.pressBack());
    EXPECT_EQ(sheet.activeIndex(), 1);
}

TEST_F(SheetTest, PressesOnButtonsNotShownOrDisabledDoNothing) {
    sheet.start(); // first page: Next only
    take();
    EXPECT_FALSE(sheet.backEnabled());
    EXPECT_FALSE(sheet.pressBack());
    EXPECT_FALSE(sheet.finishShown());
    EXPECT_FALSE(sheet.pressFinish());
    // The refused presses never reached the page: no "back" or "finish" call was added.
    EXPECT_EQ(first.calls, (std::vector<std::string>{"init", "active"}));
    sheet.pressNext();
    sheet.pressNext(); // last page: Back and Finish, no Next
    take();
    // Next is not merely disabled here but gone, since this page asks for Finish in its place.
    EXPECT_FALSE(sheet.nextShown());
    EXPECT_FALSE(sheet.nextEnabled());
    EXPECT_FALSE(sheet.pressNext());
    EXPECT_EQ(last.calls, (std::vector<std::string>{"init", "active"}));
    EXPECT_TRUE(take().empty());
}

TEST_F(SheetTest, FinishClosesWhenThePageAgreesAndCancelAlways) {
    bool agree = false;
    last.finish = [&](TestPage& p) {
        p.setWizardButtons(PSWIZB_BACK); // dropped once the sheet closes
        return agree;
    };
    sheet.start();
    sheet.pressNext();
    sheet.pressNext();
    take();
    // As with Next, true says that the press was carried out, not that the sheet closed. The page
    // answered false, so the sheet stays open.
    EXPECT_TRUE(sheet.pressFinish());
    EXPECT_TRUE(sheet.isOpen());
    // Since the sheet stayed open, the request made inside the finish handler is applied: Back
    // alone, which takes Finish away.
    EXPECT_EQ(take(), (std::vector<std::string>{"buttons 1"}));
    last.active(last); // Back and Finish again
    // The handler was called directly, outside any press, so its request is still waiting. Without
    // this call Finish would stay hidden and the next pressFinish would do nothing.
    sheet.dispatchPosted();
    take();
    agree = true;
    EXPECT_TRUE(sheet.pressFinish());
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_EQ(sheet.closeResult(), ID_WIZFINISH);
    // 12325 is ID_WIZFINISH. The handler asked for buttons this time too, but no "buttons 1"
    // follows, as closing discarded the request.
    EXPECT_EQ(take(), (std::vector<std::string>{"closed 12325"}));
    // Nothing works on a closed sheet.
    EXPECT_FALSE(sheet.pressBack());
    // Cancelling after the close must not report a second close or replace the result.
    sheet.pressCancel();
    EXPECT_TRUE(take().empty());

    Sheet other("Other", nullptr, 0);
    TestPage only(3);
    other.addPage(&only);
    other.setObserver(&recorder);
    other.start();
    other.pressCancel();
    EXPECT_EQ(other.closeResult(), ID_WIZCANCEL);
    // This page has no active handler asking for buttons, so no buttons entry stands between
    // showing and closing. 2 is ID_WIZCANCEL.
    EXPECT_EQ(take(), (std::vector<std::string>{"page 0", "closed 2"}));
}

TEST_F(SheetTest, TheWelcomePagesStyleReachesTheSheetObserver) {
    // The page reaches the sheet through parentWindow(). Its init runs while the page is being
    // created, so the style is logged before "page 0"; 0x402000 is 4202496 in decimal.
    first.init = [](TestPage& p) { p.parentWindow()->setExStyle(0x402000); };
    sheet.start();
    EXPECT_EQ(take(), (std::vector<std::string>{"exStyle 4202496", "page 0", "buttons 2"}));
}

TEST(SheetShowTest, ASheetThatCannotBeShownStaysClosed) {
    FixtureCurrent current;
    Sheet empty("Empty", nullptr, 0);
    EXPECT_FALSE(empty.canShow());
    empty.start();
    EXPECT_FALSE(empty.isOpen());
    // -1 stands for a sheet that has not closed with a result, which keeps it distinct from Finish
    // and Cancel.
    EXPECT_EQ(empty.closeResult(), -1);

    TestPage good(3), missing(999);
    Sheet sheet("Missing layout", nullptr, 0);
    sheet.addPage(&good);
    sheet.addPage(&missing);
    // One page without a layout blocks the whole sheet, even behind a good first page. The check
    // comes before any page is created, so nothing is left half built.
    EXPECT_FALSE(sheet.canShow());
    sheet.start();
    EXPECT_FALSE(sheet.isOpen());
    EXPECT_FALSE(good.created());

    // Without a front end the sheet is not shown at all.
    Sheet fine("Fine", nullptr, 0);
    fine.addPage(&good);
    // This sheet has a page with a layout, so -1 here comes from the front end and not from the
    // pages.
    EXPECT_EQ(fine.doModal(), -1);
    EXPECT_FALSE(good.created());
}

class UserActionTest : public ::testing::Test {
protected:
    FixtureCurrent current;
    TestPage page{1};
    TestPage plain{2};
    Sheet sheet{"Caption", nullptr, 0};
    void SetUp() override {
        sheet.addPage(&page);
        sheet.addPage(&plain);
        sheet.start();
        // Drops the "init" and "active" entries from the start, so tests compare just the commands
        // they cause.
        page.calls.clear();
    }
    int checked(TestPage& p, int id) { return p.button(id).checked(); }
};

TEST_F(UserActionTest, AutoRadioButtonsClearTheOthersOfTheirGroupBeforeThePageHears) {
    std::vector<int> atCommand;
    // Takes the states from inside the handler, which proves that the group was updated before the
    // command and not merely by the time the click returned.
    page.command = [&](TestPage& p, int, int) {
        for (int id : {16, 17, 18, 19})
            atCommand.push_back(p.button(id).checked());
    };
    page.button(16).setCheck(1);
    // setCheck is the program's way in: it sends no command, and 16 and 18 stay as set until a
    // user click applies the group rule.
    page.button(18).setCheck(1);
    EXPECT_TRUE(sheet.userClick(17));
    // Clicking 17 clears 16 in its own group and leaves 18 alone, because 18 and 19 form a second
    // group.
    EXPECT_EQ(atCommand, (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(page.calls, (std::vector<std::string>{"command 17 0"}));
    atCommand.clear();
    EXPECT_TRUE(sheet.userClick(19));
    EXPECT_EQ(atCommand, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(UserActionTest, WithoutGroupMarksEveryAutoRadioButtonOfThePageIsOneGroup) {
    // Creates and shows the second page. User actions go to the active page, so its buttons could
    // not be clicked before this.
    sheet.pressNext();
    plain.button(30).setCheck(1);
    plain.button(33).setCheck(1);
    EXPECT_TRUE(sheet.userClick(32));
    EXPECT_EQ(checked(plain, 30), 0);
    EXPECT_EQ(checked(plain, 32), 1);
    // A radio button that is not automatic is left to the page, both ways.
    EXPECT_EQ(checked(plain, 33), 1);
    EXPECT_TRUE(sheet.userClick(33));
    // Clicking 33 sends the command but changes no check state, so a page using such buttons has
    // to clear and set them itself.
    EXPECT_EQ(checked(plain, 32), 1);
    EXPECT_EQ(plain.calls.back(), "command 33 0");
}

TEST_F(UserActionTest, ChecksToggleAndUnreachableControlsDoNothing) {
    EXPECT_TRUE(sheet.userClick(20));
    EXPECT_EQ(checked(page, 20), 1);
    EXPECT_TRUE(sheet.userClick(20));
    EXPECT_EQ(checked(page, 20), 0);
    // From here each refused action returns false and sends no command, as the call list at the
    // end confirms.
    EXPECT_FALSE(sheet.userClick(21)); // disabled
    EXPECT_FALSE(sheet.userClick(23)); // a group box
    EXPECT_FALSE(sheet.userClick(10)); // a static text
    EXPECT_FALSE(sheet.userClick(777));
    EXPECT_FALSE(sheet.userType(12, "x")); // read-only
    EXPECT_FALSE(sheet.userType(13, "x")); // a combo box
    EXPECT_FALSE(sheet.userSelect(11, 0)); // an edit
    page.combo(13).enable(false);
    // Disabling stops the user, not the program. The item makes index 0 valid, so the refusal
    // below comes from the disabled state alone.
    page.combo(13).addString("a");
    EXPECT_FALSE(sheet.userSelect(13, 0));
    EXPECT_EQ(page.combo(13).curSel(), CB_ERR);
    EXPECT_EQ(page.calls, (std::vector<std::string>{"command 20 0", "command 20 0"}));
}

TEST_F(UserActionTest, SelectingAndTypingNotifyAfterTheChange) {
    page.combo(13).addString("b");
    page.combo(13).addString("a");
    // The limit applies to the user's typing through the sheet too: "abcdef" reaches the page as
    // "abcd".
    page.edit(11).setLimitText(4);
    std::vector<std::string> seen;
    page.command = [&](TestPage& p, int id, int code) {
        if (code == CBN_SELCHANGE)
            seen.push_back(p.combo(id).itemText(p.combo(id).curSel()));
        if (code == EN_CHANGE)
            seen.push_back(p.text(id));
    };
    // Box 13 is sorted, so "a" moved in front of "b" and index 1 is "b", not the item added
    // second.
    EXPECT_TRUE(sheet.userSelect(13, 1));
    EXPECT_TRUE(sheet.userType(11, "abcdef"));
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "abcd"}));
    // The codes are CBN_SELCHANGE, 1, and EN_CHANGE, 768. Typing six characters in one call gives
    // a single notification, not one for each character.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"command 13 1", "command 11 768"}));
}

} // namespace
