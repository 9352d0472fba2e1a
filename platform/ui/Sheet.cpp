#include "platform/ui/Sheet.h"

#include "platform/resources/Module.h"
#include "platform/ui/FrontEnd.h"

#include <cstddef>
#include <utility>

namespace rw::ui {

namespace {

// The button type sits in the low four bits of the style; the rest are other flags. A style of
// 0x50010003 gives 3.
std::uint32_t buttonType(const Control& c) {
    return c.layout().style & 0x0Fu;
}

// The kind is tested first because the low style bits name a button type only on buttons.
bool isAutoRadio(const Control& c) {
    return c.kind() == res::ControlKind::Radio && buttonType(c) == res::BS_AUTORADIOBUTTON;
}

constexpr std::uint32_t kAutoThreeState = 0x0006;

} // namespace

const res::Bitmap* SheetBitmap::bitmap() const {
    return module != nullptr ? module->bitmap(id) : nullptr;
}

const res::Bitmap* sheetBitmap(const SheetBitmap& bitmap) {
    return bitmap.bitmap();
}

std::string sheetBitmapModuleName(const SheetBitmap& bitmap) {
    return bitmap.module != nullptr ? bitmap.module->fileName() : std::string();
}

Sheet::Sheet(std::string caption, Window* owner, int startPage)
    : Window(WindowRole::Sheet), caption_(std::move(caption)), owner_(owner),
      startPage_(startPage) {}

Sheet::~Sheet() = default;

void Sheet::addPage(Page* page) {
    if (page == nullptr)
        return;
    // Only the pointer is kept, so the page must stay alive as long as the sheet uses it. Adding a
    // page twice gives it two positions.
    pages_.push_back(page);
    page->attach(*this);
}

Page* Sheet::page(int index) const {
    // This range check also serves activePage(): active_ is -1 until the first activation, which
    // yields null here.
    if (index < 0 || index >= pageCount())
        return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

int Sheet::doModal() {
    return frontEnd().runSheet(*this);
}

bool Sheet::canShow() const {
    if (pages_.empty())
        return false;
    // One page without a layout refuses the whole sheet, so a run cannot stop halfway at a page
    // that has nothing to show.
    for (const Page* p : pages_)
        if (p->layout() == nullptr)
            return false;
    return true;
}

void Sheet::start() {
    if (open_)
        return;
    // Reset before the canShow() test, so a refused start reports -1 and not the result of an
    // earlier run.
    closeResult_ = -1;
    if (!canShow())
        return;
    // Must be set before activate(), which gives up after creating the page's window when the
    // sheet is not open.
    open_ = true;
    // Until a page asks otherwise a wizard offers Back and Next.
    buttons_ = PSWIZB_BACK | PSWIZB_NEXT;
    // Drops requests from before the run; those posted while the start page is activated are
    // applied below.
    posted_.clear();
    // A start index out of range falls back to the first page: with three pages, both -1 and 3
    // start at 0.
    activate(startPage_ >= 0 && startPage_ < pageCount() ? startPage_ : 0);
    dispatchPosted();
}

void Sheet::postWizardButtons(std::uint32_t buttons) {
    posted_.push_back(buttons);
}

void Sheet::dispatchPosted() {
    while (!posted_.empty()) {
        const std::uint32_t buttons = posted_.front();
        // Removed before the observer is told, so a nested dispatch cannot apply it twice. A
        // request the observer posts joins the end and is handled by this same loop.
        posted_.pop_front();
        // On a closed sheet the queue is still emptied, but nothing is applied.
        if (!open_)
            continue;
        buttons_ = buttons;
        if (observer_ != nullptr)
            observer_->buttonsApplied(*this, buttons);
    }
}

void Sheet::activate(int index) {
    Page* p = page(index);
    if (p == nullptr)
        return;
    // Set before any page code runs, so handlers that ask for the active page get the new one.
    active_ = index;
    p->createWindow();
    if (!open_)
        return;
    p->onSetActive();
    if (open_ && observer_ != nullptr)
        observer_->pageActivated(*this, index);
}

void Sheet::close(int result) {
    // The first close wins; a later one changes neither the result nor notifies the observer
    // again.
    if (!open_)
        return;
    // State is settled before the observer is called, so it reads the sheet as closed with its
    // final result.
    open_ = false;
    closeResult_ = result;
    posted_.clear();
    if (observer_ != nullptr)
        observer_->sheetClosed(*this, result);
}

bool Sheet::pressNext() {
    Page* p = activePage();
    if (!open_ || p == nullptr || !nextEnabled())
        return false;
    // A result of 0 from the handler allows the move; any other value keeps the page. On the last
    // page nothing moves, yet the press still counts as handled and returns true.
    if (p->onWizardNext() == 0 && open_ && active_ + 1 < pageCount())
        activate(active_ + 1);
    // Runs after the move, so requests from the old page's handler and from the new page's
    // activation apply in order and the last one stands. A page that posts nothing keeps the
    // buttons it inherited.
    dispatchPosted();
    return true;
}

bool Sheet::pressBack() {
    Page* p = activePage();
    if (!open_ || p == nullptr || !backEnabled())
        return false;
    if (p->onWizardBack() == 0 && open_ && active_ > 0)
        activate(active_ - 1);
    dispatchPosted();
    return true;
}

bool Sheet::pressFinish() {
    Page* p = activePage();
    if (!open_ || p == nullptr || !finishShown())
        return false;
    // When the page declines, the sheet stays open and the call still returns true: the result
    // tells whether the press was accepted, not whether the run ended.
    if (p->onWizardFinish())
        close(ID_WIZFINISH);
    dispatchPosted();
    return true;
}

void Sheet::pressCancel() {
    close(ID_WIZCANCEL);
}

bool Sheet::userSelect(int controlId, int index) {
    Page* p = activePage();
    if (!open_ || p == nullptr)
        return false;
    Control* c = p->control(controlId);
    if (c == nullptr || c->kind() != res::ControlKind::Combo || !c->enabled() || !c->visible())
        return false;
    // The selection changes before the notification, so the handler reads the new item.
    static_cast<ComboBox*>(c)->setCurSel(index);
    p->onCommand(controlId, CBN_SELCHANGE);
    dispatchPosted();
    return true;
}

bool Sheet::userClick(int controlId) {
    Page* p = activePage();
    if (!open_ || p == nullptr)
        return false;
    Control* c = p->control(controlId);
    if (c == nullptr || !c->enabled() || !c->visible())
        return false;
    const res::ControlKind kind = c->kind();
    if (kind != res::ControlKind::Radio && kind != res::ControlKind::Check &&
        kind != res::ControlKind::Button)
        return false;
    auto* clicked = static_cast<Button*>(c);
    if (isAutoRadio(*clicked)) {
        const auto& all = p->controls();
        std::size_t at = 0;
        // The loop has no end test; it relies on control() returning one of the page's own
        // controls().
        while (all[at].get() != clicked)
            ++at;
        bool anyGroupMark = false;
        for (const auto& other : all)
            anyGroupMark = anyGroupMark || (other->layout().style & res::WS_GROUP) != 0;
        std::size_t first = 0, end = all.size();
        // Finds the half-open range of the clicked button's group. With marks on controls 0 and 3
        // of six, a click on 4 walks back to 3 and forward to 6, so the group is 3 to 5; a click
        // on 1 gives 0 to 2.
        if (anyGroupMark) {
            first = at;
            while (first > 0 && (all[first]->layout().style & res::WS_GROUP) == 0)
                --first;
            end = at + 1;
            while (end < all.size() && (all[end]->layout().style & res::WS_GROUP) == 0)
                ++end;
        }
        for (std::size_t i = first; i < end; ++i)
            if (i != at && isAutoRadio(*all[i]))
                static_cast<Button&>(*all[i]).setCheck(0);
        clicked->setCheck(1);
    } else if (kind == res::ControlKind::Check) {
        // Only the auto types change by themselves. The three-state type cycles 0, 1, 2, 0; other
        // check boxes keep their state and just notify the page.
        if (buttonType(*clicked) == res::BS_AUTOCHECKBOX)
            clicked->setCheck(clicked->checked() == 0 ? 1 : 0);
        else if (buttonType(*clicked) == kAutoThreeState)
            clicked->setCheck((clicked->checked() + 1) % 3);
    }
    p->onCommand(controlId, BN_CLICKED);
    dispatchPosted();
    return true;
}

bool Sheet::userType(int controlId, const std::string& text) {
    Page* p = activePage();
    if (!open_ || p == nullptr)
        return false;
    Control* c = p->control(controlId);
    if (c == nullptr || c->kind() != res::ControlKind::Edit || !c->enabled() || !c->visible())
        return false;
    auto* edit = static_cast<Edit*>(c);
    if (edit->readOnly())
        return false;
    edit->typeText(text);
    p->onCommand(controlId, EN_CHANGE);
    dispatchPosted();
    return true;
}

// Called by setExStyle() when the value really changes, whether or not the sheet is open.
void Sheet::exStyleChanged() {
    if (observer_ != nullptr)
        observer_->sheetExStyleChanged(*this);
}

} // namespace rw::ui
