#include "platform/ui/Control.h"

#include <cstddef>

namespace rw::ui {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

void Edit::setLimitText(int limit) {
    limit_ = limit;
    changed();
}

bool Edit::readOnly() const {
    return (layout().style & res::ES_READONLY) != 0;
}

void Edit::typeText(const std::string& typed) {
    // The limit counts bytes of the system code page (UTF-8); a character that does not fit
    // as a whole is not typed, so the text never ends in a broken sequence.
    const int limit = effectiveLimit();
    std::size_t keep = typed.size();
    if (keep > static_cast<std::size_t>(limit)) {
        keep = static_cast<std::size_t>(limit);
        while (keep > 0 && isContinuationByte(typed[keep]))
            --keep;
    }
    setText(typed.substr(0, keep));
}

} // namespace rw::ui
