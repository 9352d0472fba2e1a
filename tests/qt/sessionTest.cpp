// The Qt front end as raidwiz opens it (--ui qt): a wizard command ends with "result: N", --record
// writes the script of the run, and without a command the console's window runs until it is
// closed.
#include "frontends/qt/ConsoleWindow.h"
#include "frontends/qt/QtSession.h"
#include "host/Console.h"
#include "qt/QtWizardTest.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

namespace rw::test::qt {
namespace {

// Opens sessions through openQtSession and plays wizards in them, with standard output captured to
// show what goes there. Both tests set up the machine first, then open the session, give it to a
// Console and make its front end the current one before the blocking run or runConsoleWindow call.
// The fixture's own front end is put back once that call has returned, because the session lives
// only as long as the test.
class QtSessionTest : public QtWizardTest {};

TEST_F(QtSessionTest, AWizardCommandPrintsItsResultAndRecordsTheRun) {
    useMachine(fourDrives());
    TempFolder folder;
    frontend::UiRequest request;
    request.recordPath = folder.path() + "/create.script";
    int argc = 4;
    char a0[] = "raidwiz", a1[] = "--ui", a2[] = "qt", a3[] = "create";
    char* argv[] = {a0, a1, a2, a3, nullptr};
    // The request holds the addresses of argc and argv, so these locals have to stay in scope
    // while the session is in use; argc 4 leaves out the closing null.
    request.argc = &argc;
    request.argv = argv;
    frontend::UiOpening opening = rw::qt::openQtSession(request);
    ASSERT_TRUE(opening.session) << opening.error;
    frontend::UiSession& session = *opening.session;
    auto& frontEnd = dynamic_cast<rw::qt::QtFrontEnd&>(session.frontEnd());
    host::Console console(host::ParentChoice::Window);
    console.setSession(&session);
    ui::setFrontEnd(&frontEnd);

    QtPlayer player(frontEnd);
    player.play("next\nnext\ncancel");
    player.start();
    ::testing::internal::CaptureStdout();
    console.run(script::EntryPoint::Create, "");
    const std::string out = ::testing::internal::GetCapturedStdout();
    player.stop();
    ui::setFrontEnd(&frontEnd_);

    // The cancel on the third page gives -1, and the exact comparison also proves that nothing
    // else was printed.
    EXPECT_EQ(out, "result: -1\n");
    EXPECT_FALSE(session.failed());
    EXPECT_EQ(readFile(request.recordPath),
              "# recorded with: raidwiz --ui qt create (replay: put --script FILE in place of --ui "
              "qt and --record)\nnext\nnext\ncancel\n");
}

TEST_F(QtSessionTest, WithoutACommandTheConsoleWindowRunsUntilClosed) {
    json m = fourDrives();
    addVolume(m, "Data1", 1);
    useMachine(m);
    frontend::UiRequest request;
    frontend::UiOpening opening = rw::qt::openQtSession(request);
    ASSERT_TRUE(opening.session) << opening.error;
    frontend::UiSession& session = *opening.session;
    auto& frontEnd = dynamic_cast<rw::qt::QtFrontEnd&>(session.frontEnd());
    host::Console console(host::ParentChoice::Window);
    console.setSession(&session);
    ui::setFrontEnd(&frontEnd);

    QtPlayer player(frontEnd);
    player.play("next\nnext\nnext\nnext\nfinish");
    bool sawWindow = false;
    QStringList volumesAfter;
    // runConsoleWindow blocks, so the work on the window is queued here and runs once the event
    // loop turns.
    QTimer::singleShot(0, [&] {
        rw::qt::ConsoleWindow* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = dynamic_cast<rw::qt::ConsoleWindow*>(w); c != nullptr && c->isVisible())
                window = c;
        sawWindow = window != nullptr;
        // With no window to close, the loop would have no reason to end, so it is quit here and
        // sawWindow stays false to report the failure.
        if (window == nullptr) {
            QApplication::quit();
            return;
        }
        window->selectVolume("Data1");
        player.start();
        window->action(script::EntryPoint::ToRecovery)->trigger();
        player.stop();
        // topLevelItem gives null for an empty table; volumesAfter then stays empty and the
        // comparison below fails without a crash.
        QTreeWidgetItem* volumes = window->table()->topLevelItem(0);
        for (int i = 0; volumes != nullptr && i < volumes->childCount(); ++i)
            volumesAfter << volumes->child(i)->text(1);
        window->close();
    });
    ::testing::internal::CaptureStdout();
    const std::optional<int> status = session.runConsoleWindow(console);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ui::setFrontEnd(&frontEnd_);

    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(sawWindow);
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(player.stepsLeft(), 0u);
    EXPECT_EQ(volumesAfter, QStringList{QStringLiteral("Recovery volume")})
        << "converted, and the table read again";
    EXPECT_EQ(out, "") << "the console window reports results in its status bar";
    EXPECT_EQ(visibleWindows(), 0);
}

} // namespace
} // namespace rw::test::qt
