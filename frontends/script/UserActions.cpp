/*
 * Does to a sheet what a user could do with it and refuses the rest. applyUserAction presses the
 * wizard buttons itself and sends type, select and click to helpers that find the control on the
 * active page, check its kind, then whether it can be reached, and only then act. That order
 * decides the outcome: a wrong id or kind is an Error even if the control is hidden, while a right
 * one out of reach is merely Ignored. Actions that do not touch the sheet are handed back as
 * NotUser.
 */
#include "frontends/script/UserActions.h"

#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "platform/ui/Sheet.h"

#include <string>
#include <utility>

namespace rw::script {

namespace {

Outcome done() {
    return Outcome{Outcome::Done, {}};
}
Outcome ignored(std::string why) {
    return Outcome{Outcome::Ignored, std::move(why)};
}
Outcome error(std::string what) {
    return Outcome{Outcome::Error, std::move(what)};
}

// The phrases carry their article because findControl builds sentences from them, such as "control
// 5 is a combo box, not an edit field".
const char* kindPhrase(res::ControlKind kind) {
    switch (kind) {
    case res::ControlKind::Static:
        return "a static text";
    case res::ControlKind::Edit:
        return "an edit field";
    case res::ControlKind::Combo:
        return "a combo box";
    case res::ControlKind::List:
        return "a list view";
    case res::ControlKind::Radio:
        return "a radio button";
    case res::ControlKind::Check:
        return "a check box";
    case res::ControlKind::Button:
        return "a button";
    case res::ControlKind::Group:
        return "a group box";
    }
    return "a control";
}

std::string pageName(const ui::Page& page) {
    return std::string(page.className()) + " (layout " + std::to_string(page.layoutId()) + ")";
}

// The control an action names, or the script error that it names none of the right kind.
template <typename Accept>
const ui::Control* findControl(const ui::Page& page, int id, Accept accept, const char* wanted,
                               Outcome& failure) {
    // A null return comes with `failure` filled in; on success `failure` is left alone. The kind
    // test is also what lets the callers cast the result to the control's class.
    const ui::Control* c = page.control(id);
    if (c == nullptr) {
        failure = error("no control " + std::to_string(id) + " on page " + pageName(page));
        return nullptr;
    }
    if (!accept(c->kind())) {
        failure = error("control " + std::to_string(id) + " is " + kindPhrase(c->kind()) +
                        ", not " + wanted);
        return nullptr;
    }
    return c;
}

// Why the user cannot reach a control, or empty when he can.
std::string unreachable(const ui::Control& c) {
    // Hidden is tested first, so a control both hidden and disabled is reported as hidden.
    if (!c.visible())
        return "hidden";
    if (!c.enabled())
        return "disabled";
    return {};
}

Outcome typeInto(ui::Sheet& sheet, const ui::Page& page, const Action& a) {
    // Starts out as Done, so it may be returned only when findControl gave null and has replaced
    // it.
    Outcome failure;
    const ui::Control* c = findControl(
        page, a.controlId, [](res::ControlKind k) { return k == res::ControlKind::Edit; },
        "an edit field", failure);
    if (c == nullptr)
        return failure;
    if (std::string why = unreachable(*c); !why.empty())
        return ignored(why);
    // The cast is valid because only the Edit kind passed findControl. A read-only field counts as
    // something the user cannot do, not as a script error.
    if (static_cast<const ui::Edit*>(c)->readOnly())
        return ignored("read-only");
    sheet.userType(a.controlId, a.text);
    return done();
}

Outcome selectIn(ui::Sheet& sheet, const ui::Page& page, const Action& a) {
    Outcome failure;
    const ui::Control* c = findControl(
        page, a.controlId, [](res::ControlKind k) { return k == res::ControlKind::Combo; },
        "a combo box", failure);
    if (c == nullptr)
        return failure;
    if (std::string why = unreachable(*c); !why.empty())
        return ignored(why);
    const auto* combo = static_cast<const ui::ComboBox*>(c);
    // For SelectText this is just the default 0 and is replaced by the search below; a negative
    // search result means that no item matches.
    int index = a.index;
    if (a.kind == ActionKind::SelectText) {
        index = combo->findStringPrefix(a.text);
        if (index < 0)
            return error("combo box " + std::to_string(a.controlId) +
                         " has no item beginning with \"" + a.text + "\"");
    } else if (index >= combo->count()) {
        // Items count from 0: with three items 0 to 2 pass and 3 is refused. Negative numbers are
        // not caught here, as parseAction has already turned them away.
        return error("combo box " + std::to_string(a.controlId) + " has no item " +
                     std::to_string(index) + " (it has " + std::to_string(combo->count()) + ")");
    }
    sheet.userSelect(a.controlId, index);
    return done();
}

Outcome clickOn(ui::Sheet& sheet, const ui::Page& page, const Action& a) {
    Outcome failure;
    const ui::Control* c = findControl(
        page, a.controlId,
        [](res::ControlKind k) {
            // Radio buttons and check boxes are clicked like push buttons, although the error text
            // just says "a button".
            return k == res::ControlKind::Button || k == res::ControlKind::Radio ||
                   k == res::ControlKind::Check;
        },
        "a button", failure);
    if (c == nullptr)
        return failure;
    if (std::string why = unreachable(*c); !why.empty())
        return ignored(why);
    sheet.userClick(a.controlId);
    return done();
}

} // namespace

// The wizard buttons are handled without a look at the active page. Each press is guarded by what
// the sheet shows or enables, except cancel, which goes through without a condition.
Outcome applyUserAction(ui::Sheet& sheet, const Action& action) {
    switch (action.kind) {
    case ActionKind::Next:
        // Asked before nextEnabled(), so a button that is absent is reported as not shown rather
        // than disabled.
        if (!sheet.nextShown())
            return ignored("not shown");
        if (!sheet.nextEnabled())
            return ignored("disabled");
        sheet.pressNext();
        return done();
    case ActionKind::Back:
        if (!sheet.backEnabled())
            return ignored("disabled");
        sheet.pressBack();
        return done();
    case ActionKind::Finish:
        if (!sheet.finishShown())
            return ignored("not shown");
        sheet.pressFinish();
        return done();
    case ActionKind::Cancel:
        sheet.pressCancel();
        return done();
    case ActionKind::Type:
    case ActionKind::SelectIndex:
    case ActionKind::SelectText:
    case ActionKind::Click:
        break;
    case ActionKind::Answer:
    case ActionKind::Dump:
    case ActionKind::Call:
    case ActionKind::Sleep:
        // Returned before the page is looked up, so these actions do not fail when no page is
        // showing.
        return Outcome{Outcome::NotUser, {}};
    }
    const ui::Page* page = sheet.activePage();
    if (page == nullptr)
        return error("no page is showing");
    if (action.kind == ActionKind::Type)
        return typeInto(sheet, *page, action);
    if (action.kind == ActionKind::Click)
        return clickOn(sheet, *page, action);
    // Only the two select kinds can get this far; selectIn tells them apart by action.kind.
    return selectIn(sheet, *page, action);
}

} // namespace rw::script
