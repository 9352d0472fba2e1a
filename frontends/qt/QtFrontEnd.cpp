/*
 * Runs wizard sheets and message boxes in local event loops and measures fonts, text and list rows
 * for the pages. runSheet keeps each running dialog in open_, which ownerWidget searches to find
 * the window a message box belongs over. messageBox turns the style bits into buttons, icon and
 * default, waits for the answer, and passes it to the recorder, if there is one, as well as to the
 * caller. The measurements start from dpiY and the layout fonts; base units and list heights are
 * kept after the first measurement.
 */
#include "frontends/qt/QtFrontEnd.h"

#include "frontends/qt/Fonts.h"
#include "frontends/qt/PageView.h"
#include "frontends/qt/PlatformTexts.h"
#include "frontends/qt/Recorder.h"
#include "frontends/qt/SheetDialog.h"
#include "platform/ui/Page.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace rw::qt {

namespace {

// The style word is read as separate fields: the low four bits choose the buttons, the next four
// the icon, and the four above those the default button.
constexpr std::uint32_t kButtonMask = 0x0F;
constexpr std::uint32_t kIconMask = 0xF0;
constexpr std::uint32_t kDefaultMask = 0xF00;
constexpr std::uint32_t kOkCancel = 0x01;
constexpr std::uint32_t kAbortRetryIgnore = 0x02;
constexpr std::uint32_t kYesNoCancel = 0x03;
constexpr std::uint32_t kRetryCancel = 0x05;
constexpr std::uint32_t kIconWarning = 0x30;
constexpr int kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5;
constexpr int kDefaultDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr int kMessageWeight = 400;

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The font for measuring when the caller names none: textWidth with a null font and the list probe
// both use it, so their results fit together.
QFont dialogFont(const QtFrontEnd& fe) {
    return layoutFont("MS Shell Dlg", 8, fe.dpiY());
}

struct BoxButton {
    QMessageBox::StandardButton button;
    int id;
};

// The order of the entries matters: messageBox counts the default button along this list and takes
// the last entry as the answer when no button was clicked. An unknown value gives OK alone, so the
// list is never empty, which messageBox relies on.
std::vector<BoxButton> buttonsOf(std::uint32_t style) {
    switch (style & kButtonMask) {
    case kOkCancel:
        return {{QMessageBox::Ok, ui::IDOK}, {QMessageBox::Cancel, ui::IDCANCEL}};
    case kAbortRetryIgnore:
        return {{QMessageBox::Abort, kIdAbort},
                {QMessageBox::Retry, kIdRetry},
                {QMessageBox::Ignore, kIdIgnore}};
    case kYesNoCancel:
        return {{QMessageBox::Yes, ui::IDYES},
                {QMessageBox::No, ui::IDNO},
                {QMessageBox::Cancel, ui::IDCANCEL}};
    case ui::MB_YESNO:
        return {{QMessageBox::Yes, ui::IDYES}, {QMessageBox::No, ui::IDNO}};
    case kRetryCancel:
        return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, ui::IDCANCEL}};
    default:
        return {{QMessageBox::Ok, ui::IDOK}};
    }
}

// The icon field is compared as one value, not bit by bit, because the warning value 0x30 has more
// than one bit set.
QMessageBox::Icon iconOf(std::uint32_t style) {
    switch (style & kIconMask) {
    case ui::MB_ICONERROR:
        return QMessageBox::Critical;
    case ui::MB_ICONQUESTION:
        return QMessageBox::Question;
    case kIconWarning:
        return QMessageBox::Warning;
    case ui::MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The picture of the box's icon in the style, for its title bar too.
QIcon styleIconOf(const QStyle& style, QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case QMessageBox::Question:
        return style.standardIcon(QStyle::SP_MessageBoxQuestion);
    case QMessageBox::Warning:
        return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case QMessageBox::Information:
        return style.standardIcon(QStyle::SP_MessageBoxInformation);
    case QMessageBox::NoIcon:
        break;
    }
    return QIcon();
}

} // namespace

QtFrontEnd::QtFrontEnd() = default;

