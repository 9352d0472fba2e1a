/*
 * Draws a radio button or check box from the style's own primitives, with the text laid out
 * separately so that it can wrap or sit at the top. The indicator's rectangle comes first and the
 * text takes what is left of the width; both are worked out left to right and mirrored at the end.
 * Measuring, painting and the focus frame share the same text flags, so they agree on where the
 * lines break. Arrow keys go to the owner's handler when one is set.
 */
#include "frontends/qt/ChoiceButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace rw::qt {

ChoiceButton::ChoiceButton(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    // Being checkable lets the button hold a state at all; without auto-exclusion Qt leaves the
    // sibling buttons alone when one is checked.
    setCheckable(true);
    setAutoExclusive(false);
}

void ChoiceButton::setMultiLine(bool on) {
    multiLine_ = on;
    update();
}

void ChoiceButton::setTop(bool on) {
    top_ = on;
    update();
}

QRect ChoiceButton::indicatorRect() const {
    const bool radio = kind_ == Kind::Radio;
    const int w = style()->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, this);
    const int h = style()->pixelMetric(
        radio ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, this);
    const int line = fontMetrics().height();
    // With top_ the indicator is centred on the first text line: a line of 16 and an indicator of
    // 13 give y = 1. An indicator taller than the line stays at 0.
    const int y = top_ ? std::max(0, (line - h) / 2) : (height() - h) / 2;
    const QRect logical(0, y, w, h);
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

QRect ChoiceButton::textRect() const {
    const bool radio = kind_ == Kind::Radio;
    const int spacing = style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                                   : QStyle::PM_CheckBoxLabelSpacing,
                                             nullptr, this);
    // A pixel or two at the far end, where a glyph's ink may reach past its advance.
    constexpr int kTrailingRoom = 2;
    // An indicator 13 wide with a spacing of 6 puts the text at 19; a control 100 wide then leaves
    // it 100 - 19 - 2 = 79.
    const int left = indicatorRect().width() + spacing;
    const QRect logical(left, 0, std::max(0, width() - left - kTrailingRoom), height());
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

int ChoiceButton::textFlags() const {
    const Qt::Alignment vertical = top_ ? Qt::AlignTop : Qt::AlignVCenter;
    int flags =
        static_cast<int>(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | vertical)) |
        Qt::TextShowMnemonic;
    if (multiLine_)
        flags |= Qt::TextWordWrap;
    return flags;
}

QSize ChoiceButton::sizeHint() const {
    // Multi-line text is measured as wrapped within 400 pixels, whatever the control's present
    // width.
    const QRect text =
        fontMetrics().boundingRect(QRect(0, 0, 400, 1000), textFlags(), this->text());
    return QSize(indicatorRect().width() + 4 + text.width(), std::max(text.height(), 16));
}

void ChoiceButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = indicatorRect();
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(kind_ == Kind::Radio ? QStyle::PE_IndicatorRadioButton
                                                : QStyle::PE_IndicatorCheckBox,
                           &option, &painter, this);
    const QRect area = textRect();
    style()->drawItemText(&painter, area, textFlags(), palette(), isEnabled(), text(),
                          QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect =
            fontMetrics().boundingRect(area, textFlags(), text()).adjusted(-1, 0, 1, 1) & rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ChoiceButton::keyPressEvent(QKeyEvent* event) {
    // Handled keys return before the base class, which would move the focus among the buttons
    // itself. Left and Right swap in a right-to-left layout, so -1 still means the previous
    // choice.
    if (onArrow_ && event->modifiers() == Qt::NoModifier) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        switch (event->key()) {
        case Qt::Key_Up:
            onArrow_(-1);
            return;
        case Qt::Key_Down:
            onArrow_(+1);
            return;
        case Qt::Key_Left:
            onArrow_(rtl ? +1 : -1);
            return;
        case Qt::Key_Right:
            onArrow_(rtl ? -1 : +1);
            return;
        default:
            break;
        }
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace rw::qt
