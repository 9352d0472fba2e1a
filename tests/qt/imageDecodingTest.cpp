// The bitmap and icon decoder: every coding the resources may use, damaged files refused without
// reading past their end, and the shipped artwork decoded to its sizes and colours.
#include "frontends/qt/ImageDecoding.h"
#include "frontends/qt/QtImages.h"
#include "platform/resources/Module.h"
#include "resources/resourceIds.h"

#include <QByteArray>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rw::test::qt {
namespace {

using rw::qt::decodeBmpFile;
using rw::qt::decodeIcoFile;
using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// An information header and palette (RGB triples) followed by `pixels`.
Bytes dib(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
          const std::vector<std::uint32_t>& palette, const Bytes& pixels) {
    Bytes b;
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, static_cast<std::uint32_t>(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, static_cast<std::uint32_t>(palette.size()));
    put32(b, 0);
    for (std::uint32_t rgb : palette)
        put32(b, rgb); // 0x00RRGGBB is B, G, R, 0 in the file
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes bmpFile(const Bytes& body, std::size_t paletteBytes) {
    Bytes b{'B', 'M'};
    put32(b, static_cast<std::uint32_t>(14 + body.size()));
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(14 + 40 + paletteBytes));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                        kBlack = 0xFF000000;
const std::vector<std::uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

TEST(ImageDecoding, RunLengthCodedEightBitsWithRunsAbsoluteRunsDeltaAndLineEnds) {
    // 4 x 3, stored from the bottom row: row 0 (bottom) = run of 4 red; row 1 = absolute
    // green, blue, green (padded) then end of line; delta to (2, 2); one blue; end of bitmap.
    const Bytes codes = {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 2, 0, 1, 3, 0, 1};
    const auto image = decodeBmpFile(bmpFile(dib(4, 3, 8, 1, kPalette, codes), 16));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 4);
    ASSERT_EQ(image->height, 3);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image->at(x, 2), kRed) << x; // the bottom row is the last from the top
    EXPECT_EQ(image->at(0, 1), kGreen);
    EXPECT_EQ(image->at(1, 1), kBlue);
    EXPECT_EQ(image->at(2, 1), kGreen);
    EXPECT_EQ(image->at(3, 1), kBlack) << "skipped pixels keep colour 0";
    EXPECT_EQ(image->at(0, 0), kBlack);
    EXPECT_EQ(image->at(2, 0), kBlue) << "drawn after the delta";
}

TEST(ImageDecoding, RunLengthCodedFourBitsAlternatesNibbles) {
    // 6 x 1: a run of 3 alternating red/green, then an absolute run of 3 (blue, red, green)
    // in two bytes, already on a 16-bit boundary.
    const Bytes codes = {3, 0x12, 0, 3, 0x31, 0x20, 0, 1};
    const auto image = decodeBmpFile(bmpFile(dib(6, 1, 4, 2, kPalette, codes), 16));
    ASSERT_TRUE(image);
    const std::vector<std::uint32_t> expected = {kRed, kGreen, kRed, kBlue, kRed, kGreen};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(image->at(x, 0), expected[static_cast<std::size_t>(x)]) << x;
}

TEST(ImageDecoding, UncompressedDepthsAndRowOrder) {
    // 24 bits, 2 x 2, top-down (negative height): rows padded to 4 bytes.
    const Bytes rows = {0,   0, 255, 0, 255, 0, 0, 0,  // red, green
                        255, 0, 0,   0, 0,   0, 0, 0}; // blue, black
    const auto top = decodeBmpFile(bmpFile(dib(2, -2, 24, 0, {}, rows), 0));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->at(0, 0), kRed);
    EXPECT_EQ(top->at(1, 0), kGreen);
    EXPECT_EQ(top->at(0, 1), kBlue);
    // The same bytes bottom-up: the first stored row is the bottom one.
    const auto bottom = decodeBmpFile(bmpFile(dib(2, 2, 24, 0, {}, rows), 0));
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->at(0, 1), kRed);
    EXPECT_EQ(bottom->at(0, 0), kBlue);
    // 1 bit: 0b10100000 over 3 pixels with a two-colour palette.
    const auto mono =
        decodeBmpFile(bmpFile(dib(3, 1, 1, 0, {0x000000, 0x0000FF}, {0xA0, 0, 0, 0}), 8));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->at(0, 0), kBlue);
    EXPECT_EQ(mono->at(1, 0), kBlack);
    EXPECT_EQ(mono->at(2, 0), kBlue);
    // 4 bits with an index past the palette: drawn, not read out of bounds.
    const auto beyond = decodeBmpFile(bmpFile(dib(2, 1, 4, 0, {0x00FF00}, {0x0F, 0, 0, 0}), 4));
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->at(0, 0), kGreen);
    EXPECT_EQ(beyond->at(1, 0), kBlack);
    // 32 bits: the fourth byte is unused, every pixel opaque whatever it holds.
    const auto full =
        decodeBmpFile(bmpFile(dib(2, 1, 32, 0, {}, {0, 0, 255, 0, 255, 0, 0, 0x80}), 0));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->at(0, 0), kRed);
    EXPECT_EQ(full->at(1, 0), kBlue);
}

