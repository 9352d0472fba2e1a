// What the console window says and offers: the table with each drive's role, the update policy,
// the state (empty cells where nothing applies), in columns as wide as their contents that fill
// the width and do not move as an update goes on; actions
// only where they apply (Create with the reason when it cannot); the status bar in words after
// a wizard; the console's own language module (German, Hebrew mirrored); and Update Volume
// with its progress bar, cancelled, run to its end, and picked up again by a new console.
#include "frontends/qt/ConsoleWindow.h"
#include "frontends/qt/QtTranslations.h"
#include "frontends/qt/UpdateProgressPanel.h"
#include "host/Console.h"
#include "qt/QtWizardTest.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <sys/stat.h>

namespace rw::test::qt {
namespace {

using rw::script::EntryPoint;

// Column numbers of the console's table, in display order; the first test checks that there are
// seven and that the Role and Update policy headers sit where these values say.
enum Column { kName, kType, kSize, kState, kRole, kPolicy, kDetails };

// Searches one group's direct children by the text in the first column. In these tests group 0
// holds the volumes, 1 the arrays and 2 the drives, which are named by port. A missing group or
// name gives null, and the first match wins.
QTreeWidgetItem* rowNamed(QTreeWidget& table, int group, const QString& name) {
    QTreeWidgetItem* g = table.topLevelItem(group);
    for (int i = 0; g != nullptr && i < g->childCount(); ++i)
        if (g->child(i)->text(kName) == name)
            return g->child(i);
    return nullptr;
}

// Wall-clock milliseconds since the epoch, the unit in which a test writes an update's startedAtMs
// into the machine.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

class ConsoleContent : public QtWizardTest {
protected:
    // A test's window is a local that is already destroyed by now, so the front end must let go of
    // it before the shared teardown goes on.
    void TearDown() override {
        frontEnd_.setConsoleWidget(nullptr);
        QtWizardTest::TearDown();
    }
};

TEST_F(ConsoleContent, TableShowsRolesPolicyStateInColumnsThatFitTheirContentsAndTheWidth) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    QTreeWidget& table = *window.table();
    ASSERT_EQ(table.columnCount(), 7);
    EXPECT_EQ(table.headerItem()->text(kRole), QStringLiteral("Role"));
    EXPECT_EQ(table.headerItem()->text(kPolicy), QStringLiteral("Update policy"));

