// rw_bench_first_paint.so, preloaded (LD_PRELOAD) into `raidwiz --ui qt create`: the first event
// loop the Qt front end starts (the wizard window's) gets the first-paint filter, so the process
// ends right after the wizard's first page is on the screen. Nothing of raidwiz changes: the
// module only stands in front of QEventLoop::exec and calls the real one.
#include "FirstPaint.h"

#include <QEventLoop>

#include <dlfcn.h>

int QEventLoop::exec(ProcessEventsFlags flags) {
    using Exec = int (*)(QEventLoop*, ProcessEventsFlags);
    static const auto real = reinterpret_cast<Exec>(
        ::dlsym(RTLD_NEXT, "_ZN10QEventLoop4execE6QFlagsINS_17ProcessEventsFlagEE"));
    rw::bench::quitAfterFirstPaint();
    return real(this, flags);
}
