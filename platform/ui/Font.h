#pragma once

#include <string>

namespace rw::ui {

// A font description: `height` in pixels as the platform's logical fonts give it (negative:
// the character height without internal leading), `weight` 400 normal, 700 bold.
struct Font {
    std::string face;
    int height = 0;
    int weight = 400;
};

} // namespace rw::ui