    QTreeWidgetItem* volume = rowNamed(table, 0, QStringLiteral("Data1"));
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->text(kState), QStringLiteral("Normal"));
    EXPECT_EQ(volume->text(kPolicy), QStringLiteral("On request"));
    // What does not apply is an empty cell.
    EXPECT_EQ(volume->text(kRole), QString());
    QTreeWidgetItem* array = rowNamed(table, 1, QStringLiteral("Array_0000"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->text(kSize), QString());

    struct Expected {
        const char* port;
        const char* role;
    };
    for (const Expected& e : {Expected{"Port 0", ""}, Expected{"Port 1", "Master"},
                              Expected{"Port 2", "Recovery"}, Expected{"Port 3", ""}}) {
        QTreeWidgetItem* drive = rowNamed(table, 2, QString::fromLatin1(e.port));
        ASSERT_NE(drive, nullptr) << e.port;
        EXPECT_EQ(drive->text(kRole), QString::fromLatin1(e.role)) << e.port;
        EXPECT_EQ(drive->text(kPolicy), QString()) << e.port;
        EXPECT_EQ(drive->text(kState), QStringLiteral("Normal")) << e.port;
    }
    // "(none)" is left nowhere; every column is as wide as its widest cell, and together they
    // fill the table's width.
    for (int g = 0; g < table.topLevelItemCount(); ++g)
        for (int r = 0; r < table.topLevelItem(g)->childCount(); ++r)
            for (int c = 0; c < table.columnCount(); ++c)
                EXPECT_FALSE(
                    table.topLevelItem(g)->child(r)->text(c).contains(QStringLiteral("(none)")))
                    << g << r << c;
    window.show();
    QApplication::processEvents();
    for (int c = 0; c < table.columnCount(); ++c) {
        int widest = 0;
        for (int g = 0; g < table.topLevelItemCount(); ++g)
            for (int r = 0; r < table.topLevelItem(g)->childCount(); ++r)
                widest = std::max(widest, table.fontMetrics().horizontalAdvance(
                                              table.topLevelItem(g)->child(r)->text(c)) +
                                              (c == 0 ? table.indentation() : 0));
        EXPECT_GE(table.header()->sectionSize(c), widest) << "column " << c;
        EXPECT_GE(table.header()->sectionSize(c), table.header()->sectionSizeHint(c)) << c;
    }
    const auto columnsWidth = [&] {
        int total = 0;
        for (int c = 0; c < table.columnCount(); ++c)
            total += table.header()->sectionSize(c);
        return total;
    };
    EXPECT_GE(columnsWidth(), table.viewport()->width()) << "no gap at the right";
    // A window wider than the columns need: the last one takes the rest.
    window.resize(window.width() + 300 + std::max(0, columnsWidth() - table.viewport()->width()),
                  window.height());
    QApplication::processEvents();
    EXPECT_EQ(columnsWidth(), table.viewport()->width());
    window.hide();

    // A RAID 1 volume's members are members, and it has no policy.
    json raid = fourDrives();
    addVolume(raid, "Mirror", 1, 2);
    machine().write(raid);
    window.refresh();
    ASSERT_NE(rowNamed(table, 0, QStringLiteral("Mirror")), nullptr);
    EXPECT_EQ(rowNamed(table, 0, QStringLiteral("Mirror"))->text(kPolicy), QString());
    EXPECT_EQ(rowNamed(table, 2, QStringLiteral("Port 1"))->text(kRole), QStringLiteral("Member"));
}

TEST_F(ConsoleContent, ActionsApplyOnlyToWhatIsSelectedAndCreateSaysWhyNot) {
    json m = fourDrives();
    // Policy 2 updates continuously, so selecting the volume must not enable Update; the same
    // volume with policy 1 must.
    addVolume(m, "Data1", 5, 2);
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    ASSERT_TRUE(window.selectVolume("Data1"));
    EXPECT_FALSE(window.updateAction()->isEnabled()) << "a continuous volume needs no update";

    json onRequest = fourDrives();
    addVolume(onRequest, "Data1", 5, 1);
    machine().write(onRequest);
    window.refresh();
    // The volume is not selected again after the refresh, so this also requires the selection to
    // survive it.
    EXPECT_TRUE(window.updateAction()->isEnabled());
    window.table()->clearSelection();
    EXPECT_FALSE(window.updateAction()->isEnabled()) << "nothing selected";

    // A single drive: no pair can be made.
    machine().write(machineOf({{"d1", 101, 1, 953869}}));
    window.refresh();
    EXPECT_FALSE(window.action(EntryPoint::Create)->isEnabled());
    EXPECT_EQ(window.action(EntryPoint::Create)->toolTip(),
              QStringLiteral("No recovery volume can be created: there are not two available "
                             "drives that can form one."));
    // With the free drives back, Create must recover on a refresh alone, without a new window.
    machine().write(fourDrives());
    window.refresh();
    EXPECT_TRUE(window.action(EntryPoint::Create)->isEnabled());
}

// The blocks run in order on one machine: the volume that the second creates is the one the third
// converts, and the last starts from what they leave behind. Each has a player of its own, so no
// steps or answers carry over.
TEST_F(ConsoleContent, StatusBarSaysWhatTheWizardDid) {
    useMachine(fourDrives());
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    frontEnd_.setConsoleWidget(&window);
    EXPECT_EQ(window.statusText(), QStringLiteral("Ready"));
    {
        QtPlayer player(frontEnd_);
        player.play("next\ncancel");
        // The player must be started before the action, because trigger() returns only when the
        // wizard has closed and the timers have to work inside it. The status text can then be
        // read at once.
        player.start();
        window.action(EntryPoint::Create)->trigger();
        player.stop();
        EXPECT_EQ(window.statusText(), QStringLiteral("Cancelled."));
    }
    {
        QtPlayer player(frontEnd_);
        player.play("next\nnext\nnext\nnext\nfinish");
        player.start();
        window.action(EntryPoint::Create)->trigger();
        player.stop();
        EXPECT_EQ(window.statusText(),
                  QStringLiteral("The recovery volume Recovery_0000 was created."));
    }
    {
        // The conversion works on the selected volume, and the assertion stops the test here if
        // the creation above did not leave one.
        ASSERT_TRUE(window.selectVolume("Recovery_0000"));
        QtPlayer player(frontEnd_);
        player.play("next\nnext\nfinish");
        player.start();
        window.action(EntryPoint::ToRaid1)->trigger();
        player.stop();
        EXPECT_EQ(window.statusText(),
                  QStringLiteral("The volume Recovery_0000 was converted to RAID 1."));
    }
    {
        // A wizard the library refuses: its error text.
        QtPlayer player(frontEnd_);
        // No steps are queued: the error box just gets its default button and is recorded in
        // boxes().
        player.start();
        // Called directly because a disabled action cannot be triggered, and the refusal has to
        // come from the library.
        window.startWizard(EntryPoint::Create, "");
        player.stop();
        ASSERT_FALSE(player.boxes().empty());
        EXPECT_EQ(window.statusText(), player.boxes().back().text);
        // Had a wizard opened after all, the player would have run out of steps and pressed
        // Cancel; this check tells that apart from a refusal.
        EXPECT_NE(window.statusText(), QStringLiteral("Cancelled."));
    }
}

// A wizard refused while another is open says so at once; the status bar then tells what the
// open wizard did when it closes, not the refusal again.
TEST_F(ConsoleContent, ARefusalWhileAWizardIsOpenIsNotTheOutcomeOfTheOpenWizard) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    frontEnd_.setConsoleWidget(&window);
    ASSERT_TRUE(window.selectVolume("Data1"));
    const QString refusal =
        QStringLiteral("Please close or complete the open wizard before launching a new wizard.");
    struct Case {
        const char* how;
        const char* script;
        QString outcome;
    };
    const Case cases[] = {
        {"cancelled", "cancel", QStringLiteral("Cancelled.")},
        {"finished", "next\nnext\nclick 1007\nnext\nfinish",
         QStringLiteral("The recovery volume Data1 was changed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QtPlayer player(frontEnd_);
        player
            .then([&] {
                window.action(EntryPoint::ToRaid1)->trigger();
                EXPECT_EQ(window.statusText(), refusal);
            })
            .play(c.script);
        player.start();
        window.action(EntryPoint::Modify)->trigger();
        player.stop();
        EXPECT_TRUE(player.errors().empty()) << player.errors().front();
        ASSERT_EQ(player.boxes().size(), 1u);
        EXPECT_EQ(player.boxes()[0].text, refusal);
        EXPECT_EQ(window.statusText(), c.outcome);
    }
}

// One language with the texts expected from it; nameHeader and ready are UTF-8 and are compared
// through QString::fromUtf8().
struct LanguageCase {
    const char* name;
    const char* language;
    const char* nameHeader;
    const char* ready;
    bool mirrored;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleLanguage : public ConsoleContent,
                        public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ConsoleLanguage, FollowsTheWizardsLanguageAndDirection) {
    const LanguageCase& c = GetParam();
    // The language and the module folder are set before the console and its window are made, since
    // the texts are checked straight after construction with no refresh in between.
    useMachine(fourDrives(), c.language);
    useInstalledModules();
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    EXPECT_EQ(window.table()->headerItem()->text(kName), QString::fromUtf8(c.nameHeader));
    EXPECT_EQ(window.statusText(), QString::fromUtf8(c.ready));
    EXPECT_EQ(window.layoutDirection(), c.mirrored ? Qt::RightToLeft : Qt::LeftToRight);
    EXPECT_EQ(window.texts().rightToLeft(), c.mirrored);
}

// The first header is "Name" in both English and German, so only "Bereit" shows that the German
// module was used. The last argument names each test after its case, so the names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Languages, ConsoleLanguage,
    ::testing::Values(LanguageCase{"English", "C", "Name", "Ready", false},
                      LanguageCase{"German", "de_DE.UTF-8", "Name", "Bereit", false},
                      LanguageCase{"Hebrew", "he_IL.UTF-8", "שם", "מוכן", true}),
    [](const ::testing::TestParamInfo<LanguageCase>& p) { return std::string(p.param.name); });

// The German console speaks as the German wizard does, and Qt's own texts (key names) are
// German too; a Hebrew translation of Qt's texts leaves each window its own direction.
TEST_F(ConsoleContent, GermanConsoleUsesTheWizardsTermsAndQtsOwnTexts) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 2);
    useMachine(m, "de_DE.UTF-8");
    useInstalledModules();
    ASSERT_TRUE(rw::qt::installQtTranslations(QStringLiteral("de_DE.UTF-8")))
        << "Qt's translations (qt6-translations-l10n) are installed";
    {
        host::Console console(host::ParentChoice::Window);
        rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
        EXPECT_EQ(rowNamed(*window.table(), 0, QStringLiteral("Data1"))->text(kPolicy),
                  QStringLiteral("Kontinuierlich"))
            << "the update policy page's term";
        // Refresh is not a second "Aktualisieren" beside "Volume aktualisieren".
        QAction* refresh = nullptr;
        for (QAction* a : window.findChildren<QAction*>())
            if (a->shortcut() == QKeySequence(QKeySequence::Refresh))
                refresh = a;
        ASSERT_NE(refresh, nullptr);
        EXPECT_FALSE(refresh->text()
                         .remove(QLatin1Char('&'))
                         .contains(QStringLiteral("aktualisieren"), Qt::CaseInsensitive))
            << refresh->text().toStdString();
        EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText),
                  QStringLiteral("Strg+Q"));
    }
    EXPECT_TRUE(rw::qt::installQtTranslations(QStringLiteral("he_IL.UTF-8")));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_FALSE(rw::qt::installQtTranslations(QStringLiteral("C")));
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+Q"));
}

