// Parsed resources of one module: string table, dialog layouts, bitmaps, icons.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rw::res {

// Window and control style bits that the layouts use.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
// Part of the starting style of a control. A layout hides one by removing this bit with NOT, which
// turns 0x50000000 into 0x40000000.
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_EX_LAYOUTRTL = 0x00400000;
inline constexpr std::uint32_t WS_EX_RTLREADING = 0x00002000;
inline constexpr std::uint32_t DS_SETFONT = 0x0040;
// From here on the low bits mean something different for each control class. 0x0002 is ES_RIGHT on
// an edit, CBS_DROPDOWN on a combo box, BS_CHECKBOX on a button and SS_RIGHT on a static, so test
// them only once the class is known.
inline constexpr std::uint32_t ES_CENTER = 0x0001;
inline constexpr std::uint32_t ES_RIGHT = 0x0002;
inline constexpr std::uint32_t ES_MULTILINE = 0x0004;
inline constexpr std::uint32_t ES_PASSWORD = 0x0020;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t ES_READONLY = 0x0800;
inline constexpr std::uint32_t ES_NUMBER = 0x2000;
// The three combo types are numbers in the low two bits, not separate flags: mask with 3 and
// compare, since 3 shares a bit with both 1 and 2.
inline constexpr std::uint32_t CBS_SIMPLE = 0x0001;
inline constexpr std::uint32_t CBS_DROPDOWN = 0x0002;
inline constexpr std::uint32_t CBS_DROPDOWNLIST = 0x0003;
inline constexpr std::uint32_t CBS_SORT = 0x0100;
// The button types up to BS_GROUPBOX are likewise numbers, in the low four bits. BS_GROUPBOX (7)
// contains the bits of 1, 2 and 4, so a plain bit test would take a group box for a check box.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr std::uint32_t BS_CHECKBOX = 0x0002;
inline constexpr std::uint32_t BS_RADIOBUTTON = 0x0004;
inline constexpr std::uint32_t BS_AUTORADIOBUTTON = 0x0009;
inline constexpr std::uint32_t BS_AUTOCHECKBOX = 0x0003;
inline constexpr std::uint32_t BS_GROUPBOX = 0x0007;
inline constexpr std::uint32_t BS_ICON = 0x0040;
inline constexpr std::uint32_t BS_TOP = 0x0400;
inline constexpr std::uint32_t BS_MULTILINE = 0x2000;
inline constexpr std::uint32_t LVS_REPORT = 0x0001;
inline constexpr std::uint32_t LVS_SINGLESEL = 0x0004;
inline constexpr std::uint32_t LVS_SHOWSELALWAYS = 0x0008;
inline constexpr std::uint32_t SS_LEFT = 0x0000;
inline constexpr std::uint32_t SS_CENTER = 0x0001;
inline constexpr std::uint32_t SS_RIGHT = 0x0002;

enum class ControlKind { Static, Edit, Combo, List, Radio, Check, Button, Group };

// Group boxes, radio buttons and check boxes share the class name "Button"; kind is what tells
// them apart.
struct ControlTemplate {
    ControlKind kind = ControlKind::Static;
    // -1 is also what IDC_STATIC gives, so several controls of one dialog may carry it and it
    // identifies none of them.
    int id = -1;
    std::string text;      // as written in the layout
    std::string className; // "Static", "Edit", "ComboBox", "SysListView32", "Button"
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int line = 0; // line of the script, for messages
};

// Controls stand in the order of the script.
struct DialogTemplate {
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0; // dialog units
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::string caption;
    std::string fontFace; // "MS Shell Dlg"
    // Size and weight keep these values, and the face stays empty, when the script has no FONT
    // statement. Reading one also sets DS_SETFONT in style.
    int fontPoints = 8;
    int fontWeight = 400;
    // Sublanguage in the upper six bits, primary language in the lower ten: 1 << 10 | 9 is 0x0409,
    // US English.
    std::uint16_t language = 0x0409; // from the LANGUAGE statement in force
    std::vector<ControlTemplate> controls;
};

struct Bitmap {
    int id = 0;
    int width = 0, height = 0, bitsPerPixel = 0;
    bool runLengthCoded = false;
    std::vector<std::uint8_t> file; // the whole .bmp file
};

struct Icon {
    int id = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> file; // the whole .ico file
};

// An id occurs once per map. When a script defines it in several languages, the first definition
// is the one held.
struct ResourceSet {
    std::map<int, std::string> strings; // UTF-8
    std::map<int, DialogTemplate> dialogs;
    std::map<int, Bitmap> bitmaps;
    std::map<int, Icon> icons;
};

} // namespace rw::res
