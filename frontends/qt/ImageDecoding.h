// Decodes the resource images the wizard frame shows: device-independent bitmaps (.bmp files,
// uncompressed at 1, 4, 8, 24 or 32 bits per pixel, or run-length coded at 8 or 4 bits) and the
// images of an icon file (.ico, bitmap entries). Plain C++, so that it can be tested without a
// window system; every read is bounds-checked, and damaged data gives no image. An image is
// at most 16384 pixels wide or high and 16 Mi pixels in all.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rw::qt {

// Pixels in rows from the top, each 0xAARRGGBB.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    std::uint32_t at(int x, int y) const {
        return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
};

// A whole .bmp file (file header, information header, palette, pixel data). Every pixel is
// opaque (alpha 0xFF): a bitmap has no transparency, and the fourth byte of a 32-bit one is
// unused.
std::optional<Pixels> decodeBmpFile(const std::vector<std::uint8_t>& file);

// Every bitmap-coded image of an .ico file, in file order (entries stored as PNG are skipped:
// the caller hands those to a PNG reader). The AND mask gives transparency to images without
// an alpha channel. An image of more than 16 Mi pixels, or one that would take the file's
// images together beyond that, is left out.
std::vector<Pixels> decodeIcoFile(const std::vector<std::uint8_t>& file);

} // namespace rw::qt