// Mirrored, the status message stands at the right, and the menu key opens the context menu
// under the current row, towards the left, inside the window.
TEST_F(ConsoleContent, HebrewConsoleKeepsItsMessageAndContextMenuOnItsReadingSide) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    useMachine(m, "he_IL.UTF-8");
    useInstalledModules();
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    window.show();
    ASSERT_TRUE(window.selectVolume("Data1"));
    QApplication::processEvents();
    auto* message = window.findChild<QLabel*>(QStringLiteral("statusMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), window.statusText());
    EXPECT_EQ(message->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(QStyle::visualAlignment(message->layoutDirection(), message->alignment()) &
                Qt::AlignRight);

    QRect shown;
    int actions = 0;
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu != nullptr && menu->isVisible()) {
                shown = menu->geometry();
                actions = static_cast<int>(menu->actions().size());
                menu->close();
            }
    });
    const QPoint corner(2, 2); // the menu key's event names no row
    QContextMenuEvent key(QContextMenuEvent::Keyboard, corner,
                          window.table()->viewport()->mapToGlobal(corner));
    QApplication::sendEvent(window.table()->viewport(), &key);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(actions, 6) << "the menu of the selected volume, not of the row at the corner";
    EXPECT_TRUE(window.frameGeometry().contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_GT(shown.center().x(), window.frameGeometry().center().x()) << "at the right";
    window.hide();
}

