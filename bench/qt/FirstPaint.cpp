/*
 * Ends the process with status 0 after its first paint event, through a filter on the application
 * object that sees events before their receivers do.
 */
#include "FirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace rw::bench {
namespace {

class FirstPaintFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            if (std::getenv("RW_BENCH_SIZE") != nullptr)
                if (auto* w = qobject_cast<QWidget*>(watched))
                    std::fprintf(stderr, "first paint: window %dx%d\n", w->window()->width(),
                                 w->window()->height());
            // The widget has not painted yet here; the zero timer puts the exit off until control
            // is back in the event loop.
            QTimer::singleShot(0, [] {
                // _exit does not flush stdio buffers, so this comes first.
                std::fflush(nullptr);
                ::_exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

void quitAfterFirstPaint() {
    static bool installed = false;
    // Without an application the flag stays false, so a later call can still install the filter.
    if (installed || QCoreApplication::instance() == nullptr)
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(new FirstPaintFilter);
}

} // namespace rw::bench
