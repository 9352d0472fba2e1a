#include "frontends/qt/ConsoleWindow.h"

#include "frontends/qt/Accessibility.h"
#include "frontends/qt/QtFrontEnd.h"
#include "frontends/qt/Recorder.h"
#include "frontends/qt/SheetDialog.h"
#include "frontends/qt/UpdateProgressPanel.h"
#include "frontends/session/ConsoleRules.h"
#include "frontends/session/ConsoleTable.h"
#include "frontends/session/CreateBlockers.h"
#include "frontends/session/VolumeUpdate.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace rw::qt {

namespace {

namespace ct = consoleText;

using frontend::kRaid1Level;
using frontend::kRecoveryLevel;
using frontend::readMachine;

constexpr int kVolumeRole = Qt::UserRole + 1;
constexpr int kCreateFinished = 12325;
constexpr int kColumns = frontend::kTableColumns;

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QStringList fromUtf8(const std::vector<std::string>& list) {
    QStringList out;
    for (const std::string& s : list)
        out << fromUtf8(s);
    return out;
}

// The command line that replays a wizard started here.
std::string replayComment(script::EntryPoint entry, const std::string& name) {
    std::string line =
        std::string("recorded in the console window; replay: raidwiz --script FILE ") +
        script::commandName(entry);
    if (script::takesVolumeName(entry))
        line += " " + name;
    return line;
}

// The recorded line for a wizard started while another is open; the name is added only for entry
// points that take one.
std::string callLine(script::EntryPoint entry, const std::string& name) {
    std::string line = std::string("call ") + script::commandName(entry);
    if (script::takesVolumeName(entry))
        line += " " + name;
    return line;
}

} // namespace

