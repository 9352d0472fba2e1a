// rw_bench_bare_dialog: the baseline of the Qt figure, a bare dialog of the wizard window's size
// that paints once and quits. Whatever raidwiz costs above this is its own.
#include "FirstPaint.h"

#include <QApplication>
#include <QDialog>

namespace {
// The create wizard's window on the offscreen platform (RW_BENCH_SIZE=1 prints it).
constexpr int kWidth = 555;
constexpr int kHeight = 367;
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(kWidth, kHeight);
    rw::bench::quitAfterFirstPaint();
    dialog.show();
    return QApplication::exec();
}
