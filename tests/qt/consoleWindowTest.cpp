// The console's window: the machine as a table, the wizards as actions on the selected volume,
// the table read again after each wizard, and a second wizard started from the window while
// one is open refused by the wizard library with a box over the console's window.
#include "frontends/qt/ConsoleWindow.h"
#include "frontends/qt/Recorder.h"
#include "host/Console.h"
#include "qt/QtWizardTest.h"

#include <QAction>
#include <QTreeWidget>

namespace rw::test::qt {
namespace {

using rw::script::EntryPoint;

// The texts of column `column` of the rows under top-level row `group`.
QStringList rowsOf(QTreeWidget& table, int group, int column = 0) {
    QStringList out;
    QTreeWidgetItem* g = table.topLevelItem(group);
    // topLevelItem() gives null for a group index the table does not have, so such a group reads
    // as an empty list instead of being dereferenced.
    for (int i = 0; g != nullptr && i < g->childCount(); ++i)
        out << g->child(i)->text(column);
    return out;
}

class ConsoleWindowTest : public QtWizardTest {
protected:
    // The windows are locals of the test bodies, so they are already destroyed when this runs. The
    // front end's pointer to the console widget is cleared before the base class tears down, and
    // this also happens when a failed ASSERT leaves a test early.
    void TearDown() override {
        frontEnd_.setConsoleWidget(nullptr);
        QtWizardTest::TearDown();
    }
};

TEST_F(ConsoleWindowTest, ShowsTheMachineAndOffersTheWizardsOfTheSelectedVolume) {
    json m = fourDrives();
    addVolume(m, "Data1", 5, 1);
    useMachine(m);
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    QTreeWidget& table = *window.table();

    // Top-level row 0 groups the volumes, row 1 the arrays and row 2 the ports. Column 0 holds the
    // name.
    EXPECT_EQ(rowsOf(table, 0), QStringList{QStringLiteral("Data1")});
    EXPECT_EQ(rowsOf(table, 0, 1), QStringList{QStringLiteral("Recovery volume")});
    EXPECT_EQ(rowsOf(table, 1), QStringList{QStringLiteral("Array_0000")});
    // The parentheses keep the macro from splitting the braced list into several arguments at its
    // commas.
    EXPECT_EQ(rowsOf(table, 2), (QStringList{QStringLiteral("Port 0"), QStringLiteral("Port 1"),
                                             QStringLiteral("Port 2"), QStringLiteral("Port 3")}));
    EXPECT_EQ(rowsOf(table, 2, 2).front(), QStringLiteral("465.7 GB")) << "as the wizards show it";

    // The create wizard refuses while the system has a volume: Create says why instead.
    EXPECT_FALSE(window.action(EntryPoint::Create)->isEnabled());
    EXPECT_EQ(window.action(EntryPoint::Create)->toolTip(),
              QStringLiteral("No recovery volume can be created while the system has a volume."));
    EXPECT_FALSE(window.action(EntryPoint::Modify)->isEnabled()) << "no volume selected";
    // ASSERT, because the checks below only mean something once Data1 is the selected row: the
    // selection is what turns Modify from disabled to enabled.
    ASSERT_TRUE(window.selectVolume("Data1"));
    EXPECT_TRUE(window.action(EntryPoint::Modify)->isEnabled());
    EXPECT_TRUE(window.action(EntryPoint::ToRaid1)->isEnabled());
    EXPECT_FALSE(window.action(EntryPoint::ToRecovery)->isEnabled()) << "not a RAID 1 volume";
}

TEST_F(ConsoleWindowTest, RunsAWizardRefusesASecondAndRefreshesAfterwards) {
    useMachine(fourDrives());
    host::Console console(host::ParentChoice::Window);
    TempFolder recordings;
    rw::qt::Recorder recorder(recordings.path() + "/console.script");
    frontEnd_.setRecorder(&recorder);
    rw::qt::ConsoleWindow window(console, frontEnd_, &recorder);
    frontEnd_.setConsoleWidget(&window);
    window.show();
    EXPECT_TRUE(rowsOf(*window.table(), 0).isEmpty());

    // The steps are queued and the player started before Create is triggered, since the trigger
    // returns only once the wizard has ended; the player drives it from inside that call.
    QtPlayer player(frontEnd_);
    player
        .then([&] {
            EXPECT_EQ(window.wizardsRunning(), 1);
            EXPECT_TRUE(window.isEnabled()) << "the console stays usable while the wizard runs";
            // This second start is made while the first wizard is open. It must leave one sheet
            // open, and its refusal is the single box checked below.
            window.action(EntryPoint::Create)->trigger();
            EXPECT_EQ(frontEnd_.openSheets(), 1);
            window.close();
            EXPECT_TRUE(window.isVisible()) << "the console waits for its wizard";
        })
        .play("next\nnext\nnext\nnext\nfinish");
    player.start();
    window.action(EntryPoint::Create)->trigger();
    player.stop();
    // The recorder is a local while the front end belongs to the fixture, so it is detached before
    // it goes out of scope.
    frontEnd_.setRecorder(nullptr);

    // The streamed front() is evaluated only when the check fails, which is when there is at least
    // one error.
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(player.stepsLeft(), 0u);
    ASSERT_EQ(player.boxes().size(), 1u);
    EXPECT_EQ(
        player.boxes()[0].text,
        QStringLiteral("Please close or complete the open wizard before launching a new wizard."));
    EXPECT_EQ(player.boxes()[0].owner, &window) << "the box is shown over the console's window";
    EXPECT_EQ(window.wizardsRunning(), 0);
    EXPECT_EQ(rowsOf(*window.table(), 0), QStringList{QStringLiteral("Recovery_0000")})
        << "the table is read again after the wizard";

    // The first Create is not a line of its own: the header's replay command already starts it.
    // The refused second one is recorded as "call create", with the answer to its box on the line
    // before it.
    EXPECT_EQ(readFile(recorder.currentPath()),
              "# recorded in the console window; replay: raidwiz --script FILE create\n"
              "answer ok\ncall create\nnext\nnext\nnext\nnext\nfinish\n");
    window.hide();
}

} // namespace
} // namespace rw::test::qt
