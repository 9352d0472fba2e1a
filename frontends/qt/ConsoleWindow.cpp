#include "frontends/qt/ConsoleWindow.h"

#include "frontends/qt/QtFrontEnd.h"
#include "frontends/qt/Recorder.h"
#include "frontends/qt/SheetDialog.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "present/capacity.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

namespace rw::qt {

namespace {

constexpr int kVolumeRole = Qt::UserRole + 1;
constexpr std::uint32_t kRecoveryLevel = 5;
constexpr std::uint32_t kRaid1Level = 1;

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// As the wizards show capacities: GB of 1024 MiB, cut to one decimal.
QString gigabytes(std::uint32_t mb) {
    return QStringLiteral("%1 GB").arg(roundCapacityGb(mb), 0, 'g', 12);
}

QString volumeType(std::uint32_t level) {
    if (level == kRecoveryLevel)
        return QStringLiteral("Recovery volume");
    return QStringLiteral("RAID %1 volume").arg(level);
}

QString driveState(std::uint32_t state) {
    switch (state) {
    case 128:
        return QStringLiteral("Normal");
    case 4:
        return QStringLiteral("Missing");
    case 16:
        return QStringLiteral("Failed");
    case 32:
        return QStringLiteral("SMART event");
    default:
        return QStringLiteral("State %1").arg(state);
    }
}

QString objectState(std::uint32_t state) {
    return state == 1 ? QStringLiteral("Normal") : QStringLiteral("State %1").arg(state);
}

QString portName(const DriveInfo& d) {
    return d.subPortShown ? QStringLiteral("Port %1-%2").arg(d.port).arg(d.subPort)
                          : QStringLiteral("Port %1").arg(d.port);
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
    setWindowTitle(QStringLiteral("Zentar(R) Corvane Console"));
    if (const ui::Window* w = console_.parentWindow())
        if ((w->exStyle() & ui::WS_EX_LAYOUTRTL) != 0)
            setLayoutDirection(Qt::RightToLeft);

    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("machine"));
    table_->setColumnCount(5);
    table_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Size"),
                             QStringLiteral("State"), QStringLiteral("Details")});
    table_->setUniformRowHeights(true);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setAllColumnsShowFocus(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(table_);

    const auto wizard = [this](const QString& text, script::EntryPoint entry, bool onVolume) {
        auto* a = new QAction(text, this);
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
    create_ =
        wizard(QStringLiteral("&Create Recovery Volume..."), script::EntryPoint::Create, false);
    modify_ = wizard(QStringLiteral("&Modify Volume..."), script::EntryPoint::Modify, true);
    toRecovery_ = wizard(QStringLiteral("Convert to &Recovery Volume..."),
                         script::EntryPoint::ToRecovery, true);
    toRaid1_ = wizard(QStringLiteral("Convert to RAID &1..."), script::EntryPoint::ToRaid1, true);
    refresh_ = new QAction(QStringLiteral("R&efresh"), this);
    refresh_->setShortcut(QKeySequence::Refresh);
    connect(refresh_, &QAction::triggered, this, [this] { refresh(); });
    auto* quit = new QAction(QStringLiteral("&Quit"), this);
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [this] { close(); });

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Console"));
    file->addAction(refresh_);
    file->addSeparator();
    file->addAction(quit);
    QMenu* volume = menuBar()->addMenu(QStringLiteral("&Volume"));
    for (QAction* a : {create_, modify_, toRecovery_, toRaid1_})
        volume->addAction(a);
    QToolBar* bar = addToolBar(QStringLiteral("Wizards"));
    bar->setObjectName(QStringLiteral("wizards"));
    bar->setMovable(false);
    for (QAction* a : {create_, modify_, toRecovery_, toRaid1_})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(refresh_);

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
    resize(760, 420);
    statusBar()->showMessage(QStringLiteral("Ready"));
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

void ConsoleWindow::refresh() {
    std::string selected;
    if (const VolumeInfo* v = selectedVolume())
        selected = v->name;
    machine_ = readMachine();
    table_->clear();

    auto* volumes = new QTreeWidgetItem(table_, {QStringLiteral("Volumes")});
    for (std::size_t i = 0; i < machine_.volumes.size(); ++i) {
        const VolumeInfo& v = machine_.volumes[i];
        QString details = QStringLiteral("Array %1").arg(fromUtf8(v.arrayName));
        if (v.raidLevel == kRecoveryLevel)
            details += QStringLiteral("; update policy: %1")
                           .arg(v.updatePolicy == 1 ? QStringLiteral("on request")
                                                    : QStringLiteral("continuous"));
        auto* item =
            new QTreeWidgetItem(volumes, {fromUtf8(v.name), volumeType(v.raidLevel),
                                          gigabytes(v.sizeMb), objectState(v.state), details});
        item->setData(0, kVolumeRole, static_cast<int>(i));
    }
    auto* arrays = new QTreeWidgetItem(table_, {QStringLiteral("Arrays")});
    for (const ArrayInfo& a : machine_.arrays) {
        QStringList members;
        for (std::uint32_t h : a.members)
            if (const DriveInfo* d = machine_.drive(h))
                members << portName(*d);
        new QTreeWidgetItem(arrays, {fromUtf8(a.name), QStringLiteral("Array"), QString(),
                                     objectState(a.state),
                                     QStringLiteral("%1 volume(s); members: %2")
                                         .arg(a.volumeCount)
                                         .arg(members.join(QStringLiteral(", ")))});
    }
    auto* drives = new QTreeWidgetItem(table_, {QStringLiteral("Hard drives")});
    for (const DriveInfo& d : machine_.drives) {
        QStringList details{fromUtf8(d.model),
                            QStringLiteral("serial %1").arg(fromUtf8(d.serial).trimmed())};
        if (!d.arrayName.empty())
            details << QStringLiteral("in %1%2").arg(
                fromUtf8(d.arrayName), d.master ? QStringLiteral(" (master)") : QString());
        if (d.encrypted)
            details << QStringLiteral("encrypted");
        QString type =
            d.system ? QStringLiteral("System hard drive") : QStringLiteral("Hard drive");
        if (d.external)
            type += QStringLiteral(", external");
        new QTreeWidgetItem(drives, {portName(d), type, gigabytes(d.capacityMb),
                                     driveState(d.state), details.join(QStringLiteral("; "))});
    }
    table_->expandAll();
    for (int c = 0; c < table_->columnCount(); ++c)
        table_->resizeColumnToContents(c);
    if (!selected.empty())
        selectVolume(selected);
    updateActions();
}

const VolumeInfo* ConsoleWindow::selectedVolume() const {
    const QList<QTreeWidgetItem*> items = table_->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const QVariant index = items.front()->data(0, kVolumeRole);
    if (!index.isValid())
        return nullptr;
    const int i = index.toInt();
    if (i < 0 || i >= static_cast<int>(machine_.volumes.size()))
        return nullptr;
    return &machine_.volumes[static_cast<std::size_t>(i)];
}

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
    modify_->setEnabled(v != nullptr && v->raidLevel == kRecoveryLevel);
    toRaid1_->setEnabled(v != nullptr && v->raidLevel == kRecoveryLevel);
    toRecovery_->setEnabled(v != nullptr && v->raidLevel == kRaid1Level);
}

