// The wizard window on real (offscreen) windows: runs pressed through with the mouse and with
// the keyboard, the buttons as the pages request them, refusals with their message boxes, the
// two-terabyte question, a second wizard refused while one is open, fonts that really draw.
#include "frontends/qt/ChoiceButton.h"
#include "frontends/qt/PageArea.h"
#include "frontends/qt/PageView.h"
#include "frontends/qt/StaticText.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "qt/QtApplication.h"
#include "qt/QtWizardTest.h"
#include "resources/resourceIds.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace rw::test::qt {
namespace {

namespace ctl = rw::ids::control;

// Initialising this constant makes the call run before the test bodies; the bool serves only to
// give the call a place at namespace scope.
const bool registered = registerQtApplication();

using rw::qt::PageView;

// Looks only at the page that is active now and gives null both when there is no page and when the
// widget is of another type than T. Each step looks its widgets up again after a page change
// instead of keeping pointers from an earlier step. Asking for T = QWidget accepts a control of
// whatever widget type, which is enough for checks of focus and visibility.
template <typename T> T* controlOf(rw::qt::SheetDialog& s, int id) {
    PageView* page = s.activePageView();
    return page != nullptr ? dynamic_cast<T*>(page->controlWidget(id)) : nullptr;
}

// With no active page the result is the empty string, so a comparison with a page name fails as an
// ordinary expectation instead of following a null pointer.
std::string activeClass(rw::qt::SheetDialog& s) {
    const ui::Page* p = s.sheet().activePage();
    return p != nullptr ? p->className() : "";
}

// A missing or differently typed control gives a marker text, so the failed comparison itself says
// that the label was not found.
QString staticText(rw::qt::SheetDialog& s, int id) {
    auto* t = controlOf<rw::qt::StaticText>(s, id);
    return t != nullptr ? t->text() : QStringLiteral("<no static text>");
}

// The widgets Tab visits after `from`, in order, until it is back at `from`.
std::vector<QWidget*> tabCycle(QWidget* from) {
    std::vector<QWidget*> cycle;
    QWidget* w = from;
    // The focus chain is a ring of the window's widgets, so the walk normally ends when it meets
    // `from` again. The guard counts widgets walked, not tab stops collected, and ends the loop
    // after 200 steps if `from` never comes round.
    for (int guard = 0; guard < 200; ++guard) {
        w = w->nextInFocusChain();
        if (w == from)
            break;
        // The chain also holds hidden, disabled and click-only widgets, which Tab passes over. The
        // policy is a bit set: StrongFocus (11) & TabFocus (1) gives 1 and is kept, while
        // ClickFocus (2) & 1 gives 0 and is dropped.
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisible() && w->isEnabled())
            cycle.push_back(w);
    }
    // `from` itself is not in the result, since the walk starts behind it and stops on reaching
    // it.
    return cycle;
}

// Adds nothing of its own to the base fixture; it gives these tests their suite name and access to
// the inherited machine, console and front end.
class WizardWindow : public QtWizardTest {};

