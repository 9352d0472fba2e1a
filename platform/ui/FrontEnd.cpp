#include "platform/ui/FrontEnd.h"

#include "platform/ui/Styles.h"

namespace rw::ui {

namespace {

constexpr int kDialogUnitsCxAt8 = 6;
constexpr int kDialogUnitsCyAt8 = 13;
constexpr int kCharWidth = 6;
constexpr int kBoldCharWidth = 7;
constexpr int kBoldWeight = 700;
constexpr int kListRowHeight = 17;
constexpr int kListHeaderHeight = 20;

// No windows: sheets cannot be shown, message boxes take their default button.
class HeadlessFrontEnd final : public FrontEnd {
public:
    int runSheet(Sheet&) override { return -1; }
    int messageBox(Window*, const std::string&, const std::string&, std::uint32_t style,
                   const std::string&) override {
        return defaultMessageAnswer(style);
    }
};

HeadlessFrontEnd& headless() {
    static HeadlessFrontEnd instance;
    return instance;
}

FrontEnd* current = nullptr;

// Adding 4, half the divisor, rounds to the nearest pixel: at 9 points, 13 becomes (117 + 4) / 8 =
// 15.
int scaleByPoints(int at8, int points) {
    return (at8 * points + 4) / 8;
}

} // namespace

FrontEnd::~FrontEnd() = default;

Font FrontEnd::messageFont() const {
    return Font{"DejaVu Sans", -12, 400};
}

int FrontEnd::dpiY() const {
    return 96;
}

void FrontEnd::dialogBaseUnits(const std::string&, int points, int& cx, int& cy) const {
    if (points <= 0)
        points = 8;
    cx = scaleByPoints(kDialogUnitsCxAt8, points);
    cy = scaleByPoints(kDialogUnitsCyAt8, points);
}

int FrontEnd::textWidth(const Font* font, const std::string& text) const {
    const int perChar =
        (font != nullptr && font->weight >= kBoldWeight) ? kBoldCharWidth : kCharWidth;
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter counts once.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++characters;
    return characters * perChar;
}

int FrontEnd::listRowHeight() const {
    return kListRowHeight;
}

int FrontEnd::listHeaderHeight() const {
    return kListHeaderHeight;
}

FrontEnd& frontEnd() {
    return current != nullptr ? *current : headless();
}

void setFrontEnd(FrontEnd* frontEnd) {
    current = frontEnd;
}

int defaultMessageAnswer(std::uint32_t style) {
    return isYesNoQuestion(style) ? IDYES : IDOK;
}

} // namespace rw::ui
