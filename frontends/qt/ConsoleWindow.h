// The console's own window (raidwiz with no command): the machine's volumes, arrays and drives
// in a table, and the four wizards as actions: create, and modify or convert on the selected
// volume. A wizard runs in its own window while this one stays usable, so a second wizard
// started from here meets the wizard library's refusal. The table is read again after each
// wizard.
#pragma once

#include "frontends/qt/MachineSnapshot.h"
#include "frontends/script/EntryPoint.h"
#include "frontends/session/ConsoleCalls.h"

#include <QMainWindow>

#include <string>

class QAction;
class QTreeWidget;

namespace rw::qt {

class QtFrontEnd;
class Recorder;

class ConsoleWindow final : public QMainWindow {
public:
    ConsoleWindow(frontend::ConsoleCalls& console, QtFrontEnd& frontEnd, Recorder* recorder);
    ~ConsoleWindow() override;

    // Runs `entry` as the console does (on `volumeName` for the three wizards on a volume).
    void startWizard(script::EntryPoint entry, const std::string& volumeName);
    // Every entry point reports here when it returns.
    void entryReturned(script::EntryPoint entry, int value);
    // Reads the machine again.
    void refresh();

    QTreeWidget* table() const { return table_; }
    QAction* action(script::EntryPoint entry) const;
    // The selected volume, or null.
    const VolumeInfo* selectedVolume() const;
    // Selects the volume named `name`; false when there is none.
    bool selectVolume(const std::string& name);
    int wizardsRunning() const { return running_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateActions();
    void showContextMenu(const QPoint& at);

    frontend::ConsoleCalls& console_;
    QtFrontEnd& frontEnd_;
    Recorder* recorder_;
    QTreeWidget* table_ = nullptr;
    QAction* create_ = nullptr;
    QAction* modify_ = nullptr;
    QAction* toRecovery_ = nullptr;
    QAction* toRaid1_ = nullptr;
    QAction* refresh_ = nullptr;
    MachineSnapshot machine_;
    int running_ = 0;
};

} // namespace rw::qt
