#include "platform/ui/Page.h"

#include "platform/resources/Module.h"
#include "platform/ui/Sheet.h"

#include <algorithm>

namespace rw::ui {

namespace {

// The class made here must match the kind, because edit(), combo(), list() and button() check only
// the kind before their static_cast.
std::unique_ptr<Control> makeControl(const res::ControlTemplate& layout, Page* page) {
    switch (layout.kind) {
    case res::ControlKind::Edit:
        return std::make_unique<Edit>(layout, page);
    case res::ControlKind::Combo:
        return std::make_unique<ComboBox>(layout, page);
    case res::ControlKind::List:
        return std::make_unique<ListView>(layout, page);
    case res::ControlKind::Radio:
    case res::ControlKind::Check:
    case res::ControlKind::Button:
    case res::ControlKind::Group:
        return std::make_unique<Button>(layout, page);
    case res::ControlKind::Static:
        break;
    }
    return std::make_unique<Control>(layout, page);
}

bool isButtonKind(res::ControlKind kind) {
    return kind == res::ControlKind::Radio || kind == res::ControlKind::Check ||
           kind == res::ControlKind::Button || kind == res::ControlKind::Group;
}

} // namespace

// The module is remembered here, and layout() looks in it even if another module becomes current
// later.
Page::Page(int layoutId)
    : Window(WindowRole::Page), layoutId_(layoutId), layoutModule_(res::currentResourceModule()) {}

Page::~Page() = default;

const res::DialogTemplate* Page::layout() const {
    return layoutModule_ != nullptr ? layoutModule_->dialog(layoutId_) : nullptr;
}

bool Page::onInitDialog() {
    return true;
}
bool Page::onSetActive() {
    return true;
}
int Page::onWizardNext() {
    return 0;
}
int Page::onWizardBack() {
    return 0;
}
bool Page::onWizardFinish() {
    return true;
}
void Page::onCommand(int, int) {}

// With a repeated id, the first control in layout order is returned.
Control* Page::control(int id) {
    for (auto& c : controls_)
        if (c->id() == id)
            return c.get();
    return nullptr;
}

const Control* Page::control(int id) const {
    for (const auto& c : controls_)
        if (c->id() == id)
            return c.get();
    return nullptr;
}

// A stand-in is made once per id and kind and kept for the life of the page, so that what a
// page writes into it reads back the same; it belongs to no window and reports to nobody.
template <typename T>
static T& standIn(std::vector<std::unique_ptr<Control>>& standIns, int id, res::ControlKind kind) {
    for (auto& c : standIns)
        if (c->id() == id && c->kind() == kind)
            return static_cast<T&>(*c);
    // The null page is what makes changed() report nothing and a list's hasWindow() answer false.
    res::ControlTemplate layout;
    layout.kind = kind;
    layout.id = id;
    standIns.push_back(std::make_unique<T>(layout, nullptr));
    return static_cast<T&>(*standIns.back());
}

Edit& Page::edit(int id) {
    Control* c = control(id);
    if (c != nullptr && c->kind() == res::ControlKind::Edit)
        return static_cast<Edit&>(*c);
    return standIn<Edit>(standIns_, id, res::ControlKind::Edit);
}

ComboBox& Page::combo(int id) {
    Control* c = control(id);
    if (c != nullptr && c->kind() == res::ControlKind::Combo)
        return static_cast<ComboBox&>(*c);
    return standIn<ComboBox>(standIns_, id, res::ControlKind::Combo);
}

ListView& Page::list(int id) {
    Control* c = control(id);
    if (c != nullptr && c->kind() == res::ControlKind::List)
        return static_cast<ListView&>(*c);
    return standIn<ListView>(standIns_, id, res::ControlKind::List);
}

Button& Page::button(int id) {
    Control* c = control(id);
    if (c != nullptr && isButtonKind(c->kind()))
        return static_cast<Button&>(*c);
    return standIn<Button>(standIns_, id, res::ControlKind::Button);
}

void Page::setText(int id, const std::string& text) {
    if (Control* c = control(id))
        c->setText(text);
    else
        standIn<Control>(standIns_, id, res::ControlKind::Static).setText(text);
}

std::string Page::text(int id) const {
    if (const Control* c = control(id))
        return c->text();
    // Reads back what setText() kept for an id the layout lacks; nothing is created here, so an id
    // never written gives an empty string.
    for (const auto& c : standIns_)
        if (c->id() == id && c->kind() == res::ControlKind::Static)
            return c->text();
    return std::string();
}

void Page::setWizardButtons(std::uint32_t buttons) {
    if (sheet_ != nullptr)
        sheet_->postWizardButtons(buttons);
}

void Page::attach(Sheet& sheet) {
    sheet_ = &sheet;
    setParentWindow(&sheet);
}

void Page::createWindow() {
    if (created_)
        return;
    // Set before the observer and onInitDialog() run, so that a nested call returns at once and
    // the controls are not built twice.
    created_ = true;
    if (const res::DialogTemplate* dialog = layout()) {
        controls_.reserve(dialog->controls.size());
        for (const auto& c : dialog->controls)
            controls_.push_back(makeControl(c, this));
        setExStyle(dialog->exStyle);
    }
    // Comes before onInitDialog(), so that the observer knows the controls by the time that
    // handler starts changing them.
    if (observer_ != nullptr)
        observer_->controlsCreated(*this);
    onInitDialog();
}

void Page::exStyleChanged() {
    if (observer_ != nullptr)
        observer_->pageExStyleChanged(*this);
}

} // namespace rw::ui