TEST_F(ConsoleContent, UpdateVolumeShowsItsProgressAndCancels) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    // 953869 MB at 1000 MB a second is about 954 seconds, so the update cannot end by itself
    // before the test cancels it.
    m["system"]["updateMbPerSecond"] = 1000; // about sixteen minutes for the volume
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    ASSERT_TRUE(window.selectVolume("Data1"));
    window.updateAction()->trigger();

    rw::qt::UpdateProgressPanel& panel = *window.updateProgress();
    EXPECT_TRUE(panel.following());
    EXPECT_FALSE(panel.isHidden());
    // The bar counts in thousandths, so half of the work stands at 500.
    EXPECT_EQ(panel.bar()->maximum(), 1000);
    EXPECT_EQ(panel.label()->text(), QStringLiteral("Updating the recovery drive of Data1..."));
    EXPECT_FALSE(window.updateAction()->isEnabled()) << "one update at a time";
    EXPECT_TRUE(rowNamed(*window.table(), 0, QStringLiteral("Data1"))
                    ->text(kState)
                    .startsWith(QStringLiteral("Updating (")));
    EXPECT_EQ(panel.cancelButton()->toolTip(), QStringLiteral("Cancel the update"));

    QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.following());
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(window.statusText(), QStringLiteral("The update of Data1 was cancelled."));
    // Cancelling must also remove the update from the machine's own data, not just hide the panel.
    EXPECT_FALSE(machine().read()["volumes"][0].contains("update"));
    // Each refresh may ask for the progress with operation 0, and how often depends on timing.
    // With those dropped, the journal must hold exactly one start (1) followed by one cancel (2).
    std::vector<int> operations;
    for (const json& line : journal("UpdateRecoveryDrive"))
        if (line["request"]["operation"].get<int>() != 0) // the queries of each refresh left out
            operations.push_back(line["request"]["operation"].get<int>());
    EXPECT_EQ(operations, (std::vector<int>{1, 2})) << "start, then cancel";
    EXPECT_TRUE(window.updateAction()->isEnabled()) << "may be started again";
}