ConsoleWindow::ConsoleWindow(frontend::ConsoleCalls& console, QtFrontEnd& frontEnd,
                             Recorder* recorder)
    : console_(console), frontEnd_(frontEnd), recorder_(recorder) {
    setObjectName(QStringLiteral("console"));
    installAccessibleInterfaces();
    setWindowTitle(text(ct::kTitle));
    // The console reads as its language module does (mirrored for Hebrew), or as --parent asks.
    bool mirrored = texts_.rightToLeft();
    if (const ui::Window* w = console_.parentWindow())
        if ((w->exStyle() & ui::WS_EX_LAYOUTRTL) != 0)
            mirrored = true;
    if (mirrored)
        setLayoutDirection(Qt::RightToLeft);

    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("machine"));
    table_->setAccessibleName(text(ct::kTableName));
    table_->setColumnCount(kColumns);
    table_->setHeaderLabels(fromUtf8(frontend::consoleTableHeaders(texts_.shared())));
    table_->setUniformRowHeights(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAllColumnsShowFocus(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every column as wide as its widest cell (set at each reading, so that a cell that
    // changes between two readings does not move the columns), the last one also taking the
    // rest of the width.
    table_->header()->setStretchLastSection(false);
    table_->header()->setSectionResizeMode(QHeaderView::Interactive);
    table_->viewport()->installEventFilter(this);
    setCentralWidget(table_);

    const auto wizard = [this](const QString& label, script::EntryPoint entry, bool onVolume) {
        auto* a = new QAction(label, this);
        connect(a, &QAction::triggered, this, [this, entry, onVolume] {
            std::string name;
            if (onVolume) {
                const VolumeInfo* v = selectedVolume();
                if (v == nullptr)
                    return;
                name = v->name;
            }
            startWizard(entry, name);
        });
        return a;
    };
    create_ = wizard(text(ct::kCreate), script::EntryPoint::Create, false);
    modify_ = wizard(text(ct::kModify), script::EntryPoint::Modify, true);
    toRecovery_ = wizard(text(ct::kToRecovery), script::EntryPoint::ToRecovery, true);
    toRaid1_ = wizard(text(ct::kToRaid1), script::EntryPoint::ToRaid1, true);
    update_ = new QAction(text(ct::kUpdate), this);
    update_->setObjectName(QStringLiteral("updateVolume"));
    update_->setToolTip(text(ct::kUpdateTip));
    connect(update_, &QAction::triggered, this, [this] { updateSelectedVolume(); });
    showSync_ = new QAction(text(ct::kShowSync), this);
    showSync_->setObjectName(QStringLiteral("showSyncProgress"));
    showSync_->setToolTip(text(ct::kShowSyncTip));
    connect(showSync_, &QAction::triggered, this, [this] { showSelectedVolumesSync(); });
    refresh_ = new QAction(text(ct::kRefresh), this);
    refresh_->setShortcut(QKeySequence::Refresh);
    connect(refresh_, &QAction::triggered, this, [this] { refresh(); });
    auto* quit = new QAction(text(ct::kQuit), this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [this] { close(); });

    QMenu* file = menuBar()->addMenu(text(ct::kConsoleMenu));
    file->addAction(refresh_);
    file->addSeparator();
    file->addAction(quit);
    QMenu* volume = menuBar()->addMenu(text(ct::kVolumeMenu));
    for (QAction* a : {create_, modify_, toRecovery_, toRaid1_, update_, showSync_})
        volume->addAction(a);
    QToolBar* bar = addToolBar(text(ct::kWizardsBar));
    bar->setObjectName(QStringLiteral("wizards"));
    bar->setMovable(false);
    for (QAction* a : {create_, modify_, toRecovery_, toRaid1_, update_})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(refresh_);
    // The toolbar's own button for what does not fit (a check button of Qt's) has no name.
    for (QToolButton* b : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        b->setAccessibleName(text(ct::kMoreActions));

    // The message stands at the window's reading side (a status bar's own message does not
    // follow a right-to-left layout).
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("statusMessage"));
    // A long message (the md arrays that keep Create closed) takes lines of its own, never cut.
    message_->setWordWrap(true);
    statusBar()->addWidget(message_, 1);
    progress_ = new UpdateProgressPanel(this);
    statusBar()->addPermanentWidget(progress_);
    // Named before it is first shown: a screen reader lists it hidden too.
    progress_->cancelButton()->setAccessibleName(text(ct::kCancelUpdate));
    progress_->cancelButton()->setToolTip(text(ct::kCancelUpdate));
    progress_->setOnEnd([this](std::uint32_t v, UpdateProgressPanel::End end) {
        updateEnded(v, static_cast<int>(end));
    });
    progress_->setOnProgress(
        [this](std::uint32_t v, int perMille) { showUpdateProgress(v, perMille); });
    progress_->setOnNotCancelled([this](std::uint32_t v) {
        for (const VolumeInfo& shown : machine_.volumes)
            if (shown.handle == v)
                say(text(ct::kUpdateNotCancelled).arg(fromUtf8(shown.name)));
    });

    connect(table_, &QTreeWidget::itemSelectionChanged, this, [this] { updateActions(); });
    connect(table_, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showContextMenu(at); });
    connect(table_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem*, int) {
        if (const VolumeInfo* v = selectedVolume()) {
            if (v->raidLevel == kRecoveryLevel)
                modify_->trigger();
            else if (v->raidLevel == kRaid1Level)
                toRecovery_->trigger();
        }
    });

    refresh();
    // Wide enough for the columns, within the screen.
    int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width() + 16;
    for (int c = 0; c < kColumns; ++c)
        width += columnWidthNeeded(c);
    const QScreen* screen = this->screen();
    const int room = screen != nullptr ? screen->availableGeometry().width() - 40 : 1200;
    resize(std::clamp(width, 760, std::max(760, room)), 440);
    // On a machine whose md arrays keep the create wizard closed, the console says so at once
    // (Create's tool tip says it too, but a disabled action's tip is easily missed).
    say(createBlocked_.isEmpty() ? text(ct::kReady) : createBlocked_);
    // An update that was running when the console last closed goes on being shown.
    for (const VolumeInfo& v : machine_.volumes)
        if (updating_.contains(v.handle) && !progress_->following())
            followUpdate(v.handle, v.name);
}

ConsoleWindow::~ConsoleWindow() = default;

QAction* ConsoleWindow::action(script::EntryPoint entry) const {
    switch (entry) {
    case script::EntryPoint::Create:
        return create_;
    case script::EntryPoint::Modify:
        return modify_;
    case script::EntryPoint::ToRecovery:
        return toRecovery_;
    case script::EntryPoint::ToRaid1:
        return toRaid1_;
    }
    return nullptr;
}

