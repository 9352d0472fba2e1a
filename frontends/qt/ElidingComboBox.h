// A drop-down list whose closed box always shows the whole line of its choice: a line wider than
// the box loses its middle ("Port 0: WDC ... - Encrypted") and the full line becomes the box's
// tooltip. The list that drops down elides the same way and stays within the screen.
#pragma once

#include <QComboBox>

namespace rw::qt {

class ElidingComboBox final : public QComboBox {
public:
    explicit ElidingComboBox(QWidget* parent);

    // The text the closed box shows now (the choice, elided in the middle when it must be).
    QString shownText() const;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textRect() const;
    void updateToolTip();
};

} // namespace rw::qt