// The steps are queued first and run later, while TandoWizCreate has the wizard open. They check
// each page in turn and note the chosen drives; the part after the call then compares what the
// driver was asked to do with what the pages showed.
TEST_F(WizardWindow, CreateRunFromWelcomeToFinishWithTheMouse) {
    useMachine(fourDrives());
    // Filled in by the steps through their reference captures and read again after the run, so
    // they have to live outside the lambdas.
    std::uint32_t master = 0, recovery = 0;
    QtPlayer player(frontEnd_);
    player
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(activeClass(s), "FirstPage");
            EXPECT_EQ(s.windowTitle(), QStringLiteral("Create Recovery Volume Wizard"));
            EXPECT_EQ(s.parentWidget(), nullptr) << "the sheet has no owner window";
            EXPECT_FALSE(s.isModal());
            EXPECT_FALSE(s.backButton()->isEnabled());
            EXPECT_TRUE(s.nextButton()->isVisible() && s.nextButton()->isEnabled());
            EXPECT_FALSE(s.finishButton()->isVisible());
            EXPECT_FALSE(s.pageArea()->headerShown());
            EXPECT_FALSE(s.pageArea()->watermark().isNull());
            EXPECT_EQ(s.pageArea()->watermark().size(), QSize(165, 325));
            EXPECT_EQ(staticText(s, ctl::welcome::kTitle),
                      QStringLiteral("Welcome to the Create Recovery Volume Wizard"));
        })
        .play("next")
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(activeClass(s), "SecondPage");
            EXPECT_TRUE(s.pageArea()->headerShown());
            EXPECT_EQ(s.pageArea()->headerTitle(),
                      QStringLiteral("Confirm Volume Name and Select Master Drive"));
            EXPECT_EQ(s.pageArea()->headerSubtitle(),
                      QStringLiteral(
                          "The master drive will be the source drive for the recovery volume."));
            EXPECT_EQ(s.pageArea()->header().size(), QSize(495, 65));
            EXPECT_TRUE(s.backButton()->isEnabled());
            auto* name = controlOf<QLineEdit>(s, ctl::nameAndMaster::kNameEdit);
            // ASSERT inside a step returns from that lambda only. It protects the lines below from
            // a null pointer, but the queued steps after it still run.
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QStringLiteral("Recovery_0000"));
            EXPECT_EQ(s.focusWidget(), name) << "the first control that Tab stops at";
            // The drop-down shows the page's sorted items, with the drives' handles as data.
            auto* drives = controlOf<QComboBox>(s, ctl::nameAndMaster::kDriveList);
            ASSERT_NE(drives, nullptr);
            ASSERT_EQ(drives->count(), 4);
            // Compares the neighbours 0-1, 1-2 and 2-3. Strictly less than zero means that two
            // entries with the same text would fail as well as a wrong order.
            for (int i = 1; i < drives->count(); ++i)
                EXPECT_LT(drives->itemText(i - 1).compare(drives->itemText(i), Qt::CaseInsensitive),
                          0);
            const ui::ComboBox& model =
                s.sheet().activePage()->combo(ctl::nameAndMaster::kDriveList);
            // The widget is compared with the page's own combo model, not with a fixed index, so
            // the check is that both agree on the selection whichever drive is preselected.
            EXPECT_EQ(drives->currentIndex(), model.curSel());
            // The item data of the selected entry is what the create request must later carry as
            // masterHandle, so it is kept for the comparison after the run.
            master = drives->itemData(drives->currentIndex()).toUInt();
            EXPECT_EQ(master, model.itemData(model.curSel()));
            // The property list: two columns with the widths fitColumns gave them.
            auto* list = controlOf<QTreeWidget>(s, ctl::nameAndMaster::kProperties);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->columnCount(), 2);
            EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Parameter"));
            EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Value"));
            // The model is the reference for both widths and the row count. The separate check for
            // more than zero rows is needed because two empty lists would also agree.
            const ui::ListView& rows =
                s.sheet().activePage()->list(ctl::nameAndMaster::kProperties);
            EXPECT_EQ(list->columnWidth(0), rows.columnWidth(0));
            EXPECT_EQ(list->columnWidth(1), rows.columnWidth(1));
            EXPECT_EQ(list->topLevelItemCount(), rows.itemCount());
            EXPECT_GT(list->topLevelItemCount(), 0);
        })
        .play("next")
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(activeClass(s), "ThirdPage");
            EXPECT_EQ(s.pageArea()->headerTitle(), QStringLiteral("Select Recovery Drive"));
            EXPECT_EQ(s.pageArea()->headerSubtitle(), QString())
                << "the create wizard's recovery drive subtitle is not in the own table";
            auto* drives = controlOf<QComboBox>(s, ctl::recoveryDrive::kDriveList);
            ASSERT_NE(drives, nullptr);
            // The master page listed 4 drives; the one chosen there is left out here, which leaves
            // 3.
            EXPECT_EQ(drives->count(), 3) << "neither the system drive nor the master";
            // Kept for the end of the run, where it must turn up as the second member handle.
            recovery = drives->itemData(drives->currentIndex()).toUInt();
        })
        .play("next")
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(activeClass(s), "FourthPage");
            auto* continuous = controlOf<rw::qt::ChoiceButton>(s, ctl::updatePolicy::kContinuous);
            auto* onRequest = controlOf<rw::qt::ChoiceButton>(s, ctl::updatePolicy::kOnRequest);
            ASSERT_NE(continuous, nullptr);
            ASSERT_NE(onRequest, nullptr);
            EXPECT_TRUE(continuous->isChecked());
            EXPECT_FALSE(onRequest->isChecked());
            // Multi-line, top-aligned: the text needs more than one line of the control's font.
            EXPECT_GT(continuous->height(), 2 * continuous->fontMetrics().height());
            // The page keeps a widget for a control that the layout hides, so the lookup finds it
            // and the check is about visibility, not absence.
            EXPECT_FALSE(controlOf<QWidget>(s, ctl::updatePolicy::kIntro)->isVisible())
                << "hidden in the layout";
        })
        .play("click 1003")
        .then([&] {
            // The two choices exclude each other: checking this one must also clear kContinuous,
            // which was checked when the page opened. The later request shows the same choice as
            // updatePolicy 1.
            EXPECT_TRUE(controlOf<rw::qt::ChoiceButton>(sheet(), ctl::updatePolicy::kOnRequest)
                            ->isChecked());
            EXPECT_FALSE(controlOf<rw::qt::ChoiceButton>(sheet(), ctl::updatePolicy::kContinuous)
                             ->isChecked());
        })
        .play("next")
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(activeClass(s), "OutroPage");
            EXPECT_FALSE(s.pageArea()->headerShown());
            EXPECT_TRUE(s.backButton()->isEnabled());
            EXPECT_FALSE(s.nextButton()->isVisible()) << "Finish takes the place of Next";
            EXPECT_TRUE(s.finishButton()->isVisible() && s.finishButton()->isEnabled());
            // Being the default button is what makes Enter press Finish on this page; the
            // keyboard-only run depends on it.
            EXPECT_TRUE(s.finishButton()->isDefault());
            EXPECT_EQ(staticText(s, ctl::completion::kTitle),
                      QStringLiteral("Completing the Create Recovery Volume Wizard"));
        })
        .play("finish");
    // The player has to be started before the wizard call, because that call does not return until
    // the wizard has closed and nothing after it could press a button.
    player.start();
    // The queued steps run inside this call, so once it returns the captured handles are set and
    // the player's records can be examined.
    const int result = TandoWizCreate(&console_);
    player.stop();

    EXPECT_EQ(result, 12325);
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    // Zero steps left shows that the whole script was played. Without this check a wizard that
    // closed early could pass with its later expectations never run.
    EXPECT_EQ(player.stepsLeft(), 0u);
    EXPECT_TRUE(player.boxes().empty());
    EXPECT_EQ(visibleWindows(), 0) << "no window is left open after the run";
    EXPECT_EQ(frontEnd_.openSheets(), 0);

    std::vector<json> creates;
    // The journal can also hold CreateVolume calls with other checkFlags; only those with 0 count
    // as a real creation. The default of -1 keeps a request that lacks the field out of the list.
    for (const json& c : journal("CreateVolume"))
        if (c["request"].value("checkFlags", -1) == 0)
            creates.push_back(c);
    // A fatal check, because the next lines read creates[0].
    ASSERT_EQ(creates.size(), 1u);
    const json& request = creates[0]["request"];
    // The default is -1 and not 0, so an entry without a result fails here instead of passing as a
    // success.
    EXPECT_EQ(creates[0].value("result", -1), 0);
    EXPECT_EQ(request.value("volumeName", ""), "Recovery_0000");
    EXPECT_EQ(request.value("raidLevel", 0), 5);
    EXPECT_EQ(request.value("updatePolicy", 0), 1);
    EXPECT_EQ(request.value("masterHandle", 0u), master);
    // Order matters in memberHandles: the master comes first and the recovery drive second.
    EXPECT_EQ(request["memberHandles"][0].get<std::uint32_t>(), master);
    EXPECT_EQ(request["memberHandles"][1].get<std::uint32_t>(), recovery);
    // The journal shows what was asked for; this reads the machine itself to see that exactly one
    // volume came out of it.
    ASSERT_EQ(machine().read()["volumes"].size(), 1u);
}

