// A radio button or check box whose text may run over several lines (wrapped inside the
// control's rectangle) and sit at its top, as the layouts ask with BS_MULTILINE and BS_TOP.
// Its checked state belongs to the page's control: a click only reports itself, and the state
// comes back from the control.
#pragma once

#include <QAbstractButton>

#include <functional>

namespace rw::qt {

class ChoiceButton final : public QAbstractButton {
public:
    enum class Kind { Radio, Check };
    ChoiceButton(Kind kind, QWidget* parent);

    Kind kind() const { return kind_; }
    void setMultiLine(bool on);
    void setTop(bool on);
    // Called with -1 or +1 for the arrow keys (the page moves within the radio group).
    void setArrowHandler(std::function<void(int)> handler) { onArrow_ = std::move(handler); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void nextCheckState() override {}
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QRect indicatorRect() const;
    QRect textRect() const;
    int textFlags() const;

    Kind kind_;
    bool multiLine_ = false;
    bool top_ = false;
    std::function<void(int)> onArrow_;
};

} // namespace rw::qt
