// The resource images as Qt shows them: sheet bitmaps and button icons.
#pragma once

#include "frontends/qt/ImageDecoding.h"
#include "platform/resources/ResourceTypes.h"

#include <QIcon>
#include <QImage>

namespace rw::qt {

QImage toImage(const Pixels& pixels);
// A null image when there is no bitmap or its bytes cannot be decoded.
QImage bitmapImage(const res::Bitmap* bitmap);
// Every image of the icon file; a null icon when there is none.
QIcon iconImage(const res::Icon* icon);
// The icon in the image file `path`, read from the file the first time the icon is asked for
// a size, a picture or whether it has one (a window system that shows no window icons never
// reads it); from then on it is the icon QIcon(path) makes.
QIcon fileIconOnDemand(const QString& path);

} // namespace rw::qt