TEST(ImageDecoding, DamagedFilesGiveNoImage) {
    const Bytes good = bmpFile(dib(4, 3, 8, 1, kPalette, {4, 1, 0, 1}), 16);
    ASSERT_TRUE(decodeBmpFile(good));
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes badMagic = good;
    badMagic[0] = 'X';
    Bytes offsetPastEnd = good;
    offsetPastEnd[10] = 0xFF;
    offsetPastEnd[11] = 0xFF;
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not a bitmap", badMagic},
        {"header cut", Bytes(good.begin(), good.begin() + 30)},
        {"palette cut", Bytes(good.begin(), good.begin() + 14 + 40 + 6)},
        {"pixel offset past the end", offsetPastEnd},
        {"zero width", bmpFile(dib(0, 3, 8, 0, kPalette, {}), 16)},
        {"huge", bmpFile(dib(100000, 100000, 24, 0, {}, {}), 0)},
        {"uncompressed rows missing", bmpFile(dib(4, 4, 24, 0, {}, {1, 2, 3}), 0)},
        {"absolute run past the end", bmpFile(dib(4, 3, 8, 1, kPalette, {0, 200, 1, 2}), 16)},
        {"run-length coded top-down", bmpFile(dib(4, -3, 8, 1, kPalette, {4, 1, 0, 1}), 16)},
        {"unknown depth", bmpFile(dib(2, 2, 7, 0, {}, Bytes(16, 0)), 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decodeBmpFile(c.file)) << c.name;
}

// An icon file of one 2 x 2 image at `bits` bits (24 or 32) with the given AND mask rows.
Bytes icoFile(std::uint16_t bits, const Bytes& colour, const Bytes& mask) {
    Bytes image = dib(2, 4, bits, 0, {}, colour);
    image.insert(image.end(), mask.begin(), mask.end());
    Bytes b;
    put16(b, 0);
    put16(b, 1);
    put16(b, 1);
    b.insert(b.end(), {2, 2, 0, 0});
    put16(b, 1);
    put16(b, bits);
    put32(b, static_cast<std::uint32_t>(image.size()));
    put32(b, 22);
    b.insert(b.end(), image.begin(), image.end());
    return b;
}

TEST(ImageDecoding, IconImagesTakeAlphaOrTheirMask) {
    // 32 bits with alpha: the alpha stays, the mask is not used.
    const Bytes bgra = {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 0, 0, 0, 0, 255};
    const auto withAlpha = decodeIcoFile(icoFile(32, bgra, Bytes(8, 0xFF)));
    ASSERT_EQ(withAlpha.size(), 1u);
    EXPECT_EQ(withAlpha[0].width, 2);
    EXPECT_EQ(withAlpha[0].height, 2) << "an icon's header counts the mask's rows too";
    EXPECT_EQ(withAlpha[0].at(0, 1), 0xFFFF0000u);
    EXPECT_EQ(withAlpha[0].at(1, 1) >> 24, 128u);
    // 24 bits: the AND mask makes pixels transparent (bit set) or opaque.
    const Bytes bgr = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0};
    const Bytes mask = {0x40, 0, 0, 0, 0x80, 0, 0, 0}; // bottom row: second pixel; top: first
    const auto masked = decodeIcoFile(icoFile(24, bgr, mask));
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].at(0, 1), 0xFFFF0000u);
    EXPECT_EQ(masked[0].at(1, 1), 0u);
    EXPECT_EQ(masked[0].at(0, 0), 0u);
    EXPECT_EQ(masked[0].at(1, 0) >> 24, 0xFFu);
    EXPECT_TRUE(decodeIcoFile({0, 0, 1, 0}).empty());
    EXPECT_TRUE(decodeIcoFile({}).empty());
}

