/*
 * Turns face names and sizes into Qt fonts, and measures a font for dialog units. Both font
 * builders resolve the face through familyFor and differ in their sizes: qtFont starts from pixel
 * heights, layoutFont from points at a given dpi. Sizes are set in pixels, so Qt's own idea of the
 * screen's dpi does not scale them again.
 */
#include "frontends/qt/Fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <cmath>

namespace rw::qt {

namespace {

constexpr int kBoldWeight = 700;
constexpr int kDefaultPoints = 8;
constexpr int kPointsPerInch = 72;
// A positive height is the whole cell; about a fifth of it is leading above the characters.
constexpr double kCharacterShareOfCell = 0.8;

bool installed(const QString& family) {
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The space before each word keeps a name such as "Semibold" whole, while "Verdana Bold" becomes
// "Verdana".
QString withoutStyleWords(QString face) {
    for (const char* word : {" Bold", " Italic", " Regular"}) {
        const QString w = QString::fromLatin1(word);
        if (face.endsWith(w, Qt::CaseInsensitive))
            face.chop(w.size());
    }
    return face;
}

} // namespace

QString familyFor(const std::string& face) {
    const QString name = QString::fromUtf8(face.c_str()).trimmed();
    if (name.isEmpty() || name.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0)
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // The full name is tried before any cutting, so an installed family whose own name ends in a
    // style word is kept.
    if (installed(name))
        return name;
    // A full face name ("Verdana Bold") names its family and style; the family is what a
    // missing face falls back on.
    return withoutStyleWords(name);
}

QFont qtFont(const ui::Font& font) {
    QFont f(familyFor(font.face));
    f.setStyleHint(QFont::SansSerif);
    // Height -13 gives 13 pixels; height 16 gives 16 * 0.8 = 12.8, rounded to 13. Zero sets no
    // size and leaves QFont's default.
    if (font.height < 0)
        f.setPixelSize(-font.height);
    else if (font.height > 0)
        f.setPixelSize(
            std::max(1, static_cast<int>(std::lround(font.height * kCharacterShareOfCell))));
    f.setWeight(font.weight >= kBoldWeight ? QFont::Bold : QFont::Normal);
    return f;
}

QFont layoutFont(const std::string& face, int points, int dpi) {
    if (points <= 0)
        points = kDefaultPoints;
    QFont f(familyFor(face));
    f.setStyleHint(QFont::SansSerif);
    // 8 points at 96 dpi are 10.67, rounded to 11 pixels. Qt rejects a pixel size below 1, hence
    // the lower bound.
    f.setPixelSize(std::max(
        1, static_cast<int>(std::lround(static_cast<double>(points) * dpi / kPointsPerInch))));
    return f;
}

void averageCharSize(const QFont& font, int& cx, int& cy) {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font);
    // Adding half of the 52 letters rounds to the nearest pixel: an advance of 340 gives 366 / 52
    // = 7, where plain division would give 6.
    cx = (metrics.horizontalAdvance(alphabet) + 26) / 52;
    cy = metrics.height();
}

} // namespace rw::qt
