// Reads the few header fields that the resources keep of a bitmap (.bmp) or icon (.ico) file.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rw::res {

struct BitmapInfo {
    int width = 0, height = 0, bitsPerPixel = 0;
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, ...
};

struct IconInfo {
    int width = 0, height = 0; // of the first image in the file
};

// Nothing when the bytes are not a .bmp file with a known header.
std::optional<BitmapInfo> readBitmapInfo(const std::vector<std::uint8_t>& file);
// Nothing when the bytes are not an .ico file with at least one image.
std::optional<IconInfo> readIconInfo(const std::vector<std::uint8_t>& file);

} // namespace rw::res
