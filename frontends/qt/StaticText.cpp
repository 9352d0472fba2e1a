/*
 * Paints a block of word-wrapped text that takes neither focus nor mouse input. The setters store
 * the text, alignment and mnemonic mode and request a repaint, and paintEvent turns them into
 * style flags through drawFlags. Right-to-left text is broken into lines beforehand by
 * wrapRightToLeft.
 */
#include "frontends/qt/StaticText.h"

#include "frontends/qt/TextLines.h"

#include <QPainter>
#include <QStyle>

namespace rw::qt {

StaticText::StaticText(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StaticText::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
}

void StaticText::setHorizontalAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void StaticText::setMnemonics(bool on) {
    mnemonics_ = on;
    update();
}

// The alignment is resolved against the layout direction, so AlignLeft becomes AlignRight in a
// right-to-left layout. The text always starts at the top.
int StaticText::drawFlags() const {
    const Qt::Alignment visual =
        QStyle::visualAlignment(layoutDirection(), alignment_ | Qt::AlignTop);
    int flags = static_cast<int>(visual) | Qt::TextWordWrap | Qt::TextExpandTabs;
    if (mnemonics_)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

void StaticText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setLayoutDirection(layoutDirection());
    if (layoutDirection() == Qt::RightToLeft) {
        // Broken into lines here, so that no line keeps the space it was broken at.
        const QString lines = wrapRightToLeft(text_, font(), width(), mnemonics_);
        // The lines are already broken to this width, so the wrap flag is removed to keep the
        // style from wrapping them again.
        style()->drawItemText(&painter, rect(), drawFlags() & ~Qt::TextWordWrap, palette(),
                              isEnabled(), lines, QPalette::WindowText);
        return;
    }
    style()->drawItemText(&painter, rect(), drawFlags(), palette(), isEnabled(), text_,
                          QPalette::WindowText);
}

} // namespace rw::qt