int ConsoleWindow::columnWidthNeeded(int column) const {
    // The widest of the header and the cells, with the room the style leaves around a text.
    const QFontMetrics metrics = table_->fontMetrics();
    const int margin = 2 * (table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 8;
    int widest = table_->header()->sectionSizeHint(column);
    // A state may become "Updating (100%)" or "Synchronising (100%)" without a new reading.
    if (column == frontend::kColumnState)
        widest = std::max({widest, metrics.horizontalAdvance(updatingText(1000)) + margin,
                           metrics.horizontalAdvance(syncingText(1000)) + margin});
    for (int g = 0; g < table_->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = table_->topLevelItem(g);
        const int indent = column == 0 ? table_->indentation() : 0;
        if (column == 0)
            widest = std::max(widest, metrics.horizontalAdvance(group->text(0)) + margin + indent);
        for (int r = 0; r < group->childCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(group->child(r)->text(column)) +
                                          margin + 2 * indent);
    }
    return widest;
}

void ConsoleWindow::fitLastColumn() {
    const int last = table_->columnCount() - 1;
    int others = 0;
    for (int c = 0; c < last; ++c)
        others += table_->header()->sectionSize(c);
    table_->header()->resizeSection(
        last, std::max(columnWidthNeeded(last), table_->viewport()->width() - others));
}

bool ConsoleWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::Resize)
        fitLastColumn();
    return QMainWindow::eventFilter(watched, event);
}

void ConsoleWindow::say(const QString& message) {
    message_->setText(message);
}

QString ConsoleWindow::statusText() const {
    return message_->text();
}

void ConsoleWindow::refresh() {
    std::string selected;
    if (const VolumeInfo* v = selectedVolume())
        selected = v->name;
    machine_ = readMachine();
    createBlocked_ =
        fromUtf8(frontend::createBlockedNote(frontend::arraysBlockingCreate(), texts_.shared()));
    frontend::MachineCopies copies = frontend::runningCopies(machine_);
    updating_ = std::move(copies.updating);
    synchronising_ = std::move(copies.synchronising);
    // The bar shows the figure the table is built with.
    const auto& followed =
        progress_->copy() == UpdateProgressPanel::Copy::Sync ? synchronising_ : updating_;
    if (const auto it = followed.find(progress_->volume());
        progress_->following() && it != followed.end())
        progress_->showProgress(it->second);
    table_->clear();

    const frontend::ConsoleTable rows =
        frontend::consoleTable(machine_, texts_.shared(), updating_, synchronising_);
    // A value that does not apply is an empty cell here; "(none)" stays for a missing name.
    const QString none = text(ct::kNone);
    for (const frontend::TableSection& section : rows.sections) {
        auto* group = new QTreeWidgetItem(table_, {fromUtf8(section.title)});
        for (const frontend::TableRow& row : section.rows) {
            QStringList cells = fromUtf8(row.cells);
            for (qsizetype c = 1; c < cells.size(); ++c)
                if (cells[c] == none)
                    cells[c].clear();
            auto* item = new QTreeWidgetItem(group, cells);
            if (row.volumeIndex >= 0)
                item->setData(0, kVolumeRole, row.volumeIndex);
        }
    }
    table_->expandAll();
    for (int c = 0; c + 1 < table_->columnCount(); ++c)
        table_->header()->resizeSection(c, columnWidthNeeded(c));
    fitLastColumn();
    if (!selected.empty())
        selectVolume(selected);
    updateActions();
}

// Null when nothing is selected or the row is not a volume. The pointer leads into machine_ and
// holds only until the next refresh().
const VolumeInfo* ConsoleWindow::selectedVolume() const {
    const QList<QTreeWidgetItem*> items = table_->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const QVariant index = items.front()->data(0, kVolumeRole);
    if (!index.isValid())
        return nullptr;
    // The range check covers a row whose index does not fit the current snapshot.
    const int i = index.toInt();
    if (i < 0 || i >= static_cast<int>(machine_.volumes.size()))
        return nullptr;
    return &machine_.volumes[static_cast<std::size_t>(i)];
}

// Selects the first volume row with this name; false, with the selection left as it was, when
// there is none.
bool ConsoleWindow::selectVolume(const std::string& name) {
    QTreeWidgetItem* volumes = table_->topLevelItem(0);
    for (int i = 0; volumes != nullptr && i < volumes->childCount(); ++i) {
        QTreeWidgetItem* item = volumes->child(i);
        const int index = item->data(0, kVolumeRole).toInt();
        if (index >= 0 && index < static_cast<int>(machine_.volumes.size()) &&
            machine_.volumes[static_cast<std::size_t>(index)].name == name) {
            table_->setCurrentItem(item);
            item->setSelected(true);
            return true;
        }
    }
    return false;
}

