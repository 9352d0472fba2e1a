/*
 * Gives assistive technology its view of widgets that draw themselves. A factory, installed once,
 * answers Qt's request for an interface according to the widget's class. Controls and labels are
 * tied by one dynamic property on the control: setAccessibleLabel writes it, and both directions
 * of the relation derive from it, the control reading its own property and the label scanning its
 * siblings. Checked and expanded states are read from the widget at each query, so no copy can go
 * stale, and actions go through the widget's own click or popup.
 */
#include "frontends/qt/Accessibility.h"

#include "frontends/qt/ChoiceButton.h"
#include "frontends/qt/ElidingComboBox.h"
#include "frontends/qt/GroupFrame.h"
#include "frontends/qt/StaticText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>

namespace rw::qt {

namespace {

// Holds a QPointer to the label on the control. Setter and getter must agree on both the name and
// the stored type, or the lookup yields null.
constexpr const char* kLabelProperty = "rwAccessibleLabel";

// The widgets of `label`'s parent that it labels.
QList<QWidget*> labelledBy(const QWidget* label) {
    QList<QWidget*> out;
    if (label == nullptr || label->parentWidget() == nullptr)
        return out;
    // Only the control stores the link, so the reverse is found by asking each sibling widget.
    // Control and label must therefore share a parent; two controls with the same label are both
    // returned.
    for (QObject* child : label->parentWidget()->children())
        if (child->isWidgetType())
            if (auto* w = static_cast<QWidget*>(child); accessibleLabel(w) == label)
                out << w;
    return out;
}

// A static text or group box: what it labels is its label-for relation.
class LabelAccessible final : public QAccessibleWidget {
public:
    LabelAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto out = QAccessibleWidget::relations(match);
        // The argument is a set of flags, so the sibling scan runs only when this relation is
        // among those asked for.
        if ((match & QAccessible::Labelled) != 0)
            for (QWidget* w : labelledBy(widget()))
                if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w))
                    out.append({iface, QAccessible::Labelled});
        return out;
    }
};

// The relation to a control's label, for the interfaces here that stand for controls.
void addLabel(const QWidget* control, QAccessible::Relation match,
              QList<QPair<QAccessibleInterface*, QAccessible::Relation>>& out) {
    if ((match & QAccessible::Label) == 0)
        return;
    if (QWidget* label = accessibleLabel(control))
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
            out.append({iface, QAccessible::Label});
}

class ChoiceAccessible final : public QAccessibleWidget {
public:
    explicit ChoiceAccessible(ChoiceButton* b)
        : QAccessibleWidget(b, b->kind() == ChoiceButton::Kind::Radio ? QAccessible::RadioButton
                                                                      : QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    // A radio button is chosen (pressed); a check box is toggled.
    QStringList actionNames() const override {
        return QStringList{radio() ? pressAction() : toggleAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        // Either name works for both kinds. ChoiceButton leaves nextCheckState empty, so the click
        // does not flip the checked state itself; it reports the click, as the mouse would, and
        // the page's control decides.
        if (name == pressAction() || name == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    ChoiceButton* button() const { return static_cast<ChoiceButton*>(widget()); }
    bool radio() const { return button()->kind() == ChoiceButton::Kind::Radio; }
};

// The closed drop-down list: named by its label, its line as its value, opened by its action.
class ComboAccessible final : public QAccessibleWidget {
public:
    explicit ComboAccessible(ElidingComboBox* c) : QAccessibleWidget(c, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return combo()->currentText();
        if (t == QAccessible::Description && QAccessibleWidget::text(t).isEmpty())
            return QString(); // the tooltip only repeats the line
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() != nullptr && combo()->view()->isVisible();
        return s;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto out = QAccessibleWidget::relations(match);
        // The base class does not know the label property, so the relation is added here.
        addLabel(widget(), match, out);
        return out;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    ElidingComboBox* combo() const { return static_cast<ElidingComboBox*>(widget()); }
};

// Returning null leaves the object to Qt's own interfaces. The widget test must precede the
// static_cast, because Qt can ask about objects that are not widgets. Qt takes ownership of a
// returned interface.
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* b = dynamic_cast<ChoiceButton*>(w))
        return new ChoiceAccessible(b);
    if (auto* c = dynamic_cast<ElidingComboBox*>(w))
        return new ComboAccessible(c);
    if (dynamic_cast<StaticText*>(w) != nullptr)
        return new LabelAccessible(w, QAccessible::StaticText);
    if (dynamic_cast<GroupFrame*>(w) != nullptr)
        return new LabelAccessible(w, QAccessible::Grouping);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

void setAccessibleLabel(QWidget* control, QWidget* label) {
    // A QPointer turns null when the label is destroyed, so a control that outlives its label
    // reads as unlabelled instead of holding a dangling pointer.
    control->setProperty(kLabelProperty, QVariant::fromValue(QPointer<QWidget>(label)));
}

QWidget* accessibleLabel(const QWidget* control) {
    if (control == nullptr)
        return nullptr;
    // A property that was never set gives an invalid QVariant, which converts to a null QPointer,
    // so the result is null here too.
    return control->property(kLabelProperty).value<QPointer<QWidget>>().data();
}

} // namespace rw::qt
