#include "frontends/qt/ElidingComboBox.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace rw::qt {

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    view()->setTextElideMode(Qt::ElideMiddle);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { updateToolTip(); });
}

QRect ElidingComboBox::textRect() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

QString ElidingComboBox::shownText() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle,
                                    std::max(0, textRect().width()));
}

void ElidingComboBox::updateToolTip() {
    // The tooltip carries the whole line only when the box cannot show it.
    setToolTip(shownText() != currentText() ? currentText() : QString());
}

void ElidingComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    updateToolTip();
}

void ElidingComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    // The line reads in the box's direction (right to left in a mirrored page), as the same
    // line does in an edit; a painter's own direction is not the widget's.
    painter.setLayoutDirection(layoutDirection());
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    if (toolTip().isEmpty() != (option.currentText == currentText()))
        updateToolTip();
}

void ElidingComboBox::showPopup() {
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    const QScreen* screen = this->screen();
    // If the view still belongs to this widget's own window, setGeometry would move and resize
    // that whole window.
    if (popup == nullptr || popup == window() || screen == nullptr)
        return;
    // Within the screen: no wider than it, moved in from an edge it would pass.
    const QRect room = screen->availableGeometry();
    QRect r = popup->geometry();
    // Size comes before position, and left and top are tested after right and bottom. In a room of
    // columns 0 to 1919, a popup 300 wide at 1800 moves to 1620.
    r.setWidth(std::min(r.width(), room.width()));
    r.setHeight(std::min(r.height(), room.height()));
    if (r.right() > room.right())
        r.moveRight(room.right());
    if (r.left() < room.left())
        r.moveLeft(room.left());
    if (r.bottom() > room.bottom())
        r.moveBottom(room.bottom());
    if (r.top() < room.top())
        r.moveTop(room.top());
    if (r != popup->geometry())
        popup->setGeometry(r);
}

} // namespace rw::qt
