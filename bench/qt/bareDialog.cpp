// rw_bench_bare_dialog: the baseline of the Qt figure, a bare dialog of the wizard window's size
// that paints once and quits. Whatever raidwiz costs above this is its own. With --text the
// dialog shows one line of text as well, which brings in the font database and text shaping
// that any page with words pays for.
#include "FirstPaint.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <cstring>

namespace {
// The create wizard's window on the offscreen platform (RW_BENCH_SIZE=1 prints it).
constexpr int kWidth = 555;
constexpr int kHeight = 367;
} // namespace

int main(int argc, char** argv) {
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.resize(kWidth, kHeight);
    if (text)
        (new QLabel(QStringLiteral("Welcome to the wizard"), &dialog))->move(20, 20);
    rw::bench::quitAfterFirstPaint();
    dialog.show();
    return QApplication::exec();
}