// The first Next leads to the name page, where the text gets a space and an exclamation mark. The
// second Next must then raise one box and leave both the page and the typed text as they were, so
// that the user can correct it.
TEST_F(WizardWindow, NextRefusedWithItsMessageBoxKeepsThePage) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    player.play("next\ntype 1035 \"bad name!\"\nnext")
        .then([&] {
            auto& s = sheet();
            EXPECT_EQ(activeClass(s), "SecondPage");
            EXPECT_EQ(controlOf<QLineEdit>(s, ctl::nameAndMaster::kNameEdit)->text(),
                      QStringLiteral("bad name!"));
            // The text is checked in the page's model as well as in the widget, since a refusal
            // must not reset either of them.
            EXPECT_EQ(s.sheet().activePage()->text(ctl::nameAndMaster::kNameEdit), "bad name!");
        })
        .play("cancel");
    player.start();
    // The script ends with cancel, which is why the call is expected to return -1.
    const int result = TandoWizCreate(&console_);
    player.stop();

    EXPECT_EQ(result, -1);
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    // Fatal, because boxes()[0] is read next. Exactly one box also means that neither typing the
    // name nor cancelling raised another one.
    ASSERT_EQ(player.boxes().size(), 1u);
    const SeenBox& box = player.boxes()[0];
    EXPECT_EQ(box.text,
              QStringLiteral("A valid volume name has not been entered. The name is limited to "
                             "16 English alpha-numeric characters."));
    EXPECT_EQ(box.caption, QStringLiteral("Create Recovery Volume Wizard"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("ok")});
    EXPECT_TRUE(box.ownedBySheet);
    EXPECT_EQ(box.modality, Qt::WindowModal) << "only the wizard window waits for the box";
    EXPECT_EQ(box.direction, Qt::LeftToRight);
    // Other CreateVolume calls may have been journalled, so the test does not ask for an empty
    // journal; it only rules out a request with checkFlags 0.
    for (const json& c : journal("CreateVolume"))
        EXPECT_NE(c["request"].value("checkFlags", -1), 0) << "nothing was created";
    EXPECT_EQ(visibleWindows(), 0);
}

