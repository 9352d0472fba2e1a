/*
 * Paints an etched group box whose top line is interrupted for the title. The title and frame
 * rectangles are computed afresh from the title, font and size on each call, so a new title needs
 * only a repaint. Painting takes both rectangles, draws the lines around the title's gap and then
 * lets the style draw the text.
 */
#include "frontends/qt/GroupFrame.h"

#include "frontends/qt/ControlViews.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace rw::qt {

namespace {

constexpr int kTitleIndent = 8; // from the frame's corner to the gap before the title
constexpr int kTitleGap = 3;    // free space on either side of the title

} // namespace

GroupFrame::GroupFrame(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Clicks go to what lies beneath the frame. The attribute covers children too, so a control
    // parented to this widget would get no mouse events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GroupFrame::setTitle(const QString& title) {
    if (title == title_)
        return;
    title_ = title;
    update();
}

QRect GroupFrame::titleRect() const {
    const QString shown = withoutMnemonics(title_);
    if (shown.isEmpty())
        return QRect();
    const QFontMetrics m = fontMetrics();
    // The width is measured without the '&' marks, which are not drawn. A frame 100 wide leaves
    // the title at most 84 pixels, starting at column 11.
    const int w = std::min(m.horizontalAdvance(shown), std::max(0, width() - 2 * kTitleIndent));
    return QStyle::visualRect(layoutDirection(), rect(),
                              QRect(kTitleIndent + kTitleGap, 0, w, m.height()));
}

QRect GroupFrame::frameRect() const {
    const int top = title_.isEmpty() ? 0 : fontMetrics().height() / 2;
    return QRect(0, top, width(), std::max(0, height() - top));
}

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Leaves room for the light copy one pixel further right and down: at width 100 the dark right
    // edge is column 97, the light one 98.
    const QRect frame = frameRect().adjusted(0, 0, -2, -2);
    const QRect title = titleRect();
    // Etched: a dark line with a light one beside it; the top line leaves the title free.
    const auto drawFrame = [&](const QRect& r, const QColor& colour) {
        painter.setPen(colour);
        if (title.isNull()) {
            painter.drawLine(r.topLeft(), r.topRight());
        } else {
            // With the title starting at column 11, the dark line stops at 7 and leaves columns 8
            // to 10 free.
            painter.drawLine(r.left(), r.top(), title.left() - kTitleGap - 1, r.top());
            painter.drawLine(title.right() + kTitleGap + 1, r.top(), r.right(), r.top());
        }
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomRight());
    };
    // Light goes first, so that the dark lines stay unbroken where the two cross.
    drawFrame(frame.translated(1, 1), palette().color(QPalette::Light));
    drawFrame(frame, palette().color(QPalette::Mid));
    if (!title.isNull()) {
        const int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(),
                                                                   Qt::AlignLeft | Qt::AlignTop)) |
                          Qt::TextShowMnemonic | Qt::TextSingleLine;
        style()->drawItemText(&painter, title, flags, palette(), isEnabled(), title_,
                              QPalette::WindowText);
    }
}

} // namespace rw::qt
