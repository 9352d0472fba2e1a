// The resource images as Qt shows them: sheet bitmaps and button icons.
#pragma once

#include "frontends/qt/ImageDecoding.h"
#include "platform/resources/ResourceTypes.h"

#include <QIcon>
#include <QImage>

namespace rw::qt {

// `format` is Format_ARGB32, or Format_RGB32 for pixels that are all opaque.
QImage toImage(const Pixels& pixels, QImage::Format format = QImage::Format_ARGB32);
// A null image when there is no bitmap or its bytes cannot be decoded. Opaque (Format_RGB32),
// so that painting it copies rows instead of blending them.
QImage bitmapImage(const res::Bitmap* bitmap);
// Every image of the icon file; a null icon when there is none.
QIcon iconImage(const res::Icon* icon);
// The icon in the image file `path`, read from the file the first time the icon is asked for
// a size, a picture or whether it has one (a window system that shows no window icons never
// reads it); from then on it is the icon QIcon(path) makes.
QIcon fileIconOnDemand(const QString& path);

} // namespace rw::qt
