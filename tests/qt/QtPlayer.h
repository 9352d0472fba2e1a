// Plays the user on the Qt front end's real windows: script lines of the scripted front end's
// language (next, back, finish, cancel, type, select, click, answer, call) carried out by
// pressing the sheet's buttons, typing keys into edits, choosing items and clicking controls,
// plus `shot NAME` (saves the open wizard window or message box as NAME.png) and C++ steps that
// look at the windows. A timer does the work while the wizard's own event loop runs, so the
// entry point is called as the console calls it. Message boxes take the queued answer, else an
// `answer` line that comes next, else their default button.
#pragma once

#include "frontends/qt/QtFrontEnd.h"

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rw::test::qt {

struct SeenBox {
    QString caption;
    QString text;
    QString informativeText, detailedText;
    // The format of the label that shows the informative text (AutoText without one).
    Qt::TextFormat informativeFormat = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString answer; // "ok", "yes", "no", ...
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool ownedBySheet = false; // shown over a wizard window
    QWidget* owner = nullptr;  // the window it is shown over, or null
    Qt::WindowModality modality = Qt::NonModal;
    Qt::WindowFlags flags;
    QImage windowIcon; // the title bar's icon, 32 x 32; null without one
    QImage styleIcon;  // the style's picture of the box's icon, 32 x 32
};

class QtPlayer {
public:
    explicit QtPlayer(rw::qt::QtFrontEnd& frontEnd);
    ~QtPlayer();
    QtPlayer(const QtPlayer&) = delete;
    QtPlayer& operator=(const QtPlayer&) = delete;

    // Adds the lines of `script` (blank lines and # comments skipped).
    QtPlayer& play(const std::string& script);
    // Adds a step that runs with the wizard window open and idle.
    QtPlayer& then(std::function<void()> step);
    // Where `shot` saves its pictures.
    void setShotFolder(const std::string& folder) { shotFolder_ = folder; }
    // What `call` runs (the console's nested call).
    void setCall(std::function<void(const std::string& command, const std::string& name)> call) {
        call_ = std::move(call);
    }

    // Starts playing; the entry point is called after this.
    void start();
    void stop();

    // Problems met (an unknown control, a button that could not be pressed, a stall).
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<SeenBox>& boxes() const { return boxes_; }
    const std::vector<std::string>& shots() const { return shots_; }
    // Steps left when the wizard closed.
    std::size_t stepsLeft() const { return steps_.size(); }
    // Whether the script ran out with the wizard open (and Cancel was pressed).
    bool ranOut() const { return ranOut_; }

private:
    struct Step {
        std::string line;
        std::function<void()> code;
    };
    void tick();
    void tickBox();
    void answerBox(QMessageBox& box);
    void perform(const Step& step);
    void performLine(const std::string& line);
    void fail(const std::string& what);
    void shoot(QWidget& window, const std::string& name);

    rw::qt::QtFrontEnd& frontEnd_;
    QTimer timer_;
    QTimer boxTimer_;
    std::deque<Step> steps_;
    std::deque<std::string> answers_;
    std::vector<std::string> errors_;
    std::vector<SeenBox> boxes_;
    std::vector<std::string> shots_;
    std::string shotFolder_ = ".";
    std::function<void(const std::string&, const std::string&)> call_;
    bool acting_ = false;
    bool answering_ = false;
    bool ranOut_ = false;
};

} // namespace rw::test::qt
