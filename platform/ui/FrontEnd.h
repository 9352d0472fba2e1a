// What a front end supplies to the seam: the modal loop of a sheet, message boxes, and the
// system metrics the pages use (message font, screen resolution, text measure).
#pragma once

#include "platform/ui/Api.h"
#include "platform/ui/Font.h"

#include <cstdint>
#include <string>

namespace rw::ui {

class Sheet;
class Window;

class RW_UI_API FrontEnd {
public:
    virtual ~FrontEnd();

    // Shows `sheet`, calls sheet.start(), and lets the user work until the sheet closes;
    // returns sheet.closeResult(), or -1 when the sheet cannot be shown.
    virtual int runSheet(Sheet& sheet) = 0;
    // A modal message box; returns IDOK, IDYES or IDNO. `detail`, when not empty, says more
    // than `text` (why a change failed, in the storage driver's words): a front end that shows
    // it keeps it apart from the text, below it; `text` is the same with or without it.
    virtual int messageBox(Window* owner, const std::string& text, const std::string& caption,
                           std::uint32_t style, const std::string& detail = {}) = 0;

    // The system's message-box font and vertical resolution.
    virtual Font messageFont() const;
    virtual int dpiY() const;
    // Average character width and height in pixels of a layout font, for dialog units:
    // x px = x du * cx / 4, y px = y du * cy / 8.
    virtual void dialogBaseUnits(const std::string& face, int points, int& cx, int& cy) const;
    // Width in pixels of `text` in `font` (null: the dialog font).
    virtual int textWidth(const Font* font, const std::string& text) const;
    // Height in pixels of one list view row and of the header.
    virtual int listRowHeight() const;
    virtual int listHeaderHeight() const;
};

// The front end in use. Until one is set, a headless one answers: fixed metrics (those of the
// scripted front end), every message box answered by its default button, sheets not shown (-1).
//
// The fixed metrics, which the base class answers and the scripted front end keeps:
//   message font {"DejaVu Sans", height -12, weight 400}; 96 dots per inch;
//   dialog base units cx 6, cy 13 for an 8-point layout font, scaled by points / 8 and
//   rounded to the nearest pixel (a layout without a size counts as 8 points);
//   text width 6 pixels per character (UTF-8 code point), 7 in a font of weight 700 or more;
//   list view rows 17 pixels high, the header 20.
RW_UI_API FrontEnd& frontEnd();
RW_UI_API void setFrontEnd(FrontEnd* frontEnd); // null: back to the headless one

// The default button of a message box of `style`: IDYES for a Yes/No question (MB_YESNO,
// MB_YESNOCANCEL), IDOK otherwise.
RW_UI_API int defaultMessageAnswer(std::uint32_t style);

} // namespace rw::ui