QtFrontEnd::~QtFrontEnd() = default;

// Finds the open window for an owner by comparing addresses. A page leads to the dialog whose
// sheet contains it. The result is null for a sheet or page that is not running, and messageBox
// then shows its box without a parent, blocking the whole application.
QWidget* QtFrontEnd::ownerWidget(const ui::Window* owner) const {
    if (owner == nullptr)
        return nullptr;
    switch (owner->role()) {
    case ui::WindowRole::Console:
        return console_;
    case ui::WindowRole::Sheet:
        for (SheetDialog* d : open_)
            if (&d->sheet() == owner)
                return d;
        return nullptr;
    case ui::WindowRole::Page:
        for (SheetDialog* d : open_)
            for (int i = 0; i < d->sheet().pageCount(); ++i)
                if (d->sheet().page(i) == owner)
                    return d;
        return nullptr;
    }
    return nullptr;
}

int QtFrontEnd::runSheet(ui::Sheet& sheet) {
    // A sheet that cannot be shown returns -1 before any dialog is made.
    if (!sheet.canShow())
        return -1;
    SheetDialog dialog(sheet, *this);
    // open_ holds the address of a local object, so the entry must go before this function
    // returns. A sheet started from within run() is added behind this one, which makes the last
    // entry the innermost.
    open_.push_back(&dialog);
    const int result = dialog.run();
    open_.erase(std::remove(open_.begin(), open_.end(), &dialog), open_.end());
    return result;
}

int QtFrontEnd::messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                           std::uint32_t style, const std::string& detail) {
    QWidget* parent = ownerWidget(owner);
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setWindowTitle(fromUtf8(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(fromUtf8(text));
    // The detail reads below the text, in the box itself rather than behind a button: it is a
    // sentence or two. It is plain text like the text (the driver's words may hold names from
    // the machine), which QMessageBox's format does not give the label it makes for it.
    if (!detail.empty()) {
        // The label is found by its text, so this must follow setInformativeText.
        const QString shownDetail = fromUtf8(detail);
        box.setInformativeText(shownDetail);
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == shownDetail)
                label->setTextFormat(Qt::PlainText);
    }
    // A message box has a title and a close box only (no minimise or maximise), and the
    // icon of its style, in the box and on its title bar.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The icon must be set first, since the error test and the title-bar icon below read it back
    // from the box. The error text is stored before exec(), so it can already be read while the
    // box is open.
    box.setIcon(iconOf(style));
    if (box.icon() == QMessageBox::Critical)
        lastError_ = box.text();
    box.setWindowIcon(styleIconOf(*box.style(), box.icon()));
    const PlatformTexts& texts = platformTexts();
    const std::vector<BoxButton> buttons = buttonsOf(style);
    // Pairs each button with the id to return, in the order of buttonsOf.
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const BoxButton& b : buttons) {
        // Abort, Retry and Ignore match none of the cases below and keep the text Qt gives them.
        QPushButton* button = box.addButton(b.button);
        if (b.id == ui::IDOK)
            button->setText(texts.ok);
        else if (b.id == ui::IDYES)
            button->setText(texts.yes);
        else if (b.id == ui::IDNO)
            button->setText(texts.no);
        else if (b.id == ui::IDCANCEL)
            button->setText(texts.cancel);
        answers.emplace_back(button, b.id);
    }
    // Moves the default field down to a zero-based index: 0x100 gives 1, the second button, which
    // is No in a yes/no box. An index past the end is cut to the last button, so 0x200 with two
    // buttons also gives 1.
    const std::size_t defaultIndex = (style & kDefaultMask) >> 8;
    box.setDefaultButton(
        static_cast<QPushButton*>(answers[std::min(defaultIndex, answers.size() - 1)].first));
    // The direction is set before the alignment, which is worked out from it.
    if ((style & ui::MB_RTLREADING) != 0)
        box.setLayoutDirection(Qt::RightToLeft);
    if ((style & ui::MB_RIGHT) != 0)
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAlignment(QStyle::visualAlignment(box.layoutDirection(), Qt::AlignRight) |
                                Qt::AlignVCenter);
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);

    // exec() runs an event loop in which another box can open. Each call therefore saves the box
    // that was current and puts it back afterwards, so box_ never keeps pointing at this local
    // one. The saved QPointer turns null if the outer box is destroyed meanwhile.
    QPointer<QMessageBox> outer = box_;
    box_ = &box;
    box.exec();
    box_ = outer;

    // A box closed without a button (the window's close box, Escape) gives the button the
    // platform gives: Cancel where there is one, else the box's only or safest answer.
    int id = buttons.back().id;
    // If no button matches, id keeps the last entry's answer, for example No in a yes/no box.
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button)
            id = answer;
    // Recorded before returning, so that the recorder has the answer before the caller goes on.
    if (recorder_ != nullptr)
        recorder_->answer(id);
    return id;
}

