// rw_qt_screenshots FOLDER: pictures of every page of the four wizards, taken from the real
// windows of the Qt front end while a player presses their buttons, over the machine in force
// (VEXA_MACHINE: give it a fresh copy of the sample machine). The wizards run in the console's
// order: create a recovery volume, modify it, convert it to RAID 1, convert that back; the
// language is the one the system's locale chooses (LC_ALL=he_IL.UTF-8 for the Hebrew module),
// with the console's window as parent; then the console's window itself. Used by
// tools/screenshots.sh.
#include "frontends/qt/ConsoleWindow.h"
#include "frontends/qt/QtFrontEnd.h"
#include "host/Console.h"
#include "lib/TandoWiz.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Window.h"
#include "qt/QtPlayer.h"

#include <QApplication>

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
        window.resize(820, 460);
        window.selectVolume("Recovery_0000");
        window.show();
        QApplication::processEvents();
        const std::string path = folder + "/console-window.png";
        if (!window.grab().save(QString::fromStdString(path))) {
            std::cerr << "cannot save " << path << "\n";
            status = 1;
        }
        window.hide();
    }
    rw::ui::setFrontEnd(nullptr);
    return status;
}
