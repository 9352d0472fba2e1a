/*
 * Builds one child view for each control of a ui::Page and keeps those views in step with the
 * page, which it observes for its whole life. The page calls in through controlsCreated,
 * controlChanged and pageExStyleChanged, and each of these refreshes the focus, shortcut, name or
 * geometry state that depends on the change. Arrow keys in a radio group go the other way, through
 * a hook, and end as a click sent to the sink. The order of views_ is the page's control order,
 * and stacking, Tab order, radio groups and label lookup all work by index in it.
 */
#include "frontends/qt/PageView.h"

#include "frontends/qt/Accessibility.h"

#include "frontends/qt/ControlViews.h"
#include "frontends/qt/Fonts.h"
#include "frontends/qt/UserActionSink.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"

#include <QKeySequence>
#include <QShortcut>

namespace rw::qt {

// The observer found on the page is kept in previous_ before this view replaces it, so that the
// destructor can put it back. The font must be ready before controlsCreated runs, because each
// view is synced with it; a page whose controls already exist is built here at once.
PageView::PageView(ui::Page& page, UserActionSink& sink, QWidget* parent)
    : QWidget(parent), page_(page), sink_(sink), previous_(page.observer()) {
    setObjectName(QStringLiteral("page%1").arg(page.layoutId()));
    std::string face = "MS Shell Dlg";
    int points = 8;
    if (const res::DialogTemplate* layout = page.layout()) {
        face = layout->fontFace;
        points = layout->fontPoints;
    }
    font_ = layoutFont(face, points, ui::frontEnd().dpiY());
    setFont(font_);
    page_.setObserver(this);
    applyDirection();
    if (page_.created())
        controlsCreated(page_);
}

PageView::~PageView() {
    // The old observer returns only while this view is still the registered one; an observer set
    // later stays in place.
    if (page_.observer() == this)
        page_.setObserver(previous_);
}

bool PageView::rightToLeft() const {
    return (page_.exStyle() & ui::WS_EX_LAYOUTRTL) != 0;
}

QWidget* PageView::controlWidget(int id) const {
    const ControlView* v = view(id);
    return v != nullptr ? v->widget() : nullptr;
}

ControlView* PageView::view(int id) const {
    for (const auto& v : views_)
        if (v->id() == id)
            return v.get();
    return nullptr;
}

void PageView::controlsCreated(ui::Page&) {
    // The views are built once; a second notification would otherwise double every widget.
    if (!views_.empty())
        return;
    ViewHooks hooks;
    hooks.sink = &sink_;
    hooks.arrow = [this](int id, int step) { moveInGroup(id, step); };
    for (const auto& control : page_.controls()) {
        views_.push_back(makeControlView(*control, this, hooks));
        views_.back()->sync(font_);
    }
    // Later controls of the layout lie above earlier ones (a group box under its contents),
    // and Tab follows the layout's order.
    for (const auto& v : views_)
        v->widget()->raise();
    QWidget* previous = nullptr;
    for (QWidget* w : tabChain()) {
        if (previous != nullptr)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // These passes read the complete views_, so they come after the loop that fills it.
    updateRadioFocus();
    updateMnemonics();
    updateAccessibleNames();
    place();
}

void PageView::controlChanged(ui::Control& control) {
    for (const auto& v : views_) {
        // Compared by address, not by id, so that controls sharing an id stay apart.
        if (&v->control() != &control)
            continue;
        v->sync(font_);
        // Checking one radio button moves the Tab stop of its whole group, so the policies are
        // worked out again.
        if (v->isRadio())
            updateRadioFocus();
        if (v->control().kind() == res::ControlKind::Static)
            updateMnemonics();
        updateAccessibleNames();
        return;
    }
}

void PageView::pageExStyleChanged(ui::Page&) {
    applyDirection();
    place();
}

void PageView::applyDirection() {
    setLayoutDirection(rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

void PageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PageView::place() {
    const bool mirrored = rightToLeft();
    const int pageWidth = width();
    for (const auto& v : views_) {
        const ui::PixelRect r = v->control().pixelRect();
        // Qt does not mirror geometry set by hand. On a page 300 wide, a control at x 10 with
        // width 50 goes to 300 - 10 - 50 = 240.
        const int x = mirrored ? pageWidth - r.x - r.width : r.x;
        const int h = v->fitHeight(r.width, r.height);
        v->widget()->setGeometry(x, r.y, r.width, h);
    }
}

bool PageView::takesTabFocus(const ControlView& v) const {
    const QWidget* w = v.widget();
    // Asks the control, not the widget, for visibility: a widget counts as invisible while its
    // parent page is hidden.
    return (w->focusPolicy() & Qt::TabFocus) != 0 && v.control().enabled() && v.control().visible();
}

// Click-only widgets are in the chain too, so a radio button that becomes the Tab stop later
// already has its place.
std::vector<QWidget*> PageView::tabChain() const {
    std::vector<QWidget*> chain;
    for (const auto& v : views_)
        if (v->widget()->focusPolicy() != Qt::NoFocus)
            chain.push_back(v->widget());
    return chain;
}

bool PageView::focusFirst() {
    for (const auto& v : views_) {
        if (!takesTabFocus(*v))
            continue;
        v->widget()->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

// Walks back to the nearest WS_GROUP control, or to 0. With marks at 2 and 5 among 8 views, index
// 3 gives 2 and index 1 gives 0. A page with no marks is one single group.
std::size_t PageView::groupStart(std::size_t index) const {
    bool marks = false;
    for (const auto& v : views_)
        marks = marks || (v->control().layout().style & res::WS_GROUP) != 0;
    if (!marks)
        return 0;
    while (index > 0 && (views_[index]->control().layout().style & res::WS_GROUP) == 0)
        --index;
    return index;
}

std::size_t PageView::groupEnd(std::size_t index) const {
    bool marks = false;
    for (const auto& v : views_)
        marks = marks || (v->control().layout().style & res::WS_GROUP) != 0;
    if (!marks)
        return views_.size();
    // The first step passes the control's own mark, which would end the group at once. The result
    // is one past the last member: with marks at 2 and 5 of 8, index 2 gives 5 and index 6 gives
    // 8.
    ++index;
    while (index < views_.size() && (views_[index]->control().layout().style & res::WS_GROUP) == 0)
        ++index;
    return index;
}

// Focus policies follow the layout: Tab stops at WS_TABSTOP controls; in a group of radio
// buttons it stops at the checked one (or, with none checked, at the marked ones).
void PageView::updateRadioFocus() {
    for (std::size_t i = 0; i < views_.size(); ++i) {
        ControlView& v = *views_[i];
        const res::ControlKind kind = v.control().kind();
        if (kind == res::ControlKind::Static || kind == res::ControlKind::Group) {
            v.widget()->setFocusPolicy(Qt::NoFocus);
            continue;
        }
        if (kind != res::ControlKind::Radio) {
            v.widget()->setFocusPolicy(v.tabStop() ? Qt::StrongFocus : Qt::ClickFocus);
            continue;
        }
        const std::size_t first = groupStart(i), end = groupEnd(i);
        bool anyChecked = false, anyStop = false;
        for (std::size_t j = first; j < end; ++j) {
            if (!views_[j]->isRadio())
                continue;
            anyChecked =
                anyChecked || static_cast<ui::Button&>(views_[j]->control()).checked() != 0;
            anyStop = anyStop || views_[j]->tabStop();
        }
        const bool checked = static_cast<ui::Button&>(v.control()).checked() != 0;
        // With three radio buttons, only the first marked WS_TABSTOP and the third checked, Tab
        // stops at the third; with none checked, at the first. A group without any mark gets no
        // Tab stop.
        const bool stop = anyStop && (anyChecked ? checked : v.tabStop());
        v.widget()->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void PageView::moveInGroup(int id, int step) {
    std::size_t at = views_.size();
    for (std::size_t i = 0; i < views_.size(); ++i)
        if (views_[i]->id() == id)
            at = i;
    if (at == views_.size())
        return;
    const std::size_t first = groupStart(at), end = groupEnd(at);
    std::vector<std::size_t> radios;
    for (std::size_t j = first; j < end; ++j)
        if (views_[j]->isRadio() && views_[j]->control().enabled() &&
            views_[j]->control().visible())
            radios.push_back(j);
    if (radios.size() < 2)
        return;
    std::size_t pos = 0;
    while (pos < radios.size() && radios[pos] != at)
        ++pos;
    // The starting button is itself disabled or hidden, or is no radio button, so there is no
    // position to step from.
    if (pos == radios.size())
        return;
    const std::size_t n = radios.size();
    // Wraps at both ends: of three, position 2 steps forward to 0, and position 0 steps back to (0
    // + 3 - 1) % 3 = 2. Adding n first keeps the unsigned value from going below zero.
    const std::size_t next = step > 0 ? (pos + 1) % n : (pos + n - 1) % n;
    ControlView& target = *views_[radios[next]];
    target.widget()->setFocus(Qt::OtherFocusReason);
    // The check mark is not set here; the move is reported as a click on the target.
    sink_.userClicked(target.id());
}

void PageView::updateMnemonics() {
    for (QShortcut* s : shortcuts_)
        delete s;
    shortcuts_.clear();
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (views_[i]->control().kind() != res::ControlKind::Static)
            continue;
        const QString key = views_[i]->mnemonicText();
        if (key.isEmpty())
            continue;
        auto* s = new QShortcut(QKeySequence::mnemonic(QStringLiteral("&") + key), this);
        s->setContext(Qt::WindowShortcut);
        // Captures the label's index, since focusAfter searches onward from it.
        QObject::connect(s, &QShortcut::activated, this, [this, i] { focusAfter(i); });
        shortcuts_.push_back(s);
    }
}

namespace {

bool isLabel(const ui::Control& c) {
    return (c.kind() == res::ControlKind::Static || c.kind() == res::ControlKind::Group) &&
           !c.text().empty();
}

bool contains(const ui::PixelRect& outer, const ui::PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

QString plainText(const ui::Control& c) {
    return withoutMnemonics(
        QString::fromUtf8(c.text().data(), static_cast<qsizetype>(c.text().size())));
}

} // namespace

QString PageView::accessibleNameOf(std::size_t index) const {
    const ui::Control& c = views_[index]->control();
    switch (c.kind()) {
    case res::ControlKind::Static:
    case res::ControlKind::Group:
    case res::ControlKind::Radio:
    case res::ControlKind::Check:
        return plainText(c);
    case res::ControlKind::Button:
        if (!c.text().empty())
            return plainText(c);
        // A button with only an icon is named by the group box around it.
        for (std::size_t j = index; j-- > 0;) {
            // Searching backwards finds the nearest earlier group box first; the bounds test
            // passes over one that merely precedes the button.
            const ui::Control& g = views_[j]->control();
            if (g.kind() == res::ControlKind::Group && !g.text().empty() &&
                contains(g.pixelRect(), c.pixelRect()))
                return plainText(g);
        }
        break;
    case res::ControlKind::Edit:
    case res::ControlKind::Combo:
    case res::ControlKind::List:
        break;
    }
    if (const std::optional<std::size_t> label = labelOf(index))
        return plainText(views_[*label]->control());
    return QString();
}

std::optional<std::size_t> PageView::labelOf(std::size_t index) const {
    // The label that stands before the control: the nearest static text or group box above it
    // in the layout's order.
    for (std::size_t j = index; j-- > 0;)
        if (isLabel(views_[j]->control()))
            return j;
    return std::nullopt;
}

void PageView::updateAccessibleNames() {
    for (std::size_t i = 0; i < views_.size(); ++i) {
        QWidget* w = views_[i]->widget();
        const QString name = accessibleNameOf(i);
        if (w->accessibleName() != name)
            w->setAccessibleName(name);
        // A drop-down list is labelled by the text it is named after.
        if (views_[i]->control().kind() == res::ControlKind::Combo) {
            const std::optional<std::size_t> label = labelOf(i);
            setAccessibleLabel(w, label ? views_[*label]->widget() : nullptr);
        }
        // An icon button shows its name as its tooltip too.
        if (views_[i]->control().kind() == res::ControlKind::Button &&
            views_[i]->control().text().empty() && w->toolTip() != name)
            w->setToolTip(name);
    }
}

// Takes the first later control that Tab could reach, so a label before a radio group leads to its
// checked button. If there is none, focus stays where it is.
void PageView::focusAfter(std::size_t index) {
    for (std::size_t j = index + 1; j < views_.size(); ++j) {
        if (!takesTabFocus(*views_[j]))
            continue;
        views_[j]->widget()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
}

} // namespace rw::qt
