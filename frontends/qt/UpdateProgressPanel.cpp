/*
 * Follows one running copy at a time by polling its status on a timer and showing it on a bar.
 * follow and followSync set the volume and kind of copy, poll reads the status and passes on
 * progress, and finish returns the panel to idle and reports the end. A volume_ of 0 means idle,
 * so poll and cancel then do nothing.
 */
#include "frontends/qt/UpdateProgressPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>

namespace rw::qt {

UpdateProgressPanel::UpdateProgressPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("updateProgress"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("updateBar"));
    // The range matches the per mille figures, which go to the bar unconverted; 437 is shown as
    // 43%.
    bar_->setRange(0, 1000);
    bar_->setTextVisible(true);
    bar_->setFormat(QStringLiteral("%p%"));
    bar_->setMinimumWidth(160);
    cancel_ = new QToolButton(this);
    cancel_->setObjectName(QStringLiteral("cancelUpdate"));
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    row->addWidget(label_);
    row->addWidget(bar_);
    row->addWidget(cancel_);
    connect(cancel_, &QToolButton::clicked, this, [this] { cancel(); });
    timer_.setInterval(frontend::kUpdatePollMs);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    hide();
}

void UpdateProgressPanel::follow(std::uint32_t volume, const QString& text,
                                 const QString& cancelText) {
    volume_ = volume;
    copy_ = Copy::Update;
    cancel_->show();
    label_->setText(text);
    cancel_->setToolTip(cancelText);
    cancel_->setAccessibleName(cancelText);
    bar_->setAccessibleName(text);
    bar_->setValue(0);
    show();
    // The timer starts before the first poll, since that poll may already end the copy and must be
    // able to stop it.
    timer_.start();
    poll();
}

void UpdateProgressPanel::followSync(std::uint32_t volume, const QString& text) {
    volume_ = volume;
    copy_ = Copy::Sync;
    cancel_->hide();
    label_->setText(text);
    bar_->setAccessibleName(text);
    bar_->setValue(0);
    show();
    timer_.start();
    poll();
}

void UpdateProgressPanel::poll() {
    if (volume_ == 0)
        return;
    if (copy_ == Copy::Sync) {
        const frontend::SyncStatus sync = frontend::querySync(volume_);
        // A synchronisation is given up as Lost at the first unanswered query, while for an update
        // updateEnd decides.
        if (!sync.answered) {
            finish(End::Lost);
            return;
        }
        if (!sync.running) {
            // The drives hold the same data.
            showProgress(1000);
            finish(End::Finished);
            return;
        }
        showProgress(sync.perMille);
        if (onProgress_)
            onProgress_(volume_, sync.perMille);
        return;
    }
    const frontend::UpdateStatus status = frontend::queryUpdate(volume_);
    // Without an answer the bar keeps its last figure.
    if (status.answered) {
        showProgress(status.perMille);
        if (!status.finished && status.running && onProgress_)
            onProgress_(volume_, status.perMille);
    }
    if (const auto end = frontend::updateEnd(status))
        finish(*end);
}

void UpdateProgressPanel::showProgress(int perMille) {
    bar_->setValue(perMille);
}

void UpdateProgressPanel::cancel() {
    if (volume_ == 0 || copy_ != Copy::Update)
        return;
    if (frontend::cancelUpdate(volume_).answered) {
        finish(End::Cancelled);
        return;
    }
    // Not cancelled: it may just have finished, which the poll tells; else it goes on.
    const std::uint32_t volume = volume_;
    poll();
    if (following() && onNotCancelled_)
        onNotCancelled_(volume);
}

// The panel is idle before onEnd_ runs, so the callback can start following another copy without
// this method undoing it. The volume is saved first, as the callback still needs it.
void UpdateProgressPanel::finish(End end) {
    const std::uint32_t volume = volume_;
    volume_ = 0;
    timer_.stop();
    hide();
    if (onEnd_)
        onEnd_(volume, end);
}

} // namespace rw::qt
