// A group box drawn as the platform's: an etched frame whose top line runs through the middle of
// the title, the title indented from the frame's corner with a gap on either side, so that the
// line never touches the text. It only frames: it takes no focus and no mouse.
#pragma once

#include <QWidget>

namespace rw::qt {

class GroupFrame final : public QWidget {
public:
    explicit GroupFrame(QWidget* parent);

    void setTitle(const QString& title);
    QString title() const { return title_; }
    // Where the title's text stands, and the frame's rectangle (both in this widget).
    QRect titleRect() const;
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

} // namespace rw::qt
