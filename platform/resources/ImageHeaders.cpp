/*
 * Picks size and format fields out of .bmp and .ico bytes at fixed offsets, without decoding
 * pixels. Values are put together byte by byte, so neither the host's byte order nor alignment
 * matters. The read helpers do not check bounds; each reader must test the file's length before
 * calling them.
 */
#include "platform/resources/ImageHeaders.h"

#include <cstdlib>

namespace rw::res {

namespace {

std::uint32_t u16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian, low half first: 28 00 00 00 reads as 40.
    return u16At(b, at) | u16At(b, at + 2) << 16;
}
std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(u32At(b, at));
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

} // namespace

std::optional<BitmapInfo> readBitmapInfo(const std::vector<std::uint8_t>& file) {
    // These 26 bytes reach past the last core field, which ends at offset 25.
    if (file.size() < kFileHeaderSize + kCoreHeaderSize || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint32_t headerSize = u32At(file, kFileHeaderSize);
    BitmapInfo info;
    // The core header stores 16-bit sizes and has no compression field, so compression keeps its
    // default 0.
    if (headerSize == kCoreHeaderSize) {
        info.width = static_cast<int>(u16At(file, 18));
        info.height = static_cast<int>(u16At(file, 20));
        info.bitsPerPixel = static_cast<int>(u16At(file, 24));
        return info;
    }
    // Longer headers pass as well, because they begin with the same 40 bytes of fields.
    if (headerSize < kInfoHeaderSize || file.size() < kFileHeaderSize + kInfoHeaderSize)
        return std::nullopt;
    const std::int32_t width = i32At(file, 18);
    // INT32_MIN is refused below because its magnitude does not fit in an int.
    const std::int32_t height = i32At(file, 22);
    // A negative height marks a top-down bitmap; the size is its magnitude.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return std::nullopt;
    info.width = width;
    info.height = height < 0 ? -height : height;
    info.bitsPerPixel = static_cast<int>(u16At(file, 28));
    info.compression = u32At(file, 30);
    return info;
}

std::optional<IconInfo> readIconInfo(const std::vector<std::uint8_t>& file) {
    constexpr std::size_t kDirSize = 6;
    constexpr std::size_t kEntrySize = 16;
    // Only the first directory entry is read, so 22 bytes are enough however many images are
    // announced.
    if (file.size() < kDirSize + kEntrySize || u16At(file, 0) != 0 || u16At(file, 2) != 1 ||
        u16At(file, 4) == 0)
        return std::nullopt;
    IconInfo info;
    // A size byte of 0 stands for 256 pixels.
    info.width = file[kDirSize] == 0 ? 256 : file[kDirSize];
    info.height = file[kDirSize + 1] == 0 ? 256 : file[kDirSize + 1];
    return info;
}

} // namespace rw::res
