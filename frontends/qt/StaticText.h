// A static text control as the platform draws it: the text wrapped at word boundaries inside
// the control's rectangle, from its top, tabs expanded, '&' marking a mnemonic unless the
// control says otherwise. Mirrored alignment follows the widget's layout direction.
#pragma once

#include <QWidget>

namespace rw::qt {

class StaticText final : public QWidget {
public:
    explicit StaticText(QWidget* parent);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight (left and right mirror in a
    // right-to-left layout).
    void setHorizontalAlignment(Qt::Alignment alignment);
    void setMnemonics(bool on);
    bool mnemonics() const { return mnemonics_; }
    // The flags the text is drawn with.
    int drawFlags() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool mnemonics_ = true;
};

} // namespace rw::qt
