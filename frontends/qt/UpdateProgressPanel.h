// The console's progress of a copy the driver makes: a recovery drive's update (a line saying
// which volume is updated, a progress bar and a button that cancels) or a volume's first
// synchronisation after a create or a conversion (the line and the bar; it cannot be
// cancelled), shown in the status bar while the driver copies. It asks the driver for the
// progress a few times a second and reports the end.
#pragma once

#include "frontends/session/VolumeUpdate.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;

namespace rw::qt {

class UpdateProgressPanel final : public QWidget {
public:
    using End = frontend::UpdateEnd;
    enum class Copy { Update, Sync };

    explicit UpdateProgressPanel(QWidget* parent);

    // Follows the update of `volume` (already started), showing `text`.
    void follow(std::uint32_t volume, const QString& text, const QString& cancelText);
    // Follows the first synchronisation of `volume`'s drives (it ends Finished when the drives
    // are in step), showing `text`.
    void followSync(std::uint32_t volume, const QString& text);
    // What is followed, or was last.
    Copy copy() const { return copy_; }
    bool following() const { return volume_ != 0; }
    std::uint32_t volume() const { return volume_; }
    // Called once when the followed update ends.
    void setOnEnd(std::function<void(std::uint32_t volume, End end)> onEnd) {
        onEnd_ = std::move(onEnd);
    }
    // Called when a cancel was not carried out and the update goes on.
    void setOnNotCancelled(std::function<void(std::uint32_t volume)> onNotCancelled) {
        onNotCancelled_ = std::move(onNotCancelled);
    }
    // Called with each answer the panel reads while the update runs, so that whatever else shows
    // the update's progress shows the same figure as the bar.
    void setOnProgress(std::function<void(std::uint32_t volume, int perMille)> onProgress) {
        onProgress_ = std::move(onProgress);
    }
    // Shows `perMille` on the bar (a figure read elsewhere from the same driver).
    void showProgress(int perMille);
    // Asks the driver now (the timer does so on its own).
    void poll();
    void cancel();

    QProgressBar* bar() const { return bar_; }
    QToolButton* cancelButton() const { return cancel_; }
    QLabel* label() const { return label_; }

private:
    void finish(End end);

    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QToolButton* cancel_ = nullptr;
    QTimer timer_;
    std::uint32_t volume_ = 0;
    Copy copy_ = Copy::Update;
    std::function<void(std::uint32_t, End)> onEnd_;
    std::function<void(std::uint32_t, int)> onProgress_;
    std::function<void(std::uint32_t)> onNotCancelled_;
};

} // namespace rw::qt