void ConsoleWindow::updateActions() {
    const VolumeInfo* v = selectedVolume();
    const bool recovery = v != nullptr && v->raidLevel == kRecoveryLevel;
    modify_->setEnabled(recovery);
    toRaid1_->setEnabled(recovery);
    toRecovery_->setEnabled(v != nullptr && v->raidLevel == kRaid1Level);
    update_->setEnabled(v != nullptr && frontend::updateAllowed(*v, updating_.contains(v->handle),
                                                                progress_->following()));
    showSync_->setEnabled(v != nullptr && synchronising_.contains(v->handle) &&
                          !progress_->following());
    // Create when the create wizard would open, else with the reason it would not.
    const frontend::CreateAvailability create = frontend::createAvailability();
    const bool drives = create != frontend::CreateAvailability::NoDrives;
    const bool volumeExists = create == frontend::CreateAvailability::VolumeExists;
    create_->setEnabled(create == frontend::CreateAvailability::Open);
    // Volumes that are md arrays are named.
    const QString volumeReason =
        createBlocked_.isEmpty() ? text(ct::kCreateVolumeExists) : createBlocked_;
    create_->setToolTip(!drives        ? text(ct::kCreateNoDrives)
                        : volumeExists ? volumeReason
                                       : withoutAmpersands(text(ct::kCreate)));
}

// Turns a menu label into tool tip text: "&Create Recovery Volume..." becomes "Create Recovery
// Volume".
QString ConsoleWindow::withoutAmpersands(const QString& label) {
    QString out = label;
    out.remove(QLatin1Char('&'));
    if (out.endsWith(QStringLiteral("...")))
        out.chop(3);
    return out;
}

void ConsoleWindow::showContextMenu(const QPoint& at) {
    // By the mouse the menu is for the row under the pointer; by the menu key for the current
    // row.
    const QPoint global = table_->viewport()->mapToGlobal(at);
    const bool byMouse = QCursor::pos() == global;
    if (byMouse)
        if (QTreeWidgetItem* item = table_->itemAt(at))
            table_->setCurrentItem(item);
    QMenu menu(this);
    menu.addAction(create_);
    if (selectedVolume() != nullptr) {
        menu.addAction(modify_);
        menu.addAction(toRecovery_);
        menu.addAction(toRaid1_);
        menu.addAction(update_);
        menu.addAction(showSync_);
    }
    menu.exec(contextMenuPlace(menu, global, byMouse));
}

QPoint ConsoleWindow::contextMenuPlace(QMenu& menu, QPoint at, bool byMouse) const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (!byMouse) {
        // The menu key: under the current row, at the table's reading side.
        const QRect view = table_->viewport()->rect();
        int y = view.top();
        if (QTreeWidgetItem* item = table_->currentItem())
            y = std::clamp(table_->visualItemRect(item).bottom(), view.top(), view.bottom());
        at = table_->viewport()->mapToGlobal(QPoint(rtl ? view.right() : view.left(), y));
    }
    // The menu opens towards the reading direction and stays inside the window.
    const QSize size = menu.sizeHint();
    QRect r(rtl ? QPoint(at.x() - size.width() + 1, at.y()) : at, size);
    const QRect room = frameGeometry();
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.left() < room.left())
        r.moveLeft(room.left());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    if (r.top() < room.top())
        r.moveTop(room.top());
    // Qt opens a right-to-left menu asked for at the mouse pointer to the pointer's left.
    if (rtl && r.topLeft() == QCursor::pos())
        r.translate(0, 1);
    return r.topLeft();
}

void ConsoleWindow::startWizard(script::EntryPoint entry, const std::string& volumeName) {
    // While a wizard started here is open, another one is the script's nested `call`.
    const bool nested = running_ > 0;
    if (recorder_ != nullptr) {
        if (nested)
            recorder_->beginAction(callLine(entry, volumeName));
        else
            recorder_->startRun(replayComment(entry, volumeName));
    }
    const MachineSnapshot before = readMachine();
    // The error a wizard showed is its own outcome: one refused while another was open must
    // not become the outcome of the one that stays open.
    const QString enclosingError = frontEnd_.lastErrorText();
    frontEnd_.clearLastErrorText();
    say(text(ct::kWizardOpen));
    ++running_;
    lastValue_ = console_.run(entry, volumeName);
    --running_;
    if (recorder_ != nullptr && nested)
        recorder_->endAction(true);
    refresh();
    say(outcome(entry, volumeName, before, lastValue_));
    frontEnd_.setLastErrorText(enclosingError);
}

QString ConsoleWindow::outcome(script::EntryPoint entry, const std::string& volumeName,
                               const MachineSnapshot& before, int value) const {
    // A volume the wizard made or changed says what happened; else an error box that the run
    // showed; else the person cancelled.
    // A create wizard that did not finish made nothing, whatever else appeared meanwhile.
    if (entry != script::EntryPoint::Create || value == kCreateFinished) {
        const std::string changed =
            frontend::changeText(entry, volumeName, before, machine_, texts_.shared());
        if (!changed.empty())
            return fromUtf8(changed);
    }
    if (!frontEnd_.lastErrorText().isEmpty())
        return frontEnd_.lastErrorText();
    return text(ct::kCancelled);
}

