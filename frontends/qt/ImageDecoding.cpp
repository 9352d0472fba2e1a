#include "frontends/qt/ImageDecoding.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace rw::qt {

namespace {

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr int kMaxSide = 16384;
// Most pixels of one image, and of all the images of one icon file together (64 MiB as
// ARGB): run-length codes and icon entries that share their data let a file of a few
// hundred bytes ask for any number of pixels.
constexpr std::size_t kMaxPixels = std::size_t{16} * 1024 * 1024;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Bounds-checked little-endian reads over a byte range.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t size() const { return size_; }
    // The bytes themselves, for loops over a range that has() has checked.
    const std::uint8_t* data() const { return data_; }
    bool has(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
    std::uint8_t u8(std::size_t at) const { return has(at, 1) ? data_[at] : 0; }
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8));
    }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(u16(at)) |
               (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }
    std::int32_t i32(std::size_t at) const {
        const std::uint32_t v = u32(at);
        std::int32_t out = 0;
        std::memcpy(&out, &v, sizeof out);
        return out;
    }
    Bytes from(std::size_t at) const {
        return at <= size_ ? Bytes(data_ + at, size_ - at) : Bytes(data_, 0);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

struct DibHeader {
    std::size_t headerSize = 0;
    int width = 0;
    int height = 0; // rows of the colour image
    bool topDown = false;
    int bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    bool core = false; // the short 12-byte header, palette entries of 3 bytes
};

std::optional<DibHeader> readDibHeader(const Bytes& b, bool halfHeight) {
    DibHeader h;
    h.headerSize = b.u32(0);
    std::int32_t height = 0;
    if (h.headerSize == 12 && b.has(0, 12)) {
        h.core = true;
        h.width = b.u16(4);
        height = static_cast<std::int16_t>(b.u16(6));
        h.bitsPerPixel = b.u16(10);
    } else if (h.headerSize >= 40 && b.has(0, h.headerSize)) {
        h.width = b.i32(4);
        height = b.i32(8);
        h.bitsPerPixel = b.u16(14);
        h.compression = b.u32(16);
        h.colorsUsed = b.u32(32);
    } else {
        return std::nullopt;
    }
    h.topDown = height < 0;
    if (height == INT32_MIN)
        return std::nullopt;
    height = height < 0 ? -height : height;
    if (halfHeight)
        height /= 2;
    h.height = height;
    if (h.width <= 0 || h.width > kMaxSide || h.height <= 0 || h.height > kMaxSide)
        return std::nullopt;
    if (static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) > kMaxPixels)
        return std::nullopt;
    switch (h.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        break;
    default:
        return std::nullopt;
    }
    const bool rleOk = (h.compression == kRle8 && h.bitsPerPixel == 8) ||
                       (h.compression == kRle4 && h.bitsPerPixel == 4);
    const bool fieldsOk = h.compression == kBitFields && h.bitsPerPixel == 32;
    if (h.compression != kRgb && !rleOk && !fieldsOk)
        return std::nullopt;
    if (h.topDown && (h.compression == kRle8 || h.compression == kRle4))
        return std::nullopt; // run-length coded bitmaps are always stored bottom-up
    return h;
}

std::uint32_t bgr(const Bytes& b, std::size_t at) {
    return kOpaque | (static_cast<std::uint32_t>(b.u8(at + 2)) << 16) |
           (static_cast<std::uint32_t>(b.u8(at + 1)) << 8) | b.u8(at);
}

std::size_t rowStride(int width, int bitsPerPixel) {
    const std::size_t bits =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel);
    return ((bits + 31) / 32) * 4;
}

class Canvas {
public:
    Canvas(const DibHeader& h, std::uint32_t background) : h_(h) {
        p_.width = h.width;
        p_.height = h.height;
        p_.argb.assign(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height),
                       background);
    }
    // The pixels of row `row`, counted in storage order (0 = the first row in the file), or
    // null for a row outside the image.
    std::uint32_t* line(int row) {
        if (row < 0 || row >= h_.height)
            return nullptr;
        const int y = h_.topDown ? row : h_.height - 1 - row;
        return p_.argb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(h_.width);
    }
    // Sets `count` pixels of row `row` from column `x` (0 or more) on, the i-th to colour(i);
    // what lies outside the image is left out. Returns the column after them, at most the
    // width: everything from there on lies outside too.
    template <typename Colour> int run(int x, int row, unsigned count, const Colour& colour) {
        const int end = advance(x, count);
        if (std::uint32_t* out = line(row))
            for (int i = x; i < end; ++i)
                out[i] = colour(static_cast<unsigned>(i - x));
        return std::max(x, end);
    }
    // The column `count` pixels after `x`, at most the width.
    int advance(int x, unsigned count) const {
        return static_cast<int>(std::min<long long>(h_.width, static_cast<long long>(x) +
                                                                  static_cast<long long>(count)));
    }
    Pixels take() { return std::move(p_); }

