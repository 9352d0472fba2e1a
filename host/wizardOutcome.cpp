#include "host/wizardOutcome.h"

#include "platform/ui/Sheet.h"
#include "platform/ui/Styles.h"

namespace rw::host {

namespace {
constexpr std::uint32_t kIconBits = 0xF0; // the icon of a message box style
}

int OutcomeWatch::exitStatus() const {
    if (!shown_)
        return kRefused;
    if (closeResult_ != ui::ID_WIZFINISH)
        return kCancelled;
    return errorOnLastPage_ ? kFailed : kCompleted;
}

int OutcomeWatch::runSheet(ui::Sheet& sheet) {
    // A nested wizard's sheet (one the guard let through) is not the command's.
    if (open_ != nullptr || shown_)
        return inner_.runSheet(sheet);
    open_ = &sheet;
    const int result = inner_.runSheet(sheet);
    open_ = nullptr;
    shown_ = result != -1;
    closeResult_ = result;
    return result;
}

int OutcomeWatch::messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                             std::uint32_t style, const std::string& detail) {
    // The completion page, the last one, reports a change the storage system refused with an
    // error box; the other pages' error boxes are checks the user answered by going on.
    if (open_ != nullptr && (style & kIconBits) == ui::MB_ICONERROR && open_->pageCount() > 0 &&
        open_->activeIndex() == open_->pageCount() - 1) {
        errorOnLastPage_ = true;
        message_ = text;
    }
    // Before any sheet: the wizard's refusal to open.
    if (open_ == nullptr && !shown_)
        message_ = text;
    return inner_.messageBox(owner, text, caption, style, detail);
}

} // namespace rw::host
