// What a screen reader is told, read through Qt's accessibility interfaces (what the AT-SPI
// bridge reads): the wizard's radio buttons as radio buttons with their state and action,
// static texts as labels, group boxes as groupings, a drop-down list named by its label with
// the labelled-by / label-for pair and its line as its value, the frame's buttons named
// without their arrows; the console's table, every toolbar button and the update's cancel
// button named.
#include "frontends/qt/ConsoleWindow.h"
#include "frontends/qt/PageView.h"
#include "frontends/qt/UpdateProgressPanel.h"
#include "host/Console.h"
#include "qt/QtApplication.h"
#include "qt/QtWizardTest.h"

#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace rw::test::qt {
namespace {

const bool registered = registerQtApplication();

QAccessibleInterface* accessible(QWidget* w) {
    return w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
}

QAccessibleInterface* controlOf(rw::qt::SheetDialog& s, int id) {
    return accessible(s.activePageView()->controlWidget(id));
}

// The interfaces `iface` has in `relation`.
std::vector<QAccessibleInterface*> related(QAccessibleInterface* iface,
                                           QAccessible::Relation relation) {
    std::vector<QAccessibleInterface*> out;
    for (const auto& r : iface->relations(relation))
        out.push_back(r.first);
    return out;
}

struct ControlCase {
    int id;
    QAccessible::Role role;
    const char* name; // the start of the name
};

void expectControls(rw::qt::SheetDialog& s, std::initializer_list<ControlCase> cases) {
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.id);
        QAccessibleInterface* a = controlOf(s, c.id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), c.role);
        EXPECT_TRUE(a->text(QAccessible::Name).startsWith(QString::fromUtf8(c.name)))
            << a->text(QAccessible::Name).toStdString();
    }
}

class Accessibility : public QtWizardTest {
protected:
    void TearDown() override {
        frontEnd_.setConsoleWidget(nullptr);
        QtWizardTest::TearDown();
    }
};

TEST_F(Accessibility, WizardControlsHaveTheirRolesNamesAndRelations) {
    useMachine(fourDrives());
    QtPlayer player(frontEnd_);
    player.play("next")
        .then([&] {
            auto& s = sheet();
            expectControls(s, {{1040, QAccessible::StaticText, "Volume Name"},
                               {1020, QAccessible::Grouping, "Available Master Drives"},
                               {1005, QAccessible::ComboBox, "Available Master Drives"}});
            // The list is named by its label; its line is its value, and the two point at
            // each other.
            QAccessibleInterface* list = controlOf(s, 1005);
            auto* combo = static_cast<QComboBox*>(s.activePageView()->controlWidget(1005));
            EXPECT_EQ(list->text(QAccessible::Value), combo->currentText());
            EXPECT_FALSE(combo->currentText().isEmpty());
            QAccessibleInterface* group = controlOf(s, 1020);
            EXPECT_EQ(related(list, QAccessible::Label), std::vector<QAccessibleInterface*>{group});
            EXPECT_EQ(related(group, QAccessible::Labelled),
                      std::vector<QAccessibleInterface*>{list});
            EXPECT_TRUE(list->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::showMenuAction()));

            // The frame's buttons are read without the arrows and the mnemonic mark.
            for (const auto& [objectName, name] :
                 {std::pair{"back", "Back"}, std::pair{"next", "Next"},
                  std::pair{"finish", "Finish"}, std::pair{"cancel", "Cancel"}}) {
                auto* b = s.findChild<QPushButton*>(QString::fromUtf8(objectName));
                ASSERT_NE(b, nullptr) << objectName;
                EXPECT_EQ(accessible(b)->text(QAccessible::Name), QString::fromUtf8(name));
                EXPECT_EQ(accessible(b)->role(), QAccessible::Button);
            }
        })
        .play("next\nnext")
        .then([&] {
            auto& s = sheet();
            expectControls(s, {{1031, QAccessible::Grouping, "Update Policies"},
                               {1007, QAccessible::RadioButton, "Continuous update"},
                               {1003, QAccessible::RadioButton, "Update on request"}});
            // Radio buttons tell which one is chosen, and are chosen by pressing, not toggled.
            QAccessibleInterface* continuous = controlOf(s, 1007);
            QAccessibleInterface* onRequest = controlOf(s, 1003);
            EXPECT_TRUE(continuous->state().checkable);
            EXPECT_TRUE(continuous->state().checked);
            EXPECT_FALSE(onRequest->state().checked);
            const QStringList actions = onRequest->actionInterface()->actionNames();
            EXPECT_TRUE(actions.contains(QAccessibleActionInterface::pressAction()));
            EXPECT_FALSE(actions.contains(QAccessibleActionInterface::toggleAction()));
            onRequest->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_TRUE(onRequest->state().checked);
            EXPECT_FALSE(continuous->state().checked);
        })
        .play("cancel");
    player.start();
    TandoWizCreate(&console_);
    player.stop();
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
}

TEST_F(Accessibility, ConsoleTableAndToolbarButtonsAreNamed) {
    useMachine(fourDrives());
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    window.show();
    QAccessibleInterface* table = accessible(window.table());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Volumes, arrays and hard drives"));
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("wizards"));
    ASSERT_NE(bar, nullptr);
    const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    ASSERT_FALSE(buttons.isEmpty());
    for (QToolButton* b : buttons) {
        QAccessibleInterface* a = accessible(b);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
            << b->objectName().toStdString() << (b->isCheckable() ? " (check button)" : "");
    }
    // The update's cancel button is named before an update first shows it.
    EXPECT_EQ(accessible(window.updateProgress()->cancelButton())->text(QAccessible::Name),
              QStringLiteral("Cancel the update"));
    window.hide();
}

} // namespace
} // namespace rw::test::qt
