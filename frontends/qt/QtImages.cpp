/*
 * Turns decoded resource pixels into Qt images and icons, and supplies an icon that puts off
 * reading its file. Bitmaps and icon entries go through the project's own decoders first and reach
 * Qt by a row-by-row copy. Missing or undecodable input gives a null image or icon, not an error.
 */
#include "frontends/qt/QtImages.h"

#include <QByteArray>
#include <QIconEngine>
#include <QPixmap>

#include <cstring>
#include <utility>

namespace rw::qt {

namespace {

// Passes each drawing or size request on to a QIcon made from the path at the first such request.
// key() does not touch the file.
class FileIconOnDemand final : public QIconEngine {
public:
    explicit FileIconOnDemand(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The ratio is fixed at 1.0 so that the pixmap is not enlarged by the application's own
        // device pixel ratio.
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        // `size` is in device pixels already; the file's icon scales it back itself.
        if (scale <= 1.0)
            return icon().pixmap(size, 1.0, mode, state);
        // For example, 64x64 device pixels at scale 2 ask for a 32x32 icon at ratio 2, which is
        // again 64x64 pixels.
        return icon().pixmap(size / scale, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("rw.fileIconOnDemand"); }
    // A copy made after the read shares the loaded icon; one made before it reads the file itself.
    QIconEngine* clone() const override { return new FileIconOnDemand(*this); }

private:
    const QIcon& icon() {
        if (!read_) {
            icon_ = QIcon(path_);
            // Set whether or not the file could be loaded, so a missing file is not tried again.
            read_ = true;
        }
        return icon_;
    }

    QString path_;
    QIcon icon_;
    bool read_ = false;
};

} // namespace

// `pixels.argb` must hold width * height values, row after row from the top. A null image, as for
// a zero size, is returned before anything is copied.
QImage toImage(const Pixels& pixels, QImage::Format format) {
    QImage image(pixels.width, pixels.height, format);
    if (image.isNull())
        return image;
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(image.scanLine(y),
                    pixels.argb.data() +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width),
                    static_cast<std::size_t>(pixels.width) * sizeof(std::uint32_t));
    return image;
}

QImage bitmapImage(const res::Bitmap* bitmap) {
    if (bitmap == nullptr)
        return QImage();
    if (const auto pixels = decodeBmpFile(bitmap->file))
        return toImage(*pixels, QImage::Format_RGB32);
    return QImage();
}

QIcon iconImage(const res::Icon* icon) {
    QIcon out;
    if (icon == nullptr)
        return out;
    for (const Pixels& p : decodeIcoFile(icon->file))
        out.addPixmap(QPixmap::fromImage(toImage(p)));
    if (out.isNull()) {
        // Entries stored as PNG: Qt's own reader knows them.
        const QByteArray bytes(reinterpret_cast<const char*>(icon->file.data()),
                               static_cast<qsizetype>(icon->file.size()));
        const QImage image = QImage::fromData(bytes, "ICO");
        if (!image.isNull())
            out.addPixmap(QPixmap::fromImage(image));
    }
    return out;
}

QIcon fileIconOnDemand(const QString& path) {
    // The QIcon takes ownership of the engine.
    return QIcon(new FileIconOnDemand(path));
}

} // namespace rw::qt