private:
    const DibHeader& h_;
    Pixels p_;
};

struct Palette {
    std::vector<std::uint32_t> colors;
    // Every index a pixel of 8 bits or fewer can hold: the colours, then opaque black.
    std::uint32_t table[256] = {};
    void push(std::uint32_t color) {
        table[colors.size()] = color;
        colors.push_back(color);
    }
    void complete() {
        for (std::size_t i = colors.size(); i < 256; ++i)
            table[i] = kOpaque;
    }
    std::uint32_t at(unsigned index) const { return table[index & 0xFFu]; }
};

bool readPalette(const Bytes& b, const DibHeader& h, std::size_t& end, Palette& palette) {
    std::size_t at = h.headerSize;
    if (h.compression == kBitFields && h.headerSize == 40)
        at += 12; // the three colour masks
    end = at;
    palette.complete();
    if (h.bitsPerPixel > 8)
        return true;
    const std::size_t most = std::size_t{1} << h.bitsPerPixel;
    std::size_t count = h.colorsUsed == 0 ? most : h.colorsUsed;
    if (count > most)
        count = most;
    const std::size_t entry = h.core ? 3 : 4;
    if (!b.has(at, count * entry))
        return false;
    for (std::size_t i = 0; i < count; ++i)
        palette.push(bgr(b, at + i * entry));
    palette.complete();
    end = at + count * entry;
    return true;
}

bool decodeRgb(const Bytes& pixels, const DibHeader& h, const Palette& palette, Canvas& canvas) {
    const std::size_t stride = rowStride(h.width, h.bitsPerPixel);
    if (!pixels.has(0, stride * static_cast<std::size_t>(h.height)))
        return false;
    const auto width = static_cast<std::size_t>(h.width);
    for (int row = 0; row < h.height; ++row) {
        // Every row lies within the bytes checked above.
        const std::uint8_t* in = pixels.data() + stride * static_cast<std::size_t>(row);
        std::uint32_t* out = canvas.line(row);
        switch (h.bitsPerPixel) {
        case 1:
            for (std::size_t x = 0; x < width; ++x)
                out[x] = palette.at((unsigned{in[x / 8]} >> (7 - x % 8)) & 1u);
            break;
        case 4:
            for (std::size_t x = 0; x < width; ++x)
                out[x] = palette.at((unsigned{in[x / 2]} >> (x % 2 == 0 ? 4u : 0u)) & 0x0Fu);
            break;
        case 8:
            for (std::size_t x = 0; x < width; ++x)
                out[x] = palette.at(in[x]);
            break;
        case 24:
            for (std::size_t x = 0; x < width; ++x)
                out[x] = kOpaque | (static_cast<std::uint32_t>(in[x * 3 + 2]) << 16) |
                         (static_cast<std::uint32_t>(in[x * 3 + 1]) << 8) | in[x * 3];
            break;
        default: // 32: BGRA
            for (std::size_t x = 0; x < width; ++x)
                out[x] = (static_cast<std::uint32_t>(in[x * 4 + 3]) << 24) |
                         (static_cast<std::uint32_t>(in[x * 4 + 2]) << 16) |
                         (static_cast<std::uint32_t>(in[x * 4 + 1]) << 8) | in[x * 4];
            break;
        }
    }
    return true;
}

// Run-length coded data, 8 or 4 bits an index. Rows are stored from the bottom; pixels that the
// codes skip keep the background colour.
bool decodeRle(const Bytes& data, const DibHeader& h, const Palette& palette, Canvas& canvas) {
    const bool four = h.compression == kRle4;
    std::size_t at = 0;
    int x = 0, row = 0;
    while (data.has(at, 2)) {
        const unsigned count = data.u8(at);
        const unsigned value = data.u8(at + 1);
        at += 2;
        if (count > 0) {
            if (four) {
                const std::uint32_t even = palette.at(value >> 4), odd = palette.at(value & 0x0F);
                x = canvas.run(x, row, count, [&](unsigned i) { return i % 2 == 0 ? even : odd; });
            } else {
                const std::uint32_t color = palette.at(value);
                x = canvas.run(x, row, count, [&](unsigned) { return color; });
            }
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++row;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta
            if (!data.has(at, 2))
                return false;
            x = canvas.advance(x, data.u8(at));
            row += data.u8(at + 1);
            at += 2;
            break;
        default: { // absolute run of `value` indices, padded to a 16-bit boundary
            const std::size_t bytes = four ? (value + 1) / 2 : value;
            if (!data.has(at, bytes))
                return false;
            const std::uint8_t* in = data.data() + at;
            if (four)
                x = canvas.run(x, row, value, [&](unsigned i) {
                    return palette.at(i % 2 == 0 ? in[i / 2] >> 4 : in[i / 2] & 0x0Fu);
                });
            else
                x = canvas.run(x, row, value, [&](unsigned i) { return palette.at(in[i]); });
            at += bytes + (bytes % 2);
            break;
        }
        }
        if (row > h.height)
            return true; // past the top: nothing more can be drawn
    }
    // Data that ends without an end-of-bitmap code keeps what was drawn.
    return true;
}

