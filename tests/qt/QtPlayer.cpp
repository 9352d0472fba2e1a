/*
 * Drives the real Qt windows through a queue of steps, as a user would with mouse and keyboard,
 * and records what happened. After `start`, one timer takes a step at a time and performs it on
 * the active sheet, while a second timer answers and records message boxes, which may open while a
 * step is still running. Both draw on the same queue, so a step can be used up by either. Problems
 * are collected as texts and the script goes on; when the steps run out, the sheet is cancelled.
 */
#include "qt/QtPlayer.h"

#include "frontends/qt/PageView.h"
#include "frontends/qt/SheetDialog.h"
#include "frontends/script/ScriptAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <sstream>

namespace rw::test::qt {

namespace {

// Milliseconds between two looks at the windows; a tick performs at most one step.
constexpr int kTickMs = 5;

// For " a b " the first and last non-blank positions are 1 and 3, giving 3 characters, "a b". Text
// of blanks alone returns early, since `substr` throws when it starts at `npos`.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Goes by the button's standard role and not by its label, so the result does not depend on the
// language of the text.
QString answerOfButton(QMessageBox& box, QAbstractButton* button) {
    switch (box.standardButton(button)) {
    case QMessageBox::Yes:
        return QStringLiteral("yes");
    case QMessageBox::No:
        return QStringLiteral("no");
    case QMessageBox::Cancel:
        return QStringLiteral("cancel");
    case QMessageBox::Ok:
        return QStringLiteral("ok");
    default:
        return QStringLiteral("other");
    }
}

} // namespace

QtPlayer::QtPlayer(rw::qt::QtFrontEnd& frontEnd) : frontEnd_(frontEnd) {
    // Two timers: a timer does not fire again while its own slot runs, and an action's slot
    // waits in the message box that the action brought up.
    timer_.setInterval(kTickMs);
    // The lambda holds `this`, so the player must stay at its address while the timers run.
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { tick(); });
    boxTimer_.setInterval(kTickMs);
    QObject::connect(&boxTimer_, &QTimer::timeout, &boxTimer_, [this] { tickBox(); });
}

QtPlayer::~QtPlayer() {
    timer_.stop();
    boxTimer_.stop();
}

// Lines are just queued here, without blank ones and those starting with '#'. A line that cannot
// be parsed is therefore reported when its turn comes, not now.
QtPlayer& QtPlayer::play(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#')
            continue;
        steps_.push_back(Step{t, nullptr});
    }
    return *this;
}

// Queues code between script lines. Its line is empty, and `perform` looks at the code first.
QtPlayer& QtPlayer::then(std::function<void()> step) {
    steps_.push_back(Step{std::string(), std::move(step)});
    return *this;
}

void QtPlayer::start() {
    timer_.start();
    boxTimer_.start();
}

void QtPlayer::stop() {
    timer_.stop();
    boxTimer_.stop();
}

void QtPlayer::fail(const std::string& what) {
    errors_.push_back(what);
}

void QtPlayer::shoot(QWidget& window, const std::string& name) {
    // Lets pending layout and paint events finish before the picture is taken. This can also run
    // the other timer's slot, which is one reason for the `acting_` and `answering_` flags.
    QApplication::processEvents();
    const std::string path = shotFolder_ + "/" + name + ".png";
    if (!window.grab().save(QString::fromStdString(path)))
        fail("cannot save " + path);
    else
        shots_.push_back(path);
}

void QtPlayer::tickBox() {
    if (answering_)
        return;
    QMessageBox* box = frontEnd_.openMessageBox();
    if (box == nullptr || !box->isVisible())
        return;
    answering_ = true;
    answerBox(*box);
    answering_ = false;
}

// Leaves the queue alone while a box is visible or a step is still running, for instance one
// waiting in a box it opened. The next steps then belong to `answerBox`.
void QtPlayer::tick() {
    QMessageBox* box = frontEnd_.openMessageBox();
    if (acting_ || (box != nullptr && box->isVisible()))
        return;
    rw::qt::SheetDialog* sheet = frontEnd_.activeSheet();
    if (sheet == nullptr || !sheet->isVisible())
        return;
    if (steps_.empty()) {
        if (!ranOut_) {
            // Set before the click, which may open a confirmation and run further ticks. If the
            // sheet stays open after that, Cancel is not pressed again.
            ranOut_ = true;
            QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        }
        return;
    }
    const Step step = steps_.front();
    // Removed before it is performed: if the step opens a box, `answerBox` must find the following
    // step at the front of the queue.
    steps_.pop_front();
    acting_ = true;
    perform(step);
    acting_ = false;
}