// The question comes up when Next is pressed on the recovery drive page. Answering No must leave
// the wizard there so that Next can ask again, and answering Yes must let the same selection
// through.
TEST_F(WizardWindow, TwoTerabyteQuestionAnsweredNoStaysAndYesGoesOn) {
    // Taken as megabytes, two terabytes are 2 * 1024 * 1024 = 2097152. d1 and d2 with 3000000 lie
    // above that and d0 with 476940 lies below, so the script selects Port 1 as the master to get
    // a volume over the limit.
    useMachine(
        machineOf({{"d0", 100, 0, 476940, true}, {"d1", 101, 1, 3000000}, {"d2", 102, 2, 3000000}},
                  /*largeVolumeSupport=*/false));
    QtPlayer player(frontEnd_);
    // Each answer is given before the Next that needs it, because the box opens while that button
    // press is being handled and the reply must already be known.
    player.play("next\nselect 1005 \"Port 1:\"\nnext")
        .then([&] { EXPECT_EQ(activeClass(sheet()), "ThirdPage"); })
        .play("answer no\nnext")
        .then([&] { EXPECT_EQ(activeClass(sheet()), "ThirdPage") << "No keeps the page"; })
        .play("answer yes\nnext")
        .then([&] { EXPECT_EQ(activeClass(sheet()), "FourthPage") << "Yes goes on"; })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();

    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(player.stepsLeft(), 0u);
    // Two boxes for two presses of Next on the third page: the No is not remembered, and the Yes
    // does not bring the question up a second time.
    ASSERT_EQ(player.boxes().size(), 2u);
    for (const SeenBox& box : player.boxes()) {
        EXPECT_EQ(box.text,
                  QStringLiteral("A volume that is greater than two terabytes will display as "
                                 "'Incompatible' in the option ROM. Are you sure you want to "
                                 "continue?"));
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("yes"), QStringLiteral("no")}));
    }
    // The recorded answers tie each box to its step: the first was the one that kept the page, the
    // second the one that went on.
    EXPECT_EQ(player.boxes()[0].answer, QStringLiteral("no"));
    EXPECT_EQ(player.boxes()[1].answer, QStringLiteral("yes"));
}