void ConsoleWindow::entryReturned(script::EntryPoint, int value) {
    lastValue_ = value;
}

void ConsoleWindow::updateSelectedVolume() {
    const VolumeInfo* v = selectedVolume();
    if (v == nullptr || v->raidLevel != kRecoveryLevel || progress_->following())
        return;
    const std::uint32_t handle = v->handle;
    const std::string name = v->name;
    const frontend::UpdateStatus started = frontend::startUpdate(handle);
    if (!started.answered) {
        say(text(ct::kUpdateNotStarted).arg(fromUtf8(name)));
        refresh();
        return;
    }
    followUpdate(handle, name);
    refresh();
}

void ConsoleWindow::followUpdate(std::uint32_t volume, const std::string& name) {
    const QString message = text(ct::kUpdateRunning).arg(fromUtf8(name));
    // The panel says it beside its bar; the message area stays free.
    say(QString());
    progress_->follow(volume, message, text(ct::kCancelUpdate));
    updateActions();
}

QString ConsoleWindow::updatingText(int perMille) const {
    return text(ct::kUpdating).arg(perMille / 10);
}

QString ConsoleWindow::syncingText(int perMille) const {
    return text(ct::kSynchronising).arg(perMille / 10);
}

void ConsoleWindow::showSelectedVolumesSync() {
    const VolumeInfo* v = selectedVolume();
    if (v == nullptr || progress_->following())
        return;
    const std::uint32_t handle = v->handle;
    const QString name = fromUtf8(v->name);
    refresh();
    if (!synchronising_.contains(handle)) {
        say(text(ct::kSyncDone).arg(name));
        return;
    }
    // The panel says it beside its bar; the message area stays free.
    say(QString());
    progress_->followSync(handle, text(ct::kSyncRunning).arg(name));
    updateActions();
}

void ConsoleWindow::showUpdateProgress(std::uint32_t volume, int perMille) {
    const bool sync = progress_->copy() == UpdateProgressPanel::Copy::Sync;
    auto& running = sync ? synchronising_ : updating_;
    const auto it = running.find(volume);
    if (it != running.end() && it->second == perMille)
        return;
    running[volume] = perMille;
    QTreeWidgetItem* volumes = table_->topLevelItem(0);
    for (int i = 0; volumes != nullptr && i < volumes->childCount(); ++i) {
        QTreeWidgetItem* item = volumes->child(i);
        const int index = item->data(0, kVolumeRole).toInt();
        if (index >= 0 && index < static_cast<int>(machine_.volumes.size()) &&
            machine_.volumes[static_cast<std::size_t>(index)].handle == volume)
            item->setText(frontend::kColumnState,
                          sync ? syncingText(perMille) : updatingText(perMille));
    }
}

void ConsoleWindow::updateEnded(std::uint32_t volume, int end) {
    QString name;
    for (const VolumeInfo& v : machine_.volumes)
        if (v.handle == volume)
            name = fromUtf8(v.name);
    if (progress_->copy() == UpdateProgressPanel::Copy::Sync) {
        say(text(static_cast<UpdateProgressPanel::End>(end) == UpdateProgressPanel::End::Lost
                     ? ct::kSyncLost
                     : ct::kSyncDone)
                .arg(name));
        refresh();
        return;
    }
    switch (static_cast<UpdateProgressPanel::End>(end)) {
    case UpdateProgressPanel::End::Finished:
        say(text(ct::kUpdateDone).arg(name));
        break;
    case UpdateProgressPanel::End::Cancelled:
        say(text(ct::kUpdateCancelled).arg(name));
        break;
    case UpdateProgressPanel::End::Lost:
        say(text(ct::kUpdateLost).arg(name));
        break;
    case UpdateProgressPanel::End::Failed:
        say(text(ct::kUpdateFailed).arg(name));
        break;
    }
    refresh();
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
    if (running_ > 0) {
        // The console stays while a wizard it started is open: that wizard returns here.
        event->ignore();
        say(text(ct::kCloseWizardFirst));
        // Brings the open wizard to the front so the person sees what has to be closed; there may
        // be no active sheet.
        if (SheetDialog* sheet = frontEnd_.activeSheet()) {
            sheet->raise();
            sheet->activateWindow();
        }
        return;
    }
    event->accept();
    // Ends the application's event loop explicitly. A running update is not cancelled here; the
    // next console finds it in its constructor and follows it.
    QApplication::quit();
}

} // namespace rw::qt
