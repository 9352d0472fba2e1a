/*
 * Shows a wizard sheet as a modeless dialog and drives it until the sheet closes. The sheet holds
 * the state: a button click or a control's report goes through act, which calls the sheet and then
 * settle, and settle copies the active page, title and button states from the sheet back into the
 * widgets. The sheet's observer calls change the same widgets on their own. After construction,
 * run starts the sheet and spins a local event loop, which sheetClosed ends.
 */
#include "frontends/qt/SheetDialog.h"

#include "frontends/qt/Accessibility.h"
#include "frontends/qt/Fonts.h"
#include "frontends/qt/PageArea.h"
#include "frontends/qt/PageView.h"
#include "frontends/qt/PlatformTexts.h"
#include "frontends/qt/QtFrontEnd.h"
#include "frontends/qt/Recorder.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"

#include <QBoxLayout>
#include <QEventLoop>
#include <QFrame>
#include <QPushButton>

namespace rw::qt {

namespace {

// The frame's measures in dialog units of its font, as the platform's wizard frame has them.
constexpr int kButtonWidthDu = 50;
constexpr int kButtonHeightDu = 14;
constexpr int kMarginDu = 7;
constexpr int kCancelGapDu = 7;

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::vector<std::string> itemTexts(const ui::ComboBox& combo) {
    std::vector<std::string> texts;
    for (const auto& item : combo.items())
        texts.push_back(item.text);
    return texts;
}

} // namespace

SheetDialog::SheetDialog(ui::Sheet& sheet, QtFrontEnd& frontEnd)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      sheet_(sheet), frontEnd_(frontEnd), previous_(sheet.observer()) {
    setObjectName(QStringLiteral("sheet"));
    installAccessibleInterfaces();
    setModal(false);
    setSizeGripEnabled(false);
    const QFont frameFont = layoutFont("MS Shell Dlg", 8, ui::frontEnd().dpiY());
    setFont(frameFont);
    int cx = 0, cy = 0;
    ui::frontEnd().dialogBaseUnits("MS Shell Dlg", 8, cx, cy);
    // Horizontal units are quarters of cx and vertical ones eighths of cy, rounded to the nearest
    // pixel by adding half the divisor. With cx 6 and cy 13 a button is at least (50 * 6 + 2) / 4
    // = 75 by (14 * 13 + 4) / 8 = 23 pixels.
    const auto du = [cx](int x) { return (x * cx + 2) / 4; };
    const auto duY = [cy](int y) { return (y * cy + 4) / 8; };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Holds the dialog at its layout's size hint, so that the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    area_ = new PageArea(sheet_, frameFont, this);
    // views_ gets one entry per sheet page, in page order, so that pageView can use a sheet index
    // directly.
    for (int i = 0; i < sheet_.pageCount(); ++i) {
        auto* view = new PageView(*sheet_.page(i), *this, area_);
        views_.push_back(view);
        area_->addPage(view);
    }
    column->addWidget(area_);

    line_ = new QFrame(this);
    line_->setFrameShape(QFrame::HLine);
    line_->setFrameShadow(QFrame::Sunken);
    column->addWidget(line_);

    const PlatformTexts& texts = platformTexts();
    back_ = new QPushButton(texts.back, this);
    next_ = new QPushButton(texts.next, this);
    finish_ = new QPushButton(texts.finish, this);
    cancel_ = new QPushButton(texts.cancel, this);
    back_->setObjectName(QStringLiteral("back"));
    next_->setObjectName(QStringLiteral("next"));
    finish_->setObjectName(QStringLiteral("finish"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(du(kMarginDu), duY(kMarginDu), du(kMarginDu), duY(kMarginDu));
    row->setSpacing(0);
    row->addStretch(1);
    for (QPushButton* b : {back_, next_, finish_, cancel_}) {
        b->setMinimumSize(du(kButtonWidthDu), duY(kButtonHeightDu));
        b->setAutoDefault(true);
        b->setAccessibleName(spokenButtonName(b->text()));
    }
    row->addWidget(back_);
    row->addWidget(next_);
    // A box layout gives hidden widgets no room, so Finish moves into Next's place when
    // applyButtons hides Next.
    row->addWidget(finish_);
    row->addSpacing(du(kCancelGapDu));
    row->addWidget(cancel_);
    column->addLayout(row);

    connect(back_, &QPushButton::clicked, this,
            [this] { act("back", [this] { return sheet_.pressBack(); }); });
    connect(next_, &QPushButton::clicked, this,
            [this] { act("next", [this] { return sheet_.pressNext(); }); });
    connect(finish_, &QPushButton::clicked, this,
            [this] { act("finish", [this] { return sheet_.pressFinish(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    // Registered only once the area and the buttons exist, since the observer calls use them. The
    // former observer was saved in previous_ by the initialiser list.
    sheet_.setObserver(this);
    setWindowTitle(fromUtf8(sheet_.caption()));
    applyDirection();
    applyButtons();
}

SheetDialog::~SheetDialog() {
    // An observer that has replaced this one in the meantime is left in place.
    if (sheet_.observer() == this)
        sheet_.setObserver(previous_);
}

PageView* SheetDialog::pageView(int index) const {
    if (index < 0 || index >= static_cast<int>(views_.size()))
        return nullptr;
    return views_[static_cast<std::size_t>(index)];
}

PageView* SheetDialog::activePageView() const {
    return pageView(sheet_.activeIndex());
}

int SheetDialog::run() {
    sheet_.start();
    // A sheet that is already closed after start gets no window and no loop, just its result.
    if (!sheet_.isOpen())
        return sheet_.closeResult();
    settle();
    show();
    raise();
    activateWindow();
    // The settle before show sets no focus, because the window is not visible yet. Forgetting the
    // page here makes the next settle place it.
    focusedPage_ = -1;
    settle();
    QEventLoop loop;
    loop_ = &loop;
    // Calling quit on a loop that is not running has no effect, so exec must not be entered for a
    // sheet that has already closed: sheetClosed would not come again to end it.
    if (sheet_.isOpen())
        loop.exec();
    loop_ = nullptr;
    // The loop also ends when the application quits: the wizard is cancelled then.
    if (sheet_.isOpen())
        sheet_.pressCancel();
    hide();
    return sheet_.closeResult();
}

void SheetDialog::act(const std::string& line, const std::function<bool()>& action) {
    Recorder* recorder = frontEnd_.recorder();
    if (recorder != nullptr)
        recorder->beginAction(line);
    const bool done = action();
    if (recorder != nullptr)
        recorder->endAction(done);
    // When the action returns false, the widget may already show the user's input although the
    // sheet did not take it, so the active page's views are synced again.
    if (!done)
        if (PageView* view = activePageView())
            for (const auto& v : view->views())
                v->sync(view->pageFont());
    settle();
}

// Can be called at any time: it reads the whole state from the sheet, and does nothing once the
// sheet is closed.
void SheetDialog::settle() {
    if (!sheet_.isOpen())
        return;
    const int index = sheet_.activeIndex();
    if (area_->shownIndex() != index)
        area_->showPage(index);
    const ui::Page* page = sheet_.activePage();
    if (page != nullptr)
        setWindowTitle(fromUtf8(page->title().empty() ? sheet_.caption() : page->title()));
    applyButtons();
    // Focus moves only when the page has changed, so an action within a page leaves it where the
    // user put it.
    if (isVisible() && focusedPage_ != index) {
        focusedPage_ = index;
        PageView* view = activePageView();
        if (view == nullptr || !view->focusFirst()) {
            QPushButton* fallback = sheet_.finishShown() ? finish_ : next_;
            // Cancel is the last resort, for instance when the page has nothing to focus and Next
            // is disabled.
            if (!fallback->isEnabled() || !fallback->isVisible())
                fallback = cancel_;
            fallback->setFocus(Qt::TabFocusReason);
        }
    }
}

void SheetDialog::applyButtons() {
    back_->setEnabled(sheet_.backEnabled());
    next_->setVisible(sheet_.nextShown());
    next_->setEnabled(sheet_.nextEnabled());
    finish_->setVisible(sheet_.finishShown());
    // Finish has no enabled state of its own: it can be pressed whenever it is shown.
    finish_->setEnabled(sheet_.finishShown());
    // Enter presses Next, or Finish in its place.
    if (sheet_.finishShown())
        finish_->setDefault(true);
    else
        next_->setDefault(true);
}

void SheetDialog::applyDirection() {
    setLayoutDirection((sheet_.exStyle() & ui::WS_EX_LAYOUTRTL) != 0 ? Qt::RightToLeft
                                                                     : Qt::LeftToRight);
}

void SheetDialog::userClicked(int controlId) {
    act(Recorder::clickLine(controlId), [this, controlId] { return sheet_.userClick(controlId); });
}

void SheetDialog::userSelected(int controlId, int index) {
    // The item texts are copied before the action runs, because the page's handlers may change the
    // combo box. Without an active page the list stays empty.
    std::vector<std::string> items;
    if (ui::Page* page = sheet_.activePage())
        items = itemTexts(page->combo(controlId));
    act(Recorder::selectLine(controlId, index, items),
        [this, controlId, index] { return sheet_.userSelect(controlId, index); });
}

void SheetDialog::userTyped(int controlId, const std::string& text) {
    act(Recorder::typeLine(controlId, text),
        [this, controlId, text] { return sheet_.userType(controlId, text); });
}

// QDialog::reject is not called: the window hides only when the sheet reports its closing through
// sheetClosed, so it stays open if the sheet does. The Cancel button comes through here too.
void SheetDialog::reject() {
    if (!sheet_.isOpen())
        return;
    act("cancel", [this] {
        sheet_.pressCancel();
        return true;
    });
}

void SheetDialog::pageActivated(ui::Sheet&, int index) {
    area_->showPage(index);
    if (const ui::Page* page = sheet_.page(index))
        setWindowTitle(fromUtf8(page->title().empty() ? sheet_.caption() : page->title()));
}

void SheetDialog::buttonsApplied(ui::Sheet&, std::uint32_t) {
    applyButtons();
}

void SheetDialog::sheetExStyleChanged(ui::Sheet&) {
    applyDirection();
}

// loop_ is null outside the loop in run, for example when the sheet closes during start; then
// hiding is enough.
void SheetDialog::sheetClosed(ui::Sheet&, int) {
    hide();
    if (loop_ != nullptr)
        loop_->quit();
}

} // namespace rw::qt