// The further wizards are launched from inside a step, so the first TandoWizCreate call is still
// running beneath them. Both must return at once with a box and leave the open wizard able to go
// on.
TEST_F(WizardWindow, ASecondWizardIsRefusedWhileOneIsOpen) {
    useMachine(fourDrives());
    // Starting from 0 and not from -1 makes the later comparisons fail if the nested calls were
    // never reached.
    int nestedCreate = 0, nestedModify = 0;
    QtPlayer player(frontEnd_);
    player
        .then([&] {
            // Each of these calls raises its refusal box and comes back only when the player has
            // answered it, so both results are known before the sheets are counted.
            nestedCreate = TandoWizCreate(&console_);
            nestedModify = TandoWizModify("Data1", &console_);
            EXPECT_EQ(frontEnd_.openSheets(), 1) << "no second wizard window";
        })
        .play("next")
        .then([&] { EXPECT_EQ(activeClass(sheet()), "SecondPage") << "the open wizard goes on"; })
        .play("cancel");
    player.start();
    const int result = TandoWizCreate(&console_);
    player.stop();

    // This is the outer wizard's result: -1 because the script cancels it, not because it was
    // refused.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(nestedCreate, -1);
    EXPECT_EQ(nestedModify, -1);
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    ASSERT_EQ(player.boxes().size(), 2u);
    // The text is the same for both refusals; the caption tells which wizard was asked for, so the
    // boxes also show the order of the two nested calls.
    const QString refusal =
        QStringLiteral("Please close or complete the open wizard before launching a new wizard.");
    EXPECT_EQ(player.boxes()[0].text, refusal);
    EXPECT_EQ(player.boxes()[0].caption, QStringLiteral("Create Recovery Volume Wizard"));
    EXPECT_EQ(player.boxes()[1].text, refusal);
    EXPECT_EQ(player.boxes()[1].caption, QStringLiteral("Modify Recovery Volume Wizard"));
    EXPECT_FALSE(player.boxes()[0].ownedBySheet) << "the console's window owns the refusal";
    EXPECT_EQ(visibleWindows(), 0);
}

// Apart from the player's timing nothing is scripted here: the steps send key events to the
// widgets themselves. Each step sends its last key and ends, and the following step checks which
// page that key led to.
TEST_F(WizardWindow, KeyboardEnterTabArrowsAndEscape) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    player
        .then([&] {
            auto& s = sheet();
            // What has the focus matters as much as what is visible, because the next key goes to
            // the focused widget.
            EXPECT_EQ(s.focusWidget(), s.nextButton())
                << "a page without tab stops: the default button";
            QTest::keyClick(s.focusWidget(), Qt::Key_Return);
        })
        .then([&] {
            auto& s = sheet();
            ASSERT_EQ(activeClass(s), "SecondPage") << "Enter pressed Next";
            QWidget* name = controlOf<QWidget>(s, ctl::nameAndMaster::kNameEdit);
            ASSERT_EQ(s.focusWidget(), name);
            // The name edit is missing because tabCycle leaves out its starting point, and Finish
            // is missing because it is hidden on this page. After Cancel the chain returns to the
            // name edit.
            const std::vector<QWidget*> expected = {
                controlOf<QWidget>(s, ctl::nameAndMaster::kDriveList),
                controlOf<QWidget>(s, ctl::nameAndMaster::kProperties), s.backButton(),
                s.nextButton(), s.cancelButton()};
            EXPECT_EQ(tabCycle(name), expected) << "layout order, then the wizard's buttons";
            // Alt and the underlined letter press that button: "< &Back".
            // (The button shows itself pressed for a moment before it acts.)
            QTest::keyClick(name, Qt::Key_B, Qt::AltModifier);
            // qWait keeps the event loop running, so the delayed press can act before the next
            // step looks at the page. Without the wait that step could still find the old page.
            QTest::qWait(300);
        })
        .then([&] {
            auto& s = sheet();
            ASSERT_EQ(activeClass(s), "FirstPage") << "Alt+B pressed Back";
            QTest::keyClick(s.focusWidget(), Qt::Key_N, Qt::AltModifier);
            QTest::qWait(300);
        })
        .then([&] {
            auto& s = sheet();
            ASSERT_EQ(activeClass(s), "SecondPage") << "Alt+N pressed Next";
            // Enter in the name edit presses the default button, Next.
            QTest::keyClick(controlOf<QWidget>(s, ctl::nameAndMaster::kNameEdit), Qt::Key_Return);
        })
        .then([&] {
            ASSERT_EQ(activeClass(sheet()), "ThirdPage");
            // The key goes to whichever control has the focus, and the default button still has to
            // receive it; the next step confirms this by expecting FourthPage.
            QTest::keyClick(sheet().focusWidget(), Qt::Key_Return);
        })
        .then([&] {
            auto& s = sheet();
            ASSERT_EQ(activeClass(s), "FourthPage");
            auto* continuous = controlOf<rw::qt::ChoiceButton>(s, ctl::updatePolicy::kContinuous);
            auto* onRequest = controlOf<rw::qt::ChoiceButton>(s, ctl::updatePolicy::kOnRequest);
            EXPECT_EQ(s.focusWidget(), continuous) << "Tab stops at the checked radio button";
            // One Down key has to do three things: check the neighbour, clear this button and
            // carry the focus along. The lines below test each of them.
            QTest::keyClick(continuous, Qt::Key_Down);
            EXPECT_TRUE(onRequest->isChecked()) << "the arrow key moves the choice";
            EXPECT_FALSE(continuous->isChecked());
            EXPECT_EQ(s.focusWidget(), onRequest);
            // control() is looked up by id and does not give the button type, so the cast relies
            // on kOnRequest being a button on this page. It shows that the arrow key reached the
            // model and not only the widget.
            EXPECT_EQ(static_cast<ui::Button&>(
                          *s.sheet().activePage()->control(ctl::updatePolicy::kOnRequest))
                          .checked(),
                      1);
            // The last step, with no cancel queued behind it: Escape alone must close the wizard.
            QTest::keyClick(onRequest, Qt::Key_Escape);
        });
    player.start();
    const int result = TandoWizCreate(&console_);
    player.stop();

    EXPECT_EQ(result, -1) << "Escape cancelled";
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_FALSE(player.ranOut()) << "the wizard closed before the player ran out";
    // The emptiness test comes first because back() must not be called on an empty vector; ||
    // stops there when nothing was journalled.
    EXPECT_TRUE(journal("CreateVolume").empty() ||
                journal("CreateVolume").back()["request"].value("checkFlags", -1) != 0);
    EXPECT_EQ(visibleWindows(), 0);
}

