/*
 * Turns the happenings of a run into JSON objects, each written as one line. The event methods
 * gather fields from the sheet, page or window they are given and hand the object to write(),
 * which alone touches the stream and counts its bytes. Ordinary events stop for good at the first
 * one that does not fit; closing events pass regardless, so a run that filled the transcript can
 * still record its error and its results.
 */
#include "frontends/script/Transcript.h"

#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <nlohmann/json.hpp>

namespace rw::script {

namespace {

using Json = nlohmann::ordered_json;

// The ordered JSON type keeps fields in the order they are assigned, which puts "event" first and
// makes the assignment order in the methods below the output order. The default nlohmann type
// would sort the keys.
Json event(const char* name) {
    Json e = Json::object();
    e["event"] = name;
    return e;
}

Json bitmapJson(const ui::SheetBitmap& b) {
    Json j = Json::object();
    j["id"] = b.id;
    // Without a bitmap the object keeps its id and both sizes are 0, so the fields are the same in
    // either case.
    const res::Bitmap* bitmap = ui::sheetBitmap(b);
    j["width"] = bitmap != nullptr ? bitmap->width : 0;
    j["height"] = bitmap != nullptr ? bitmap->height : 0;
    if (b.module != nullptr)
        j["module"] = ui::sheetBitmapModuleName(b);
    else
        j["module"] = nullptr;
    return j;
}

Json fontJson(const ui::Font& f) {
    Json j = Json::object();
    j["face"] = f.face;
    j["height"] = f.height;
    j["weight"] = f.weight;
    return j;
}

// The fields common to all controls come first, then those of the kind. The casts below are
// unchecked: kind() must agree with the control's real class.
Json controlJson(const ui::Control& c) {
    Json j = Json::object();
    j["id"] = c.id();
    j["kind"] = Transcript::kindName(c);
    j["text"] = c.text();
    j["enabled"] = c.enabled();
    j["visible"] = c.visible();
    switch (c.kind()) {
    case res::ControlKind::Edit: {
        const auto& e = static_cast<const ui::Edit&>(c);
        j["limit"] = e.effectiveLimit();
        j["readOnly"] = e.readOnly();
        break;
    }
    case res::ControlKind::Combo: {
        const auto& combo = static_cast<const ui::ComboBox&>(c);
        Json items = Json::array();
        for (const auto& item : combo.items()) {
            Json i = Json::object();
            i["text"] = item.text;
            i["data"] = item.data;
            items.push_back(std::move(i));
        }
        j["items"] = std::move(items);
        // Any negative selection is written as -1, leaving readers a single value for "nothing
        // selected".
        j["selected"] = combo.curSel() >= 0 ? combo.curSel() : -1;
        break;
    }
    case res::ControlKind::List: {
        const auto& list = static_cast<const ui::ListView&>(c);
        Json columns = Json::array();
        for (int i = 0; i < list.columnCount(); ++i) {
            Json col = Json::object();
            col["header"] = list.column(i)->header;
            col["width"] = list.column(i)->width;
            columns.push_back(std::move(col));
        }
        j["columns"] = std::move(columns);
        Json rows = Json::array();
        for (const auto& row : list.rows())
            rows.push_back(Json(row));
        j["rows"] = std::move(rows);
        break;
    }
    case res::ControlKind::Radio:
    case res::ControlKind::Check:
        // Any non-zero check state counts as checked, so a state of 2 is written as true just like
        // 1.
        j["checked"] = static_cast<const ui::Button&>(c).checked() != 0;
        break;
    case res::ControlKind::Button: {
        // A button without an icon gets an explicit null, so the field is present for every
        // button.
        const auto icon = static_cast<const ui::Button&>(c).iconId();
        if (icon)
            j["icon"] = *icon;
        else
            j["icon"] = nullptr;
        break;
    }
    case res::ControlKind::Static:
    case res::ControlKind::Group:
        break;
    }
    // Unlike the icon, a font that is not set leaves the field out altogether, and other kinds
    // never have it even if they carry a font.
    if ((c.kind() == res::ControlKind::Static || c.kind() == res::ControlKind::Edit) &&
        c.font() != nullptr)
        j["font"] = fontJson(*c.font());
    return j;
}

} // namespace

const char* Transcript::kindName(const ui::Control& control) {
    switch (control.kind()) {
    case res::ControlKind::Static:
        return "static";
    case res::ControlKind::Edit:
        return "edit";
    case res::ControlKind::Combo:
        return "combo";
    case res::ControlKind::List:
        return "list";
    case res::ControlKind::Radio:
        return "radio";
    case res::ControlKind::Check:
        return "check";
    case res::ControlKind::Button:
        return "button";
    case res::ControlKind::Group:
        return "group";
    }
    // Reached only by a value outside the kinds listed above.
    return "static";
}

const char* Transcript::ownerName(const ui::Window* owner) {
    if (owner == nullptr)
        return "none";
    switch (owner->role()) {
    case ui::WindowRole::Page:
        return "page";
    case ui::WindowRole::Sheet:
        return "sheet";
    case ui::WindowRole::Console:
        break;
    }
    return "console";
}

// The template is defined here because only the methods in this source file call it, and the
// header can then do without the JSON library.
template <typename J> void Transcript::write(const J& e, bool closing) {
    // An indent of -1 puts the whole object on one line, and line breaks inside texts are escaped.
    // Without the replace handler, dump() would throw on a text that is not valid UTF-8.
    const std::string line =
        e.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
    // The newline counts too. With 67,108,800 bytes written, a line of 64 bytes just reaches
    // kLimit and is kept, while one of 65 is dropped. After a drop even a shorter ordinary event
    // is refused, so the transcript breaks off at one point instead of having gaps.
    if (!closing && (full_ || written_ + line.size() > kLimit)) {
        full_ = true;
        return;
    }
    // Closing events are counted as well and may carry the total past kLimit; the next ordinary
    // event then finds no room.
    written_ += line.size();
    out_ << line;
    // Flushed line by line, so the events up to an abrupt end are not left in the stream's buffer
    // and good() notices a failed write early.
    out_.flush();
}

void Transcript::sheet(const ui::Sheet& sheet) {
    Json e = event("sheet");
    e["caption"] = sheet.caption();
    Json pages = Json::array();
    for (int i = 0; i < sheet.pageCount(); ++i) {
        const ui::Page& p = *sheet.page(i);
        Json j = Json::object();
        j["class"] = p.className();
        j["layout"] = p.layoutId();
        j["title"] = p.title();
        j["headerTitle"] = p.headerTitle();
        j["headerSubtitle"] = p.headerSubtitle();
        j["hideHeader"] = (p.flags() & ui::PSP_HIDEHEADER) != 0;
        pages.push_back(std::move(j));
    }
    e["pages"] = std::move(pages);
    e["watermark"] = bitmapJson(sheet.watermark());
    e["header"] = bitmapJson(sheet.header());
    write(e);
}

void Transcript::page(const ui::Sheet& sheet, int index) {
    const ui::Page* p = sheet.page(index);
    // An index that has no page produces no event.
    if (p == nullptr)
        return;
    Json e = event("page");
    e["index"] = index;
    e["class"] = p->className();
    e["layout"] = p->layoutId();
    e["title"] = p->title();
    e["headerTitle"] = p->headerTitle();
    e["headerSubtitle"] = p->headerSubtitle();
    write(e);
}

// Reads the sheet's present state; the flags that the observer callback receives are not used.
void Transcript::buttons(const ui::Sheet& sheet) {
    Json e = event("buttons");
    e["back"] = sheet.backEnabled();
    e["next"] = sheet.nextEnabled();
    e["finish"] = sheet.finishShown();
    write(e);
}

void Transcript::message(const ui::Window* owner, const std::string& text,
                         const std::string& caption, std::uint32_t style, Answer answer) {
    Json e = event("message");
    e["owner"] = ownerName(owner);
    // The null test comes first, so a box without an owner is written as false and no style is
    // read.
    e["ownerRtl"] = owner != nullptr && (owner->exStyle() & ui::WS_EX_LAYOUTRTL) != 0;
    e["caption"] = caption;
    e["text"] = text;
    e["style"] = style;
    e["answer"] = answerName(answer);
    write(e);
}

void Transcript::controls(const ui::Page& page) {
    Json e = event("controls");
    e["class"] = page.className();
    e["layout"] = page.layoutId();
    e["rtl"] = (page.exStyle() & ui::WS_EX_LAYOUTRTL) != 0;
    e["exStyle"] = page.exStyle();
    Json list = Json::array();
    // Hidden and disabled controls are listed too; their "visible" and "enabled" fields tell them
    // apart.
    for (const auto& c : page.controls())
        list.push_back(controlJson(*c));
    e["controls"] = std::move(list);
    write(e);
}

void Transcript::ignored(const std::string& action, const std::string& reason) {
    Json e = event("ignored");
    e["action"] = action;
    e["reason"] = reason;
    write(e);
}

void Transcript::endOfScript() {
    write(event("end-of-script"), true);
}

void Transcript::error(const std::string& message) {
    Json e = event("error");
    e["message"] = message;
    // Has to be a closing event, since the message may be the very one saying that the transcript
    // is full.
    write(e, true);
}

void Transcript::close(int result) {
    Json e = event("close");
    e["result"] = result;
    write(e, true);
}

void Transcript::result(const std::string& entry, int value) {
    Json e = event("result");
    e["entry"] = entry;
    e["value"] = value;
    write(e, true);
}

} // namespace rw::script