// A file of a few hundred bytes can ask for many pixels: run-length codes that end at once
// leave the whole canvas to the background, and icon entries may all point at the same data.
TEST(ImageDecoding, SmallFilesThatAskForHugeImagesStayWithinTheLimit) {
    const Bytes endAtOnce = {0, 1};
    EXPECT_TRUE(decodeBmpFile(bmpFile(dib(4096, 4096, 8, 1, kPalette, endAtOnce), 16)))
        << "16 Mi pixels is the most an image may have";
    EXPECT_FALSE(decodeBmpFile(bmpFile(dib(4097, 4096, 8, 1, kPalette, endAtOnce), 16)));

    // Ten entries over one 4096 x 4096 image: the first fills what the file may hold.
    const Bytes image = dib(4096, 2 * 4096, 8, 1, kPalette, endAtOnce);
    const std::uint16_t entries = 10;
    Bytes ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, entries);
    for (int i = 0; i < entries; ++i) {
        ico.insert(ico.end(), {0, 0, 0, 0});
        put16(ico, 1);
        put16(ico, 8);
        put32(ico, static_cast<std::uint32_t>(image.size()));
        put32(ico, 6u + 16u * entries);
    }
    ico.insert(ico.end(), image.begin(), image.end());
    ASSERT_LT(ico.size(), 300u);
    const auto images = decodeIcoFile(ico);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].width, 4096);
    EXPECT_EQ(images[0].height, 4096);
}

TEST(ImageDecoding, ShippedArtworkDecodesToItsSizesAndColours) {
    const res::Bitmap* watermark = res::ownModule()->bitmap(rw::ids::image::kWatermark);
    const res::Bitmap* header = res::ownModule()->bitmap(rw::ids::image::kHeader);
    const res::Icon* swap = res::ownModule()->icon(rw::ids::image::kSwapIcon);
    ASSERT_NE(watermark, nullptr);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(swap, nullptr);
    ASSERT_TRUE(watermark->runLengthCoded);

    const auto w = decodeBmpFile(watermark->file);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width, 165);
    EXPECT_EQ(w->height, 325);
    EXPECT_EQ(w->at(0, 0), 0xFF16365Cu) << "the deep blue at the top";
    EXPECT_EQ(w->at(0, 324), 0xFF6096BEu) << "the sky blue at the bottom";
    const auto h = decodeBmpFile(header->file);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->width, 495);
    EXPECT_EQ(h->height, 65);
    EXPECT_EQ(h->at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(h->at(10, 64), 0xFFAABED4u) << "the line along the band's bottom";

    // Where Qt's own reader knows the coding, both agree on every pixel.
    const QImage ours = rw::qt::bitmapImage(watermark);
    EXPECT_EQ(ours.format(), QImage::Format_RGB32) << "opaque, painted by copying rows";
    EXPECT_EQ(rw::qt::bitmapImage(header).pixel(10, 64), 0xFFAABED4u);
    const QImage theirs =
        QImage::fromData(QByteArray(reinterpret_cast<const char*>(watermark->file.data()),
                                    static_cast<qsizetype>(watermark->file.size())),
                         "BMP");
    if (!theirs.isNull()) {
        ASSERT_EQ(theirs.size(), ours.size());
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                ASSERT_EQ(ours.pixel(x, y) | 0xFF000000u, theirs.pixel(x, y) | 0xFF000000u)
                    << x << "," << y;
    }

    const auto icons = decodeIcoFile(swap->file);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].width, 32);
    EXPECT_EQ(icons[1].width, 16);
}

// The application's icon is read from its file when a window first asks for it, and is then the
// icon Qt's own file reading makes.
TEST(FileIconOnDemand, IsReadWhenFirstAskedAndIsThenTheFilesOwnIcon) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    const QIcon onDemand = rw::qt::fileIconOnDemand(path); // the file is not there yet

    QImage picture(48, 48, QImage::Format_ARGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            picture.setPixel(x, y, qRgba(x * 5, y * 5, 128, x < 8 ? 0 : 255));
    ASSERT_TRUE(picture.save(path, "PNG"));

    ASSERT_FALSE(onDemand.isNull()) << "read when first asked, not when made";
    const QIcon direct(path);
    EXPECT_EQ(onDemand.availableSizes(), direct.availableSizes());
    for (const int side : {16, 32, 48, 64}) {
        EXPECT_EQ(onDemand.actualSize(QSize(side, side)), direct.actualSize(QSize(side, side)));
        EXPECT_EQ(onDemand.pixmap(side).toImage(), direct.pixmap(side).toImage()) << side;
        EXPECT_EQ(onDemand.pixmap(QSize(side, side), 2.0).toImage(),
                  direct.pixmap(QSize(side, side), 2.0).toImage())
            << side << " at twice the density";
    }
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(onDemand.pixmap(32).toImage(), direct.pixmap(32).toImage()) << "read once";

    // A file that is not there gives what Qt's own reading gives: an icon without pictures.
    const QString missing = dir.filePath(QStringLiteral("none.png"));
    EXPECT_EQ(rw::qt::fileIconOnDemand(missing).isNull(), QIcon(missing).isNull());
    EXPECT_TRUE(rw::qt::fileIconOnDemand(missing).availableSizes().isEmpty());
    EXPECT_TRUE(rw::qt::fileIconOnDemand(missing).pixmap(32).isNull());
}

} // namespace
} // namespace rw::test::qt
