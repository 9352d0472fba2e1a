#include "frontends/qt/QtImages.h"

#include <QByteArray>
#include <QPixmap>

#include <cstring>

namespace rw::qt {

QImage toImage(const Pixels& pixels) {
    QImage image(pixels.width, pixels.height, QImage::Format_ARGB32);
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
        return toImage(*pixels);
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

} // namespace rw::qt
