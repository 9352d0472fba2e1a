// Numeric values of the window system that the pages and the transcript speak in.
#pragma once

#include <cstdint>

namespace rw::ui {

// Extended window styles.
inline constexpr std::uint32_t WS_EX_LAYOUTRTL = 0x00400000;
inline constexpr std::uint32_t WS_EX_RTLREADING = 0x00002000;

// Message box styles and answers.
inline constexpr std::uint32_t MB_OK = 0x0;
inline constexpr std::uint32_t MB_OKCANCEL = 0x1;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr std::uint32_t MB_YESNO = 0x4;
inline constexpr std::uint32_t MB_TYPEMASK = 0xF; // the buttons of a box
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr std::uint32_t MB_RIGHT = 0x00080000;
inline constexpr std::uint32_t MB_RTLREADING = 0x00100000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// A box that asks Yes or No (with or without Cancel), and one with an OK button.
inline constexpr bool isYesNoQuestion(std::uint32_t style) {
    return (style & MB_TYPEMASK) == MB_YESNO || (style & MB_TYPEMASK) == MB_YESNOCANCEL;
}
inline constexpr bool hasOkButton(std::uint32_t style) {
    return (style & MB_TYPEMASK) == MB_OK || (style & MB_TYPEMASK) == MB_OKCANCEL;
}

// Wizard buttons (the sheet's button request).
inline constexpr std::uint32_t PSWIZB_BACK = 0x1;
inline constexpr std::uint32_t PSWIZB_NEXT = 0x2;
inline constexpr std::uint32_t PSWIZB_FINISH = 0x4;
// Close results of a sheet.
inline constexpr int ID_WIZFINISH = 12325;
inline constexpr int ID_WIZCANCEL = 2;

// Page flags.
inline constexpr std::uint32_t PSP_USETITLE = 0x00000008;
inline constexpr std::uint32_t PSP_HIDEHEADER = 0x00000800;
inline constexpr std::uint32_t PSP_USEHEADERTITLE = 0x00001000;
inline constexpr std::uint32_t PSP_USEHEADERSUBTITLE = 0x00002000;
// Sheet flags.
inline constexpr std::uint32_t PSH_WATERMARK = 0x00008000;
inline constexpr std::uint32_t PSH_HEADER = 0x00080000;
inline constexpr std::uint32_t PSH_WIZARD97 = 0x01000000;

// Notification codes passed to Page::onCommand.
inline constexpr int BN_CLICKED = 0;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int EN_CHANGE = 0x0300;

// Error value of combo box queries.
inline constexpr int CB_ERR = -1;

// List view column format.
inline constexpr int LVCFMT_LEFT = 0;

} // namespace rw::ui
