#include "platform/ui/Control.h"

#include "platform/ui/FrontEnd.h"
#include "platform/ui/Page.h"

#include <cstdint>

namespace rw::ui {

namespace {

// Dialog units to pixels, rounded to the nearest pixel as the platform maps dialog rectangles.
int mulDivRound(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded =
        product >= 0 ? (product + half) / denominator : (product - half) / denominator;
    return static_cast<int>(rounded);
}

} // namespace

Control::Control(const res::ControlTemplate& layout, Page* page)
    : layout_(layout), page_(page), text_(layout.text),
      enabled_((layout.style & res::WS_DISABLED) == 0),
      visible_((layout.style & res::WS_VISIBLE) != 0) {}

Control::~Control() = default;

PixelRect Control::pixelRect() const {
    std::string face = "MS Shell Dlg";
    int points = 8;
    if (page_ != nullptr) {
        if (const res::DialogTemplate* dialog = page_->layout()) {
            face = dialog->fontFace;
            points = dialog->fontPoints;
        }
    }
    int cx = 0, cy = 0;
    frontEnd().dialogBaseUnits(face, points, cx, cy);
    return PixelRect{mulDivRound(layout_.x, cx, 4), mulDivRound(layout_.y, cy, 8),
                     mulDivRound(layout_.width, cx, 4), mulDivRound(layout_.height, cy, 8)};
}

void Control::setText(const std::string& text) {
    text_ = text;
    changed();
}

void Control::enable(bool on) {
    enabled_ = on;
    changed();
}

void Control::show(bool on) {
    visible_ = on;
    changed();
}

void Control::setFont(const Font* font, bool) {
    // Reported whether or not the caller asks for an immediate redraw: a front end that draws
    // later must still learn of the new font.
    font_ = font;
    changed();
}

void Control::changed() {
    if (page_ != nullptr && page_->observer() != nullptr)
        page_->observer()->controlChanged(*this);
}

} // namespace rw::ui
