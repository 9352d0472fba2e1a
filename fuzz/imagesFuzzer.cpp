// The bitmap and icon readers: the header reader the resource parser uses and the decoders the
// Qt front end draws with (plain C++, no Qt). Whatever the bytes, a decoded image holds exactly
// width x height pixels within the decoder's size limits, and a file the decoder can draw is one
// the header reader accepts too.
#include "frontends/qt/ImageDecoding.h"
#include "fuzz/FuzzCheck.h"
#include "platform/resources/ImageHeaders.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void checkPixels(const rw::qt::Pixels& p) {
    RW_FUZZ_CHECK(p.width > 0 && p.width <= 16384 && p.height > 0 && p.height <= 16384);
    RW_FUZZ_CHECK(p.argb.size() ==
                  static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);

    const auto bitmapInfo = rw::res::readBitmapInfo(file);
    if (const auto bitmap = rw::qt::decodeBmpFile(file)) {
        checkPixels(*bitmap);
        for (const std::uint32_t pixel : bitmap->argb)
            RW_FUZZ_CHECK((pixel >> 24) == 0xFF); // shown as an opaque image
        RW_FUZZ_CHECK(bitmapInfo.has_value());
        RW_FUZZ_CHECK(bitmapInfo->width == bitmap->width);
    }

    const auto iconInfo = rw::res::readIconInfo(file);
    const std::vector<rw::qt::Pixels> icons = rw::qt::decodeIcoFile(file);
    for (const rw::qt::Pixels& icon : icons)
        checkPixels(icon);
    if (!icons.empty())
        RW_FUZZ_CHECK(iconInfo.has_value());
    return 0;
}