// Walks through the conversion wizard with Enter alone and records each page on the way, so the
// list of pages proves the route as well as the result.
TEST_F(WizardWindow, ConvertToRaid1CompletedWithTheKeyboardOnly) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 2);
    useMachine(m);
    std::vector<std::string> pages;
    // Notes the page before pressing the key, so the names are in the order in which the pages
    // were visited. It captures by reference, which lets the copies handed to the player add to
    // the same vector.
    const auto enter = [&] {
        auto& s = sheet();
        pages.push_back(activeClass(s));
        QWidget* focus = s.focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
    };
    QtPlayer player(frontEnd_);
    // The first two pages need only the key. The third step first checks that Finish has the focus
    // and then calls the same lambda, so its page is recorded too.
    player.then(enter).then(enter).then([&] {
        auto& s = sheet();
        EXPECT_EQ(s.focusWidget(), s.finishButton()) << "the completion page has no tab stops";
        enter();
    });
    player.start();
    const int result = TandoWizConvertTandoToRAID1("Data1", &console_);
    player.stop();

    // This wizard returns -1 even when it is finished, unlike the create run, so success has to be
    // read from the journal and the machine below.
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(pages, (std::vector<std::string>{"FirstPage", "SecondPageConvTando", "OutroPage"}));
    EXPECT_FALSE(player.ranOut()) << "Enter on the completion page pressed Finish";
    const std::vector<json> modifies = journal("ModifyVolume");
    // Exactly one modification, checked fatally because modifies[0] is read next.
    ASSERT_EQ(modifies.size(), 1u);
    EXPECT_EQ(modifies[0]["request"].value("raidLevel", 0), 1);
    // The request carried the new level; this checks that the machine's volume really has it.
    EXPECT_EQ(machine().read()["volumes"][0].value("raidLevel", 0), 1);
}

