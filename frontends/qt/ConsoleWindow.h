// The console's own window (raidwiz with no command): the machine's volumes, arrays and drives
// in a table, and the four wizards as actions: create, and modify or convert on the selected
// volume. A wizard runs in its own window while this one stays usable, so a second wizard
// started from here meets the wizard library's refusal. The table is read again after each
// wizard.
#pragma once

#include "frontends/qt/ConsoleTexts.h"
#include "frontends/script/EntryPoint.h"
#include "frontends/session/ConsoleCalls.h"
#include "frontends/session/MachineSnapshot.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;

namespace rw::qt {

using frontend::ArrayInfo;
using frontend::DriveInfo;
using frontend::MachineSnapshot;
using frontend::VolumeInfo;

class QtFrontEnd;
class Recorder;
class UpdateProgressPanel;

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
    // Update Volume: asks the driver to update the selected volume's recovery drive now.
    QAction* updateAction() const { return update_; }
    void updateSelectedVolume();
    // Show Volume Creation Progress: follows the first synchronisation of the selected volume's
    // drives in the progress panel.
    QAction* showSyncAction() const { return showSync_; }
    void showSelectedVolumesSync();
    UpdateProgressPanel* updateProgress() const { return progress_; }
    const ConsoleTexts& texts() const { return texts_; }
    // What the status bar says now.
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateActions();
    void showContextMenu(const QPoint& at);
    // Where `menu`, asked for at `at` (global), opens: by the mouse at the pointer, by the menu
    // key under the current row; towards the reading direction, inside the window.
    QPoint contextMenuPlace(QMenu& menu, QPoint at, bool byMouse) const;
    QString text(int id) const { return texts_.text(id); }
    void say(const QString& message);
    // What a wizard that returned `value` did, from the machine before and after it.
    QString outcome(script::EntryPoint entry, const std::string& volumeName,
                    const MachineSnapshot& before, int value) const;
    void followUpdate(std::uint32_t volume, const std::string& name);
    void updateEnded(std::uint32_t volume, int end);
    // Shows a running update's progress in the volume's State cell and on the panel's bar.
    void showUpdateProgress(std::uint32_t volume, int perMille);
    QString updatingText(int perMille) const;
    QString syncingText(int perMille) const;
    static QString withoutAmpersands(const QString& label);
    int columnWidthNeeded(int column) const;
    // The last column takes what the others leave of the table's width (at least its cells).
    void fitLastColumn();

    frontend::ConsoleCalls& console_;
    QtFrontEnd& frontEnd_;
    Recorder* recorder_;
    QTreeWidget* table_ = nullptr;
    QAction* create_ = nullptr;
    QAction* modify_ = nullptr;
    QAction* toRecovery_ = nullptr;
    QAction* toRaid1_ = nullptr;
    QAction* refresh_ = nullptr;
    QAction* update_ = nullptr;
    QAction* showSync_ = nullptr;
    ConsoleTexts texts_;
    UpdateProgressPanel* progress_ = nullptr;
    QLabel* message_ = nullptr;
    MachineSnapshot machine_;
    // The note naming the md arrays that keep the create wizard closed, or empty.
    QString createBlocked_;
    std::map<std::uint32_t, int> updating_; // volume handle -> per mille, for running updates
    // volume handle -> per mille, for volumes whose drives are being synchronised
    std::map<std::uint32_t, int> synchronising_;
    int running_ = 0;
    int lastValue_ = 0;
};

} // namespace rw::qt
