// Small but well-formed .bmp and .ico files for tests.
#pragma once

#include <cstdint>
#include <vector>

namespace rw::test {

inline void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A bitmap file with an information header; the pixel data is a token few bytes.
inline std::vector<std::uint8_t> bmpFile(std::int32_t width, std::int32_t height,
                                         std::uint16_t bitsPerPixel, std::uint32_t compression) {
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, 14 + 40 + 4);
    put32(b, 0);
    put32(b, 14 + 40);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, bitsPerPixel);
    put32(b, compression);
    for (int i = 0; i < 5; ++i)
        put32(b, 0);
    put32(b, 0); // pixels
    return b;
}

inline std::vector<std::uint8_t> icoFile(std::uint8_t width, std::uint8_t height) {
    std::vector<std::uint8_t> b;
    put16(b, 0);
    put16(b, 1);
    put16(b, 1);
    b.push_back(width);
    b.push_back(height);
    b.push_back(0);
    b.push_back(0);
    put16(b, 1);
    put16(b, 32);
    put32(b, 0);
    put32(b, 22);
    return b;
}

} // namespace rw::test