ui::Font QtFrontEnd::messageFont() const {
    const QFont f = QApplication::font("QMessageBox");
    // pixelSize() is -1 for a font set in points, so its size is converted: 9 points at 96 dpi are
    // 9 * 96 / 72 = 12 pixels. The height is returned negated, here -12, and is at least one
    // pixel, so it is never 0.
    int pixels = f.pixelSize();
    if (pixels <= 0)
        pixels = static_cast<int>(std::lround(f.pointSizeF() * dpiY() / kPointsPerInch));
    const QByteArray family = f.family().toUtf8();
    return ui::Font{std::string(family.constData(), static_cast<std::size_t>(family.size())),
                    -std::max(1, pixels), kMessageWeight};
}

// The result is always positive: without a screen, or with a resolution that rounds to 0 or less,
// it is kDefaultDpi.
int QtFrontEnd::dpiY() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return kDefaultDpi;
    const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    return dpi > 0 ? dpi : kDefaultDpi;
}

// The measured pair is kept per face and point size, so a repeated request does not build the font
// again.
void QtFrontEnd::dialogBaseUnits(const std::string& face, int points, int& cx, int& cy) const {
    const auto key = std::make_pair(face, points);
    const auto found = baseUnits_.find(key);
    if (found != baseUnits_.end()) {
        cx = found->second.first;
        cy = found->second.second;
        return;
    }
    averageCharSize(layoutFont(face, points, dpiY()), cx, cy);
    baseUnits_[key] = {cx, cy};
}

int QtFrontEnd::textWidth(const ui::Font* font, const std::string& text) const {
    const QFont f = font != nullptr ? qtFont(*font) : dialogFont(*this);
    return QFontMetrics(f).horizontalAdvance(fromUtf8(text));
}

int QtFrontEnd::listRowHeight() const {
    // Row and header are measured together, once. The probe list is never shown, and it owns the
    // item, which is deleted with it.
    if (!listMetrics_) {
        // Measured on a list like the pages' own, in the dialog font.
        QTreeWidget probe;
        probe.setFont(dialogFont(*this));
        probe.setColumnCount(2);
        probe.setRootIsDecorated(false);
        probe.setUniformRowHeights(true);
        auto* item =
            new QTreeWidgetItem(&probe, QStringList{QStringLiteral("Ag"), QStringLiteral("Ag")});
        // The delegate is asked directly for the row height, so the option must carry the probe's
        // style and font as a real list's would.
        QStyleOptionViewItem option;
        option.initFrom(&probe);
        option.font = probe.font();
        option.fontMetrics = QFontMetrics(probe.font());
        const QModelIndex index = probe.indexFromItem(item);
        const int row = probe.itemDelegate()->sizeHint(option, index).height();
        const int header = probe.header()->sizeHint().height();
        // Both heights are kept at 1 or more, so a caller may divide by them.
        listMetrics_ = std::make_pair(std::max(1, row), std::max(1, header));
    }
    return listMetrics_->first;
}

int QtFrontEnd::listHeaderHeight() const {
    // Called only to fill listMetrics_; without it the optional could still be empty when it is
    // read below.
    listRowHeight();
    return listMetrics_->second;
}

} // namespace rw::qt
