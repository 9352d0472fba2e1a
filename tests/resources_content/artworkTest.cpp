// The watermark, header and icon files, read byte by byte as the window system would read them.
#include "resources/resourceIds.h"
#include "resources_content/shippedModules.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace rw::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the shipped bitmaps and the swap icon from their raw bytes as well as from the fields the
// resource module reports. Two little-endian readers fetch header values and throw on an offset
// past the end, which fails the test. For a bitmap, the header then sets the bounds for a pixel
// checker chosen per case, which returns the first problem as text, or an empty text. The icon
// test follows each directory entry to its image and counts transparent and opaque pixels.
std::uint32_t le32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8 |
           static_cast<std::uint32_t>(b.at(at + 2)) << 16 |
           static_cast<std::uint32_t>(b.at(at + 3)) << 24;
}
// The low byte comes first: 36 04 in hexadecimal reads as 0x0436, which is 1078.
std::uint16_t le16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// Values as stored in the file, except colours, which is the palette size after a stored zero has
// been resolved.
struct BmpHeader {
    std::uint32_t dataOffset = 0;
    std::int32_t width = 0, height = 0;
    std::uint16_t bits = 0;
    std::uint32_t compression = 0, imageSize = 0, colours = 0;
};

// Offsets count from the start of the file, so the information header's fields lie 14 bytes
// further on than in the header itself. The last read ends at byte 50.
BmpHeader readBmpHeader(const Bytes& file) {
    BmpHeader h;
    h.dataOffset = le32(file, 10);
    h.width = static_cast<std::int32_t>(le32(file, 18));
    h.height = static_cast<std::int32_t>(le32(file, 22));
    h.bits = le16(file, 28);
    h.compression = le32(file, 30);
    h.imageSize = le32(file, 34);
    h.colours = le32(file, 46);
    // A stored zero means the full palette for the depth: 16 colours at 4 bits, 256 at 8. Above 8
    // bits it stays zero, as no palette is needed.
    if (h.colours == 0 && h.bits <= 8) {
        h.colours = 1u << h.bits;
    }
    return h;
}

// Decodes a BI_RLE8 stream; returns an empty text when it is well formed: rows no longer than the
// image, no more rows than the image, palette indices inside the palette, and an end-of-bitmap
// mark.
std::string checkRle8(const Bytes& file, const BmpHeader& h) {
    std::size_t at = h.dataOffset;
    // The end comes from the header's image size, so a zero there skips the loop and is reported
    // as a missing end mark.
    const std::size_t end = at + h.imageSize;
    if (end > file.size()) {
        return "pixel data runs past the end of the file";
    }
    int row = 0;
    int column = 0;
    auto pixel = [&](std::uint8_t index) -> std::string {
        if (index >= h.colours) {
            return "palette index out of range";
        }
        // column counts the pixels already placed in the row, so with a width of 165 the 165th
        // passes and the 166th is refused.
        if (++column > h.width || row >= h.height) {
            return "pixel outside the image in row " + std::to_string(row);
        }
        return {};
    };
    while (at + 1 < end) {
        const std::uint8_t count = file[at];
        const std::uint8_t value = file[at + 1];
        at += 2;
        // A run: the bytes 05 03 stand for five pixels of palette index 3. A zero count makes the
        // second byte an escape code instead.
        if (count > 0) {
            for (int k = 0; k < count; ++k) {
                if (std::string e = pixel(value); !e.empty()) {
                    return e;
                }
            }
        } else if (value == 0) {
            ++row;
            column = 0;
        } else if (value == 1) {
            // row starts at zero, so an image of 325 rows must end while row is 324. An
            // end-of-line mark after the last row would make it 326 rows and be refused.
            return row + 1 == h.height ? std::string{}
                                       : "end of bitmap after " + std::to_string(row + 1) + " rows";
        } else if (value == 2) {
            if (at + 1 >= end) {
                return "cut-off delta";
            }
            // The jump is not checked here; the next pixel drawn reports a position outside the
            // image.
            column += file[at];
            row += file[at + 1];
            at += 2;
        } else {
            if (at + value > end) {
                return "cut-off literal run";
            }
            for (int k = 0; k < value; ++k) {
                if (std::string e = pixel(file[at + static_cast<std::size_t>(k)]); !e.empty()) {
                    return e;
                }
            }
            // Literal runs are padded to an even length: three indices take four bytes, four take
            // four.
            at += value + (value & 1u);
        }
    }
    return "no end-of-bitmap mark";
}

// Every pixel of an uncompressed 4-bit bitmap names a colour of its palette; empty when so.
std::string check4Bit(const Bytes& file, const BmpHeader& h) {
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t height = static_cast<std::size_t>(h.height);
    // Rows are padded to whole 32-bit words. At 495 pixels, 1980 bits round up to 62 words, or 248
    // bytes.
    const std::size_t stride = (width * 4u + 31u) / 32u * 4u;
    // Must come before the loop, whose indexing is unchecked. The header's image size is not used,
    // since an uncompressed bitmap may leave it zero.
    if (file.size() < h.dataOffset + stride * height)
        return "pixel data runs past the end of the file";
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t byte = file[h.dataOffset + y * stride + x / 2];
            // The left pixel of a pair is the high half: 0x3A gives index 3 at even x and 10 at
            // odd x.
            const unsigned index = x % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
            if (index >= h.colours)
                return "palette index out of range at pixel " + std::to_string(x) + "," +
                       std::to_string(y);
        }
    return {};
}