// Layout checks can pass with a font that has no usable glyphs. This test therefore goes from the
// installed families, through the glyphs for each character, to the pixels that are really
// painted.
TEST_F(WizardWindow, FontsAreAvailableAndDrawTheTexts) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    player
        .then([&] {
            // Fatal, since without a font family the metrics and pixel checks below would only
            // repeat the same failure.
            ASSERT_FALSE(QFontDatabase::families().isEmpty()) << "no font is installed";
            auto& s = sheet();
            auto* title = controlOf<rw::qt::StaticText>(s, ctl::welcome::kTitle);
            ASSERT_NE(title, nullptr);
            EXPECT_TRUE(title->font().bold());
            // 12 points * 96 / 72 = 16 pixels.
            EXPECT_EQ(title->font().pixelSize(), 16) << "12 points at 96 dots per inch";
            const QFontMetrics metrics(title->font());
            // Spaces are exempt because they need no visible glyph. For other characters the
            // message gives the code point in hexadecimal.
            for (const QChar c : title->text())
                EXPECT_TRUE(c.isSpace() || metrics.inFont(c))
                    << "no glyph for U+" << std::hex << static_cast<unsigned>(c.unicode());
            // The title really draws: its picture has dark pixels on the white page.
            const QImage picture = title->grab().toImage();
            int dark = 0;
            // Counts pixels with a grey value under 96 on the scale from 0 (black) to 255 (white).
            // The light edge pixels of smoothed letters stay out of the count, so it measures
            // solid strokes.
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (qGray(picture.pixel(x, y)) < 96)
                        ++dark;
            EXPECT_GT(dark, 200) << "the title is drawn with no visible glyphs";
            // dialogBaseUnits returns its results through these two. Starting at 0, they stay
            // below both lower bounds if the call sets nothing.
            int cx = 0, cy = 0;
            frontEnd_.dialogBaseUnits("MS Shell Dlg", 8, cx, cy);
            EXPECT_GE(cx, 4);
            EXPECT_GE(cy, 10);
            EXPECT_GT(frontEnd_.textWidth(nullptr, "Parameter"), 30);
            EXPECT_GT(s.width(), 300);
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(player.stepsLeft(), 0u);
}

// The swap is checked at both ends: the two text fields must exchange their contents on the page,
// and the driver's journal must show the swap after the wizard has been finished.
TEST_F(WizardWindow, ModifyRunSwapsWithTheIconButton) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 2);
    useMachine(m);
    QtPlayer player(frontEnd_);
    // Read in one step before the swap and compared in the next one after it, so they cannot be
    // local to a lambda.
    QString master, recovery;
    player.play("next")
        .then([&] {
            auto& s = sheet();
            ASSERT_EQ(activeClass(s), "SecondPageModTando");
            auto* swap = controlOf<QPushButton>(s, ctl::modify::kSwap);
            ASSERT_NE(swap, nullptr);
            EXPECT_FALSE(swap->icon().isNull()) << "icon 155 on the Swap button";
            // The button carries only its icon; a text beside it would fail here.
            EXPECT_TRUE(swap->text().isEmpty());
            EXPECT_TRUE(swap->isEnabled());
            auto* m1050 = controlOf<QLineEdit>(s, ctl::modify::kMaster);
            EXPECT_TRUE(m1050->isReadOnly());
            master = m1050->text();
            recovery = controlOf<QLineEdit>(s, ctl::modify::kRecovery)->text();
            // Guards the comparison after the click: with empty fields, the crossed texts would
            // match even if nothing had been swapped.
            EXPECT_FALSE(master.isEmpty());
        })
        .play("click 1017")
        .then([&] {
            // The expectations are crossed on purpose: the master field must now show the former
            // recovery text, and the other way round.
            EXPECT_EQ(controlOf<QLineEdit>(sheet(), ctl::modify::kMaster)->text(), recovery);
            EXPECT_EQ(controlOf<QLineEdit>(sheet(), ctl::modify::kRecovery)->text(), master);
        })
        .play("next\nnext\nfinish");
    player.start();
    const int result = TandoWizModify("Data1", &console_);
    player.stop();
    // As with the conversion, -1 comes back although the wizard was finished, so the journal entry
    // below is the evidence that it acted.
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(player.stepsLeft(), 0u);
    // Exactly one call in the whole run: the click and the later Finish must not each send a swap
    // of their own.
    EXPECT_EQ(journal("SwapMasterAndRecovery").size(), 1u);
}

} // namespace
} // namespace rw::test::qt
