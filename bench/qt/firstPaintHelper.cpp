// rw_bench_first_paint_qt.so: the part of the first-paint preload that needs Qt, opened by
// rw_bench_first_paint.so inside the Qt program once its first event loop starts.
#include "FirstPaint.h"

extern "C" __attribute__((visibility("default"))) void rwBenchQuitAfterFirstPaint() {
    rw::bench::quitAfterFirstPaint();
}