// behaviour becomes the test's name, so it must be unique and hold only letters, digits or
// underscores. checkPixels has to match compression, as each checker understands one coding.
struct BitmapCase {
    const char* behaviour;
    int id;
    int width, height, bits;
    bool runLengthCoded;
    std::uint32_t compression; // BI_RGB 0, BI_RLE8 1
    std::uint32_t maxColours;
    std::string (*checkPixels)(const Bytes&, const BmpHeader&);
};

void PrintTo(const BitmapCase& c, std::ostream* out) {
    *out << rw::test::paramName(c.behaviour);
}

class ArtworkBitmap : public ::testing::TestWithParam<BitmapCase> {};

// Run-length coding stores the image bottom-up, so both heights are positive.
TEST_P(ArtworkBitmap, IsAWellFormedFileOfItsSizeDepthAndCoding) {
    const BitmapCase& c = GetParam();
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    const rw::res::Bitmap* bitmap = module->bitmap(c.id);
    ASSERT_NE(bitmap, nullptr);
    // These four are the module's own reading of the file; the checks below repeat them on the
    // bytes, so both views must agree.
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    EXPECT_EQ(bitmap->bitsPerPixel, c.bits);
    EXPECT_EQ(bitmap->runLengthCoded, c.runLengthCoded);

    const Bytes& file = bitmap->file;
    // Stops the test here, because the header reads need the 14 + 40 bytes of both headers.
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), file.size());
    const BmpHeader h = readBmpHeader(file);
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.height, c.height);
    EXPECT_EQ(h.bits, c.bits);
    EXPECT_EQ(h.compression, c.compression);
    EXPECT_LE(h.colours, c.maxColours);
    // The palette follows the headers at four bytes a colour, with the pixels right behind: 1078
    // for 256 colours, 118 for 16.
    EXPECT_EQ(h.dataOffset, 14u + 40u + 4u * h.colours);
    EXPECT_EQ(c.checkPixels(file, h), "");
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ArtworkBitmap,
    ::testing::Values(BitmapCase{"WatermarkIsRunLengthCoded8BitOf165By325",
                                 rw::ids::image::kWatermark, 165, 325, 8, true, 1, 256, checkRle8},
                      BitmapCase{"HeaderIsUncompressed4BitOf495By65", rw::ids::image::kHeader, 495,
                                 65, 4, false, 0, 16, check4Bit}),
    [](const auto& p) { return std::string(p.param.behaviour); });

TEST(Artwork, SwapIconHasA32And16PixelImageWithAlpha) {
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    const rw::res::Icon* icon = module->icon(rw::ids::image::kSwapIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);

    const Bytes& file = icon->file;
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(le16(file, 0), 0);
    EXPECT_EQ(le16(file, 2), 1); // an icon, not a cursor
    const unsigned count = le16(file, 4);
    // Six bytes of directory header, then 16 for each entry; the loop indexes entries unchecked
    // and relies on this.
    ASSERT_GE(file.size(), 6u + 16u * count);
    std::set<int> sizes;
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        // One byte cannot hold 256, so the format writes that size as zero.
        const int size = file[entry] == 0 ? 256 : file[entry];
        EXPECT_EQ(file[entry + 1], file[entry]) << "square image";
        EXPECT_EQ(le16(file, entry + 6), 32) << "bits per pixel of image " << i;
        const std::uint32_t length = le32(file, entry + 8);
        const std::uint32_t offset = le32(file, entry + 12);
        // Widened before adding, so that two large 32-bit values do not wrap round to a small sum.
        ASSERT_LE(std::size_t{offset} + length, file.size()) << "image " << i;
        // BITMAPINFOHEADER with the height of the colour and mask planes together
        EXPECT_EQ(le32(file, offset), 40u);
        EXPECT_EQ(static_cast<int>(le32(file, offset + 4)), size);
        EXPECT_EQ(static_cast<int>(le32(file, offset + 8)), 2 * size);
        EXPECT_EQ(le16(file, offset + 14), 32);
        const std::size_t pixels = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
        const std::size_t maskStride = (static_cast<std::size_t>(size) + 31) / 32 * 4;
        // Header, four bytes per pixel, then a one-bit mask in rows padded to four bytes. For 32
        // pixels that is 40 + 4096 + 128 = 4264, for 16 it is 40 + 1024 + 64 = 1128.
        EXPECT_EQ(length, 40 + pixels * 4 + maskStride * static_cast<std::size_t>(size));
        std::size_t clear = 0;
        std::size_t solid = 0;
        // The length check above does not stop the test, so the loop keeps its own bound on the
        // file. Alpha is the last of each pixel's four bytes.
        for (std::size_t p = 0; p < pixels && offset + 40 + p * 4 + 3 < file.size(); ++p) {
            const std::uint8_t alpha = file[offset + 40 + p * 4 + 3];
            clear += alpha == 0 ? 1 : 0;
            solid += alpha == 255 ? 1 : 0;
        }
        // More than a tenth: at least 103 of 1024 pixels for size 32, and 26 of 256 for size 16.
        EXPECT_GT(clear, pixels / 10) << "image " << i << " has a transparent background";
        EXPECT_GT(solid, pixels / 10) << "image " << i << " shows something";
        sizes.insert(size);
    }
    // Both sizes must be present and no other.
    EXPECT_EQ(sizes, (std::set<int>{16, 32}));
}

} // namespace
} // namespace rw::test
