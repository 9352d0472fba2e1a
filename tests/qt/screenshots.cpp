// rw_qt_screenshots FOLDER: pictures of every page of the four wizards, taken from the real
// windows of the Qt front end while a player presses their buttons, over the machine in force
// (VEXA_MACHINE: give it a fresh copy of the sample machine). The wizards run in the console's
// order: create a recovery volume, modify it, convert it to RAID 1, convert that back; the
// language is the one the system's locale chooses (LC_ALL=he_IL.UTF-8 for the Hebrew module),
// with the console's window as parent; then the console's window itself, and once more with an
// update of the recovery drive running (the volume converted back with updates on request).
// RW_SCREENSHOT_PALETTE=dark takes them in a dark palette. Used by tools/screenshots.sh.
#include "frontends/qt/ConsoleWindow.h"
#include "frontends/qt/PlatformTexts.h"
#include "frontends/qt/QtFrontEnd.h"
#include "frontends/qt/QtTranslations.h"
#include "frontends/qt/UpdateProgressPanel.h"
#include "host/Console.h"
#include "lib/TandoWiz.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Window.h"
#include "qt/QtPlayer.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

namespace {

struct Run {
    const char* name;
    std::function<int(rw::ui::Window*)> entry;
    const char* script;
};

// A dark desktop palette, as a dark theme gives it.
QPalette darkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(65, 65, 65));
    p.setColor(QPalette::Mid, QColor(25, 25, 25));
    p.setColor(QPalette::Dark, QColor(15, 15, 15));
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    return p;
}

bool save(QWidget& window, const std::string& path) {
    if (window.grab().save(QString::fromStdString(path)))
        return true;
    std::cerr << "cannot save " << path << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: rw_qt_screenshots FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    rw::qt::installQtTranslations(rw::qt::userInterfaceLanguage());
    if (qgetenv("RW_SCREENSHOT_PALETTE") == "dark") {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }

    const std::string binDir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    TandoWizSetInstallDir(binDir.c_str());
    rw::qt::QtFrontEnd frontEnd;
    rw::ui::setFrontEnd(&frontEnd);
    rw::ui::ConsoleWindow console;

    const Run runs[] = {
        {"create", [](rw::ui::Window* w) { return TandoWizCreate(w); },
         "shot create-1-welcome\nnext\nshot create-2-name-and-master\n"
         "type 1035 \"bad name!\"\nnext\nshot create-2-name-refused\nanswer ok\n"
         "type 1035 Recovery_0000\nnext\nshot create-3-recovery-drive\nnext\n"
         "shot create-4-update-policy\nnext\nshot create-5-completion\nfinish\n"},
        {"modify", [](rw::ui::Window* w) { return TandoWizModify("Recovery_0000", w); },
         "shot modify-1-welcome\nnext\nshot modify-2-name-and-swap\nnext\n"
         "shot modify-3-update-policy\nclick 1003\nnext\nshot modify-4-completion\ncancel\n"},
        {"to-raid1",
         [](rw::ui::Window* w) { return TandoWizConvertTandoToRAID1("Recovery_0000", w); },
         "shot to-raid1-1-welcome\nnext\nshot to-raid1-2-attributes\nnext\n"
         "shot to-raid1-3-completion\nfinish\n"},
        {"to-recovery",
         [](rw::ui::Window* w) { return TandoWizConvertRAID1ToTando("Recovery_0000", w); },
         "shot to-recovery-1-welcome\nnext\nshot to-recovery-2-name-and-master\nnext\n"
         "shot to-recovery-3-recovery-drive\nnext\nshot to-recovery-4-update-policy\nnext\n"
         "shot to-recovery-5-completion\ncancel\n"},
    };

    int status = 0;
    for (const Run& run : runs) {
        rw::test::qt::QtPlayer player(frontEnd);
        player.setShotFolder(folder);
        player.play(run.script);
        player.start();
        const int value = run.entry(&console);
        player.stop();
        std::cout << run.name << ": result " << value << ", " << player.shots().size()
                  << " pictures\n";
        for (const std::string& e : player.errors()) {
            std::cerr << run.name << ": " << e << "\n";
            status = 1;
        }
        if (player.stepsLeft() != 0) {
            std::cerr << run.name << ": the wizard closed with " << player.stepsLeft()
                      << " steps left\n";
            status = 1;
        }
    }
    // The console's window over the machine the wizards left, its volume selected.
    {
        rw::host::Console host(rw::host::ParentChoice::Window);
        rw::qt::ConsoleWindow window(host, frontEnd, nullptr);
        window.selectVolume("Recovery_0000");
        window.show();
        QApplication::processEvents();
        if (!save(window, folder + "/console-window.png"))
            status = 1;
        window.hide();
    }
    // The volume made a recovery volume updated on request again, and its recovery drive
    // updated from the console: the progress bar a few seconds into the copy.
    {
        rw::test::qt::QtPlayer player(frontEnd);
        player.play("next\nnext\nnext\nclick 1003\nnext\nfinish\n");
        player.start();
        TandoWizConvertRAID1ToTando("Recovery_0000", &console);
        player.stop();
        for (const std::string& e : player.errors()) {
            std::cerr << "update: " << e << "\n";
            status = 1;
        }
        rw::host::Console host(rw::host::ParentChoice::Window);
        rw::qt::ConsoleWindow window(host, frontEnd, nullptr);
        window.selectVolume("Recovery_0000");
        window.show();
        window.updateAction()->trigger();
        if (!window.updateProgress()->following()) {
            std::cerr << "update: the update did not start\n";
            status = 1;
        }
        QTest::qWait(2500);
        window.refresh();
        window.selectVolume("Recovery_0000");
        QApplication::processEvents();
        if (!save(window, folder + "/console-update.png"))
            status = 1;
        window.updateProgress()->cancel();
        window.hide();
    }
    rw::ui::setFrontEnd(nullptr);
    return status;
}