// A DIB: information header, palette, then pixels at `pixelOffset` (0: right after the
// palette).
std::optional<Pixels> decodeDib(const Bytes& dib, std::size_t pixelOffset, bool halfHeight,
                                DibHeader* header = nullptr) {
    const auto h = readDibHeader(dib, halfHeight);
    if (!h)
        return std::nullopt;
    Palette palette;
    std::size_t paletteEnd = 0;
    if (!readPalette(dib, *h, paletteEnd, palette))
        return std::nullopt;
    if (h->bitsPerPixel <= 8 && palette.colors.empty())
        return std::nullopt;
    const std::size_t start = pixelOffset != 0 ? pixelOffset : paletteEnd;
    if (start > dib.size())
        return std::nullopt;
    const std::uint32_t background = h->bitsPerPixel <= 8 ? palette.at(0) : kOpaque;
    Canvas canvas(*h, background);
    const Bytes pixels = dib.from(start);
    const bool ok = (h->compression == kRle8 || h->compression == kRle4)
                        ? decodeRle(pixels, *h, palette, canvas)
                        : decodeRgb(pixels, *h, palette, canvas);
    if (!ok)
        return std::nullopt;
    if (header != nullptr)
        *header = *h;
    Pixels out = canvas.take();
    if (h->bitsPerPixel != 32 || halfHeight)
        return out;
    // A plain 32-bit bitmap has no alpha: its fourth byte is unused.
    for (auto& p : out.argb)
        p |= kOpaque;
    return out;
}

} // namespace

std::optional<Pixels> decodeBmpFile(const std::vector<std::uint8_t>& file) {
    const Bytes b(file.data(), file.size());
    if (!b.has(0, 14) || b.u8(0) != 'B' || b.u8(1) != 'M')
        return std::nullopt;
    const std::uint32_t offset = b.u32(10);
    if (offset < 14 || offset > file.size())
        return std::nullopt;
    return decodeDib(b.from(14), offset - 14, false);
}

std::vector<Pixels> decodeIcoFile(const std::vector<std::uint8_t>& file) {
    std::vector<Pixels> images;
    const Bytes b(file.data(), file.size());
    if (!b.has(0, 6) || b.u16(0) != 0 || b.u16(2) != 1)
        return images;
    const unsigned entries = b.u16(4);
    std::size_t pixelsSoFar = 0;
    for (unsigned i = 0; i < entries; ++i) {
        const std::size_t entry = 6 + std::size_t{i} * 16;
        if (!b.has(entry, 16))
            break;
        const std::uint32_t size = b.u32(entry + 8);
        const std::uint32_t offset = b.u32(entry + 12);
        if (!b.has(offset, size) || size < 8)
            continue;
        const Bytes data = b.from(offset);
        const Bytes image(file.data() + offset, size);
        if (data.u8(0) == 0x89 && data.u8(1) == 'P') // PNG entry
            continue;
        const auto header = readDibHeader(image, true);
        if (!header)
            continue;
        const std::size_t count =
            static_cast<std::size_t>(header->width) * static_cast<std::size_t>(header->height);
        if (count > kMaxPixels - pixelsSoFar)
            continue; // beyond what the file's images may hold together
        DibHeader h;
        auto pixels = decodeDib(image, 0, true, &h);
        if (!pixels)
            continue;
        pixelsSoFar += count;
        // The AND mask follows the colour image: 1 bit a pixel, rows padded to 32 bits.
        Palette unused;
        std::size_t paletteEnd = 0;
        readPalette(image, h, paletteEnd, unused);
        const std::size_t maskStart =
            paletteEnd + rowStride(h.width, h.bitsPerPixel) * static_cast<std::size_t>(h.height);
        const std::size_t maskStride = rowStride(h.width, 1);
        bool anyAlpha = false;
        if (h.bitsPerPixel == 32)
            for (auto p : pixels->argb)
                anyAlpha = anyAlpha || (p >> 24) != 0;
        const bool haveMask = image.has(maskStart, maskStride * static_cast<std::size_t>(h.height));
        for (int row = 0; row < h.height; ++row) {
            const int y = h.topDown ? row : h.height - 1 - row;
            for (int x = 0; x < h.width; ++x) {
                auto& p =
                    pixels->argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(h.width) +
                                 static_cast<std::size_t>(x)];
                if (anyAlpha)
                    continue;
                const auto ux = static_cast<std::size_t>(x);
                const bool transparent =
                    haveMask &&
                    ((unsigned{image.u8(maskStart + maskStride * static_cast<std::size_t>(row) +
                                        ux / 8)} >>
                      (7 - ux % 8)) &
                     1u) != 0;
                p = transparent ? 0u : (p | kOpaque);
            }
        }
        images.push_back(std::move(*pixels));
    }
    return images;
}

} // namespace rw::qt