// A cancel the driver does not carry out (the machine file cannot be written) is said while the
// panel follows on; a drive that fails then ends the update with the failure.
TEST_F(ConsoleContent, UpdateVolumeSaysACancelNotCarriedOutAndAFailure) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    m["system"]["updateMbPerSecond"] = 1000; // about sixteen minutes for the volume
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    ASSERT_TRUE(window.selectVolume("Data1"));
    window.updateAction()->trigger();
    rw::qt::UpdateProgressPanel& panel = *window.updateProgress();
    ASSERT_TRUE(panel.following());

    ASSERT_EQ(::chmod(machine().path().c_str(), 0444), 0);
    QTest::mouseClick(panel.cancelButton(), Qt::LeftButton);
    ::chmod(machine().path().c_str(), 0644);
    EXPECT_TRUE(panel.following()) << "the update goes on";
    EXPECT_EQ(window.statusText(), QStringLiteral("The update of Data1 could not be cancelled; it "
                                                  "goes on until the recovery drive is up to "
                                                  "date."));
    EXPECT_TRUE(machine().read()["volumes"][0].contains("update"));

    json broken = machine().read();
    broken["disks"][2]["state"] = 16; // d2, the recovery drive
    machine().write(broken);
    panel.poll();
    EXPECT_FALSE(panel.following());
    EXPECT_EQ(window.statusText(), QStringLiteral("The update of Data1 failed: the recovery drive "
                                                  "could not be brought up to date."));
}

TEST_F(ConsoleContent, UpdateVolumeRunsToItsEnd) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    // 953869 MB at 4000000 MB a second takes about 0.24 seconds, long enough to be seen running
    // and short enough to wait for.
    m["system"]["updateMbPerSecond"] = 4000000; // a quarter of a second
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    ASSERT_TRUE(window.selectVolume("Data1"));
    window.updateAction()->trigger();
    rw::qt::UpdateProgressPanel& panel = *window.updateProgress();
    // The panel asks the driver on its own until the copy is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.following(); }, 20000));
    EXPECT_EQ(window.statusText(), QStringLiteral("The recovery drive of Data1 is up to date."));
    EXPECT_EQ(rowNamed(*window.table(), 0, QStringLiteral("Data1"))->text(kState),
              QStringLiteral("Normal"));
}

// The table's State cell and the status bar's bar show the same figure as the copy goes on.
TEST_F(ConsoleContent, TheStateCellFollowsTheUpdatesBar) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    m["system"]["updateMbPerSecond"] = 200000; // about two and a half seconds for the volume
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    ASSERT_TRUE(window.selectVolume("Data1"));
    window.updateAction()->trigger();
    rw::qt::UpdateProgressPanel& panel = *window.updateProgress();
    const QTreeWidgetItem* row = rowNamed(*window.table(), 0, QStringLiteral("Data1"));
    ASSERT_NE(row, nullptr);
    const auto stateOfBar = [&] {
        return QStringLiteral("Updating (%1%)").arg(panel.bar()->value() / 10);
    };
    EXPECT_EQ(row->text(kState), stateOfBar());
    // The column is wide enough for any figure: it does not move as the figure grows.
    const int stateWidth = window.table()->header()->sectionSize(kState);
    EXPECT_GE(stateWidth,
              window.table()->fontMetrics().horizontalAdvance(QStringLiteral("Updating (100%)")));
    // Once the bar has moved on by a fifth, the cell shows the same figure.
    const int first = panel.bar()->value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.bar()->value() >= first + 200; }, 20000))
        << panel.bar()->value();
    if (panel.following()) {
        EXPECT_EQ(row->text(kState), stateOfBar());
        EXPECT_NE(row->text(kState), QStringLiteral("Updating (%1%)").arg(first / 10));
    }
    EXPECT_EQ(window.table()->header()->sectionSize(kState), stateWidth);
    panel.cancel();
}