void ConsoleWindow::showContextMenu(const QPoint& at) {
    QTreeWidgetItem* item = table_->itemAt(at);
    if (item != nullptr)
        table_->setCurrentItem(item);
    QMenu menu(this);
    menu.addAction(create_);
    if (selectedVolume() != nullptr) {
        menu.addAction(modify_);
        menu.addAction(toRecovery_);
        menu.addAction(toRaid1_);
    }
    menu.exec(table_->viewport()->mapToGlobal(at));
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
    statusBar()->showMessage(
        QStringLiteral("%1 is open").arg(QString::fromLatin1(script::functionName(entry))));
    ++running_;
    console_.run(entry, volumeName);
    --running_;
    if (recorder_ != nullptr && nested)
        recorder_->endAction(true);
    refresh();
}

void ConsoleWindow::entryReturned(script::EntryPoint entry, int value) {
    statusBar()->showMessage(QStringLiteral("%1 returned %2")
                                 .arg(QString::fromLatin1(script::functionName(entry)))
                                 .arg(value));
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
    if (running_ > 0) {
        // The console stays while a wizard it started is open: that wizard returns here.
        event->ignore();
        statusBar()->showMessage(QStringLiteral("Close the open wizard first"));
        if (SheetDialog* sheet = frontEnd_.activeSheet()) {
            sheet->raise();
            sheet->activateWindow();
        }
        return;
    }
    event->accept();
    QApplication::quit();
}

} // namespace rw::qt
