// The Qt front end as the console runs it (rw::qt::openQtSession): the application object,
// the front end, the recorder of --record, and the line "result: N" after a wizard command.
#include "frontends/qt/QtSession.h"

#include "frontends/qt/ConsoleWindow.h"
#include "frontends/qt/PlatformTexts.h"
#include "frontends/qt/QtFrontEnd.h"
#include "frontends/qt/QtImages.h"
#include "frontends/qt/QtTranslations.h"
#include "frontends/qt/Recorder.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace rw::qt {

namespace {

bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The comment at the top of a recorded script: the command line it was recorded with.
std::string commandComment(int argc, char** argv) {
    std::string line = "recorded with:";
    for (int i = 0; i < argc; ++i)
        if (argv[i] != nullptr)
            line += std::string(" ") + argv[i];
    return line + " (replay: put --script FILE in place of --ui qt and --record)";
}

// The icon of the desktop's theme, else the one installed with the program (a prefix outside
// the theme's folders).
QIcon applicationIcon() {
    QIcon themed = QIcon::fromTheme(QStringLiteral("raidwiz"));
    if (!themed.isNull())
        return themed;
#ifdef RW_QT_PROGRAM_TO_ICONS
    // Read when a window shows it, not when the application starts.
    return fileIconOnDemand(
        QCoreApplication::applicationDirPath() +
        QStringLiteral("/" RW_QT_PROGRAM_TO_ICONS "/hicolor/256x256/apps/raidwiz.png"));
#else
    return QIcon();
#endif
}

class QtSession final : public frontend::UiSession {
public:
    QtSession(const frontend::UiRequest& request, int& argc, char** argv) : call_(request.call) {
        // One application object a process: a program that has its own keeps it.
        if (QApplication::instance() == nullptr)
            app_ = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("raidwiz"));
        QApplication::setApplicationVersion(QStringLiteral(RW_VERSION));
        QGuiApplication::setDesktopFileName(QStringLiteral("raidwiz"));
        QApplication::setWindowIcon(applicationIcon());
        QApplication::setQuitOnLastWindowClosed(false);
        installQtTranslations(userInterfaceLanguage());
        if (!request.recordPath.empty()) {
            recorder_ = std::make_unique<Recorder>(request.recordPath);
            frontEnd_.setRecorder(recorder_.get());
            recorder_->startRun(commandComment(argc, argv));
        }
    }
    ~QtSession() override { frontEnd_.setRecorder(nullptr); }

    ui::FrontEnd& frontEnd() override { return frontEnd_; }

    void entryReturned(script::EntryPoint entry, int value) override {
        if (console_ != nullptr) {
            console_->entryReturned(entry, value);
            return;
        }
        std::cout << "result: " << value << std::endl;
    }

    bool failed() const override {
        if (recorder_ == nullptr || !recorder_->failed())
            return false;
        std::cerr << "raidwiz: the recorded script could not be written: " << recorder_->error()
                  << "\n";
        return true;
    }

    std::optional<int> runConsoleWindow(frontend::ConsoleCalls& console) override {
        ConsoleWindow window(console, frontEnd_, recorder_.get());
        console_ = &window;
        frontEnd_.setConsoleWidget(&window);
        window.show();
        const int status = QApplication::exec();
        frontEnd_.setConsoleWidget(nullptr);
        console_ = nullptr;
        return status;
    }

private:
    std::unique_ptr<QApplication> app_;
    QtFrontEnd frontEnd_;
    std::unique_ptr<Recorder> recorder_;
    std::function<void(script::EntryPoint, const std::string&)> call_;
    ConsoleWindow* console_ = nullptr;
};

bool displayReachable() {
    return hasEnv("QT_QPA_PLATFORM") || hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY");
}

} // namespace

frontend::UiOpening openQtSession(const frontend::UiRequest& request) {
    frontend::UiOpening opening;
    if (!displayReachable()) {
        opening.error = "no display to show the windows on (DISPLAY is not set); use --ui "
                        "terminal, or --script FILE";
        opening.exitStatus = 2;
        return opening;
    }
    static int fallbackArgc = 1;
    static char name[] = "raidwiz";
    static char* fallbackArgv[] = {name, nullptr};
    int& argc = request.argc != nullptr ? *request.argc : fallbackArgc;
    char** argv = request.argv != nullptr ? request.argv : fallbackArgv;
    opening.session = std::make_unique<QtSession>(request, argc, argv);
    return opening;
}

} // namespace rw::qt
