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

} // namespace rw::qt