// Show Volume Creation Progress: offered in the Volume menu and the context menu for a volume
// whose drives are being synchronised (the first copy after a create or a conversion), it
// follows that copy in the same panel as Update Volume (without a cancel button), the State
// cell with the same figure, to its end.
TEST_F(ConsoleContent, ShowVolumeCreationProgressFollowsTheFirstSynchronisation) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    m["volumes"][0]["sync"] = {{"startedAtMs", nowMs() - 300}, {"durationMs", 2500}};
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    QAction* show = window.showSyncAction();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), QStringLiteral("Show Volume Creation &Progress"));
    EXPECT_FALSE(show->isEnabled()) << "no volume selected";
    QTreeWidgetItem* row = rowNamed(*window.table(), 0, QStringLiteral("Data1"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->text(kState).startsWith(QStringLiteral("Synchronising (")))
        << row->text(kState).toStdString();
    ASSERT_TRUE(window.selectVolume("Data1"));
    EXPECT_TRUE(show->isEnabled());

    // In the Volume menu, and in the context menu of the volume.
    bool inVolumeMenu = false;
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        inVolumeMenu = inVolumeMenu || menu->actions().contains(show);
    EXPECT_TRUE(inVolumeMenu);
    bool inContextMenu = false;
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu != nullptr && menu->isVisible()) {
                inContextMenu = menu->actions().contains(show);
                menu->close();
            }
    });
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(2, 2),
                          window.table()->viewport()->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(window.table()->viewport(), &key);
    EXPECT_TRUE(inContextMenu);

    show->trigger();
    // The table is read again when the following begins.
    row = rowNamed(*window.table(), 0, QStringLiteral("Data1"));
    ASSERT_NE(row, nullptr);
    rw::qt::UpdateProgressPanel& panel = *window.updateProgress();
    ASSERT_TRUE(panel.following());
    EXPECT_EQ(panel.label()->text(),
              QStringLiteral("Copying the master drive of Data1 to its recovery drive..."));
    EXPECT_TRUE(panel.cancelButton()->isHidden()) << "the first copy cannot be cancelled";
    EXPECT_FALSE(show->isEnabled()) << "one copy followed at a time";
    EXPECT_EQ(row->text(kState),
              QStringLiteral("Synchronising (%1%)").arg(panel.bar()->value() / 10));
    const int first = panel.bar()->value();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !panel.following() || panel.bar()->value() >= first + 100; }, 20000));
    if (panel.following()) {
        EXPECT_EQ(row->text(kState),
                  QStringLiteral("Synchronising (%1%)").arg(panel.bar()->value() / 10));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.following(); }, 20000));
    EXPECT_EQ(window.statusText(), QStringLiteral("The drives of Data1 hold the same data."));
    EXPECT_EQ(rowNamed(*window.table(), 0, QStringLiteral("Data1"))->text(kState),
              QStringLiteral("Normal"));
    EXPECT_FALSE(show->isEnabled()) << "in step: nothing left to show";
}

TEST_F(ConsoleContent, AnUpdateTheDriverRefusesIsSaidSoAndShowsNoProgress) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    // The fault makes the driver's update action fail, so the start is refused although the volume
    // is selected and the update allowed.
    m["faults"]["actionFails"]["UpdateRecoveryDrive"] = 5;
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    ASSERT_TRUE(window.selectVolume("Data1"));
    window.updateAction()->trigger();
    // A refused start must leave the panel as it was, stopped and hidden, with the status bar
    // alone giving the news.
    EXPECT_FALSE(window.updateProgress()->following());
    EXPECT_TRUE(window.updateProgress()->isHidden());
    EXPECT_EQ(window.statusText(), QStringLiteral("The update of Data1 could not be started."));
}

TEST_F(ConsoleContent, ANewConsoleFollowsAnUpdateThatIsStillRunning) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    const std::uint64_t hour = 3600u * 1000u;
    // Writes an update into the machine as if an earlier console had begun it: an hour is 3600000
    // ms and 1800000 of them have passed, which is 50%.
    m["volumes"][0]["update"] = {{"startedAtMs", nowMs() - hour / 2}, {"durationMs", hour}};
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    rw::qt::UpdateProgressPanel& panel = *window.updateProgress();
    // Nothing is triggered here; building the window must be enough to find the update and follow
    // it.
    EXPECT_TRUE(panel.following());
    // 300 is the handle that addVolume() gives the volume.
    EXPECT_EQ(panel.volume(), 300u);
    // Half way is 500 of 1000. One step below allows for rounding, and ten above allow about 36
    // seconds of the hour to pass between writing the start time and reading the bar.
    EXPECT_GE(panel.bar()->value(), 499);
    EXPECT_LE(panel.bar()->value(), 510);
    EXPECT_EQ(rowNamed(*window.table(), 0, QStringLiteral("Data1"))->text(kState),
              QStringLiteral("Updating (50%)"));
}

} // namespace
} // namespace rw::test::qt
