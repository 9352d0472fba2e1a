// rw_bench_plain_wizard: the honest peer of the Qt figure. A plain QWizard with one QWizardPage
// that shows what the create wizard's first page shows: the same watermark (read from the same
// bitmap file), the same title and text in the same fonts (the bold title face at 12 points,
// the body face at the message font's size), with Qt's own Back, Next and Cancel buttons; it
// paints once and quits. What raidwiz costs above this is what its own way of showing a
// wizard costs.
#include "FirstPaint.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include <cmath>

#ifndef RW_BENCH_WATERMARK
#error "RW_BENCH_WATERMARK names the watermark bitmap"
#endif

namespace {

constexpr int kPointsPerInch = 72;

// The font a face name asks for, as the front end resolves it: an installed family by its
// name, else the name without its style word, left to fontconfig's substitution.
QFont face(const QString& name, int pixels, bool bold) {
    QString family = name;
    if (!QFontDatabase::families().contains(family, Qt::CaseInsensitive) &&
        family.endsWith(QStringLiteral(" Bold")))
        family.chop(5);
    QFont f(family);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int dpi = app.primaryScreen() != nullptr
                        ? static_cast<int>(std::lround(app.primaryScreen()->logicalDotsPerInchY()))
                        : 96;
    const QFont message = QApplication::font("QMessageBox");
    const int messagePixels =
        message.pixelSize() > 0
            ? message.pixelSize()
            : static_cast<int>(std::lround(message.pointSizeF() * dpi / kPointsPerInch));

    QWizard wizard;
    wizard.setWizardStyle(QWizard::ModernStyle);
    wizard.setWindowTitle(QStringLiteral("Create Recovery Volume Wizard"));
    wizard.setPixmap(QWizard::WatermarkPixmap, QPixmap(QStringLiteral(RW_BENCH_WATERMARK)));
    auto* page = new QWizardPage;
    auto* column = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("Welcome to the Create Recovery Volume Wizard"));
    title->setFont(face(QStringLiteral("Verdana Bold"), dpi * 12 / kPointsPerInch, true));
    title->setWordWrap(true);
    auto* text = new QLabel(QStringLiteral(
        "This wizard creates a recovery volume using Zentar(R) Velora Technology. This "
        "technology copies data from a master drive to a recovery drive either continuously or "
        "on request. The data on the master drive will be preserved.\n\nWARNING: Creating a "
        "recovery volume will permanently delete existing data on the selected recovery drive. "
        "Back up all important data before continuing.\n\nSelect 'Next' to continue."));
    text->setFont(face(QStringLiteral("MS Sans Serif"), messagePixels, false));
    text->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(text);
    column->addStretch(1);
    wizard.addPage(page);
    rw::bench::quitAfterFirstPaint();
    wizard.show();
    return QApplication::exec();
}