void QtPlayer::answerBox(QMessageBox& box) {
    if (!steps_.empty() && steps_.front().line.rfind("shot ", 0) == 0) {
        const std::string name = trimmed(steps_.front().line.substr(5));
        steps_.pop_front();
        shoot(box, name);
        // The box stays open and unanswered; a later tick takes the next step or answers it.
        return;
    }
    // Takes the answer written after the step that opened the box, as in `next` followed by
    // `answer yes`. `tick` cannot fetch it while the box is visible. Answers queued earlier are
    // used up first.
    if (answers_.empty() && !steps_.empty() && steps_.front().line.rfind("answer ", 0) == 0) {
        answers_.push_back(trimmed(steps_.front().line.substr(7)));
        steps_.pop_front();
    }
    QAbstractButton* button = box.defaultButton();
    if (!answers_.empty()) {
        const std::string a = answers_.front();
        answers_.pop_front();
        const QMessageBox::StandardButton wanted = a == "yes"  ? QMessageBox::Yes
                                                   : a == "no" ? QMessageBox::No
                                                               : QMessageBox::Ok;
        // If the box lacks the wanted button, the error is noted and the default button is
        // pressed, so the box still closes.
        if (QAbstractButton* b = box.button(wanted))
            button = b;
        else
            fail("answer " + a + " is not a button of the box \"" + box.text().toStdString() +
                 "\"");
    }
    // Everything is copied before the click, because the box may be gone once it is answered.
    SeenBox seen;
    seen.caption = box.windowTitle();
    seen.text = box.text();
    seen.informativeText = box.informativeText();
    seen.detailedText = box.detailedText();
    // QMessageBox has no accessor for the format of its informative text, so it is read from the
    // label that shows the same text.
    for (const QLabel* label : box.findChildren<QLabel*>())
        if (!seen.informativeText.isEmpty() && label->text() == seen.informativeText)
            seen.informativeFormat = label->textFormat();
    seen.icon = box.icon();
    for (QAbstractButton* b : box.buttons())
        seen.buttons << answerOfButton(box, b);
    seen.answer = button != nullptr ? answerOfButton(box, button) : QString();
    seen.direction = box.layoutDirection();
    seen.ownedBySheet = dynamic_cast<rw::qt::SheetDialog*>(box.parentWidget()) != nullptr;
    seen.owner = box.parentWidget();
    seen.modality = box.windowModality();
    seen.flags = box.windowFlags();
    if (!box.windowIcon().isNull())
        seen.windowIcon = box.windowIcon().pixmap(32, 32).toImage();
    // The style's own picture for this kind of box, rendered at the same 32 by 32 as the window
    // icon so that a test can compare the images.
    const QStyle::StandardPixmap picture =
        box.icon() == QMessageBox::Critical   ? QStyle::SP_MessageBoxCritical
        : box.icon() == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
        : box.icon() == QMessageBox::Warning  ? QStyle::SP_MessageBoxWarning
                                              : QStyle::SP_MessageBoxInformation;
    seen.styleIcon = box.style()->standardIcon(picture).pixmap(32, 32).toImage();
    boxes_.push_back(seen);
    // Without a button to press the box is rejected; otherwise the code waiting in it would never
    // go on.
    if (button != nullptr)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        box.reject();
}

void QtPlayer::perform(const Step& step) {
    if (step.code) {
        step.code();
        return;
    }
    performLine(step.line);
}

void QtPlayer::performLine(const std::string& line) {
    rw::qt::SheetDialog* sheet = frontEnd_.activeSheet();
    // Screenshots are the player's own command and are handled before the script parser sees the
    // line.
    if (line.rfind("shot ", 0) == 0) {
        shoot(*sheet, trimmed(line.substr(5)));
        return;
    }
    script::Action action;
    std::string problem;
    if (!script::parseAction(line, action, problem)) {
        fail(line + ": " + problem);
        return;
    }
    const auto press = [&](QPushButton* button) {
        if (!button->isVisible() || !button->isEnabled()) {
            fail(line + ": the button is not there to press");
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    };
    rw::qt::PageView* page = sheet->activePageView();
    // Null if there is no page or no such control. `qobject_cast` passes null through, so a single
    // check below covers both a missing control and one of the wrong type.
    QWidget* control = page != nullptr ? page->controlWidget(action.controlId) : nullptr;
    switch (action.kind) {
    case script::ActionKind::Next:
        press(sheet->nextButton());
        return;
    case script::ActionKind::Back:
        press(sheet->backButton());
        return;
    case script::ActionKind::Finish:
        press(sheet->finishButton());
        return;
    case script::ActionKind::Cancel:
        press(sheet->cancelButton());
        return;
    case script::ActionKind::Answer:
        // Reached when no box is open yet: the answer waits for the next one.
        answers_.push_back(script::answerName(action.answer));
        return;
    case script::ActionKind::Dump:
    case script::ActionKind::Sleep:
        return;
    case script::ActionKind::Call:
        if (call_)
            call_(script::commandName(action.entry), action.text);
        else
            fail(line + ": no console to call");
        return;
    case script::ActionKind::Type: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        if (edit == nullptr) {
            fail(line + ": no edit " + std::to_string(action.controlId));
            return;
        }
        edit->setFocus(Qt::MouseFocusReason);
        // Selects the old text so that typing replaces it. For an empty text there are no keys to
        // send, so Backspace deletes the selection instead.
        edit->selectAll();
        const QString text = QString::fromStdString(action.text);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
        return;
    }
    case script::ActionKind::SelectIndex:
    case script::ActionKind::SelectText: {
        auto* combo = qobject_cast<QComboBox*>(control);
        if (combo == nullptr) {
            fail(line + ": no drop-down list " + std::to_string(action.controlId));
            return;
        }
        int index = action.index;
        if (action.kind == script::ActionKind::SelectText) {
            // Picks the first item that starts with the given text; with no match the index stays
            // -1 and is refused below.
            index = -1;
            for (int i = 0; i < combo->count() && index < 0; ++i)
                if (combo->itemText(i).startsWith(QString::fromStdString(action.text)))
                    index = i;
        }
        if (!combo->isEnabled() || index < 0 || index >= combo->count()) {
            fail(line + ": no such item to choose");
            return;
        }
        // As a choice from the list that drops down: the current item, then `activated`.
        combo->setCurrentIndex(index);
        // Qt sends this signal just for a choice made by the user, not for `setCurrentIndex`, so
        // it has to be emitted by hand.
        Q_EMIT combo->activated(index);
        return;
    }
    case script::ActionKind::Click:
        if (control == nullptr) {
            fail(line + ": no control " + std::to_string(action.controlId));
            return;
        }
        QTest::mouseClick(control, Qt::LeftButton);
        return;
    }
}

} // namespace rw::test::qt
