/*
 * Shows a dialog's model controls as Qt widgets and passes the user's input back. makeControlView
 * picks a view by the control's kind, and the view's constructor creates the widget and applies
 * the fixed style bits. From then on sync copies font, content, enabled state and visibility from
 * the model to the widget, with syncContent doing the part that differs by kind. Input goes the
 * other way as a control id plus a value, sent to the sink; the views never write it into the
 * model themselves. Static texts, report lists and group boxes report nothing.
 */
#include "frontends/qt/ControlViews.h"

#include "frontends/qt/ChoiceButton.h"
#include "frontends/qt/ElidingComboBox.h"
#include "frontends/qt/Fonts.h"
#include "frontends/qt/GroupFrame.h"
#include "frontends/qt/QtImages.h"
#include "frontends/qt/StaticText.h"
#include "frontends/qt/UserActionSink.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace rw::qt {

namespace {

constexpr std::uint32_t kStaticAlignMask = 0x03;
constexpr std::uint32_t kNoPrefix = 0x80; // SS_NOPREFIX
// Counted in UTF-8 bytes like the control's own limit, and used when that limit is zero or
// negative.
constexpr int kDefaultEditLimit = 30000;

QString fromUtf8(const std::string& s) {
    // The size is passed explicitly, so a zero byte inside the string does not cut it short.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string toUtf8(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Input limits are measured in UTF-8 bytes, not in QString units: "é" is one QChar but counts as
// 2.
std::size_t utf8Size(const QString& s) {
    return static_cast<std::size_t>(s.toUtf8().size());
}

// --- static text ------------------------------------------------------------------------

class StaticView final : public ControlView {
public:
    StaticView(ui::Control& control, QWidget* parent)
        : ControlView(control, new StaticText(parent)) {
        auto* w = label();
        const std::uint32_t style = control.layout().style;
        // The alignment is a number held in the low bits, not a set of flags, so it is masked out
        // and compared whole. Anything but centre or right ends up left-aligned.
        const std::uint32_t align = style & kStaticAlignMask;
        w->setHorizontalAlignment(align == res::SS_CENTER  ? Qt::AlignHCenter
                                  : align == res::SS_RIGHT ? Qt::AlignRight
                                                           : Qt::AlignLeft);
        w->setMnemonics((style & kNoPrefix) == 0);
    }
    // With SS_NOPREFIX set an ampersand is ordinary text, so such a label offers no mnemonic even
    // if its text contains "&N".
    QString mnemonicText() const override {
        return label()->mnemonics() ? mnemonicOf(label()->text()) : QString();
    }

protected:
    void syncContent() override { label()->setText(text()); }

private:
    StaticText* label() const { return static_cast<StaticText*>(widget()); }
};

// --- edit -------------------------------------------------------------------------------

class EditView final : public ControlView {
public:
    EditView(ui::Edit& edit, QWidget* parent, UserActionSink* sink)
        : ControlView(edit, new QLineEdit(parent)), edit_(edit), sink_(sink) {
        auto* w = line();
        const std::uint32_t style = edit.layout().style;
        w->setFrame((style & res::WS_BORDER) != 0);
        if ((style & res::ES_PASSWORD) != 0)
            w->setEchoMode(QLineEdit::Password);
        if ((style & res::ES_CENTER) != 0)
            w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if ((style & res::ES_RIGHT) != 0)
            w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (edit.readOnly()) {
            // A read-only edit shows the dialog's face colour, as the platform draws it.
            w->setReadOnly(true);
            QPalette p = w->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            w->setPalette(p);
        }
        // textEdited fires for the user's edits but not for setText, so text written by
        // syncContent does not come back as typing.
        QObject::connect(w, &QLineEdit::textEdited, w, [this](const QString& now) { edited(now); });
    }

protected:
    void syncContent() override {
        auto* w = line();
        const QString wanted = text();
        // Leaving an equal text alone keeps the user's cursor, selection and undo history, which
        // setText would reset.
        if (w->text() == wanted)
            return;
        const int cursor = w->cursorPosition();
        const QSignalBlocker block(w);
        w->setText(wanted);
        // setText moves the cursor to the end, so the earlier position is put back, clamped for a
        // shorter text: cursor 7 in a text that is now 4 long becomes 4.
        w->setCursorPosition(std::min(cursor, static_cast<int>(wanted.size())));
    }

private:
    QLineEdit* line() const { return static_cast<QLineEdit*>(widget()); }

    // Typing as the platform's edit control does it: what would pass the input limit is not
    // typed (a paste keeps what fits); deleting is always possible.
    void edited(const QString& now) {
        // The widget already shows the edit, but the model has not been told of it yet, so text()
        // still gives what was there before. The two are compared to find what was inserted.
        const QString before = text();
        const std::size_t limit =
            static_cast<std::size_t>(edit_.limitText() > 0 ? edit_.limitText() : kDefaultEditLimit);
        QString result = now;
        int cursor = line()->cursorPosition();
        // The second condition lets through an edit that does not grow the text, so a text that
        // already exceeds the limit can still be shortened step by step.
        if (utf8Size(now) > limit && utf8Size(now) > utf8Size(before)) {
            // The inserted part is what lies between the common start and the common end of the
            // old and new texts. With limit 5, pasting "xyz" into the middle of "abcd" gives
            // "abxyzcd": prefix 2, suffix 2, inserted "xyz". That is cut to "x", so the result is
            // "abxcd" with the cursor at 3.
            qsizetype prefix = 0;
            while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix])
                ++prefix;
            qsizetype suffix = 0;
            // The suffix may not reach back into the prefix, or repeated letters would be counted
            // twice: from "aa" to "aaa" the prefix is 2 and the suffix 0, which leaves one "a" as
            // inserted.
            while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
                   before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix])
                ++suffix;
            const QString head = before.left(prefix);
            const QString tail = before.right(suffix);
            QString inserted = now.mid(prefix, now.size() - prefix - suffix);
            // Only the insertion is shortened, from its end; the text around it is kept whole. The
            // size is measured again each time because one character can take several bytes.
            while (!inserted.isEmpty() && utf8Size(head + inserted + tail) > limit) {
                inserted.chop(1);
                // A character outside the basic plane is two QChars. Once its low half is gone the
                // high half must go too, or half a character would stay in the text.
                if (!inserted.isEmpty() && inserted.back().isHighSurrogate())
                    inserted.chop(1);
            }
            result = head + inserted + tail;
            cursor = static_cast<int>(prefix + inserted.size());
        }
        // Here the widget is put back to the model's text and the sink hears nothing, since no
        // change came about.
        if (result == before) {
            // Nothing could be typed: the text stays as it was.
            syncContent();
            return;
        }
        if (result != now) {
            // The shortened text replaces what the widget shows before the sink is told, so both
            // hold the same string. The cursor is set afterwards because setText moves it to the
            // end.
            const QSignalBlocker block(line());
            line()->setText(result);
        }
        line()->setCursorPosition(cursor);
        if (sink_ != nullptr)
            sink_->userTyped(id(), toUtf8(result));
    }

    ui::Edit& edit_;
    UserActionSink* sink_;
};

// --- drop-down list ---------------------------------------------------------------------

class ComboView final : public ControlView {
public:
    ComboView(ui::ComboBox& combo, QWidget* parent, UserActionSink* sink)
        : ControlView(combo, new ElidingComboBox(parent)), combo_(combo) {
        auto* w = box();
        w->setEditable(false);
        w->setInsertPolicy(QComboBox::NoInsert);
        w->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        // activated comes from a choice made by the user, not from setCurrentIndex. It also fires
        // when the current item is picked again, so the sink can receive an unchanged index.
        QObject::connect(w, &QComboBox::activated, w, [this, sink](int index) {
            if (sink != nullptr)
                sink->userSelected(id(), index);
        });
    }
    int fitHeight(int, int layoutHeight) override {
        // The layout's height covers the closed box and its dropped list together, and only the
        // box's own height is returned. With a height of 120, a box of 24 and rows of 18, (120 -
        // 24) / 18 gives 5 visible items.
        const int own = box()->sizeHint().height();
        // The list that drops down shows what fits in the rest of the layout's rectangle.
        const int row = std::max(1, box()->fontMetrics().height() + 2);
        box()->setMaxVisibleItems(std::max(1, (layoutHeight - own) / row));
        return own;
    }

protected:
    void syncContent() override {
        auto* w = box();
        const QSignalBlocker block(w);
        const auto& items = combo_.items();
        // The items are rebuilt only when their count, a text or a data value differs; otherwise
        // just the selection is updated.
        bool same = w->count() == static_cast<int>(items.size());
        for (int i = 0; same && i < w->count(); ++i)
            same = w->itemText(i) == fromUtf8(items[static_cast<std::size_t>(i)].text) &&
                   w->itemData(i).toUInt() == items[static_cast<std::size_t>(i)].data;
        if (!same) {
            w->clear();
            for (const auto& item : items)
                w->addItem(fromUtf8(item.text), QVariant::fromValue(item.data));
        }
        // An index outside the list, such as a negative one for no selection, becomes -1, which
        // leaves the box blank. This must follow the rebuild, because the range is checked against
        // the new count.
        w->setCurrentIndex(combo_.curSel() >= 0 && combo_.curSel() < w->count() ? combo_.curSel()
                                                                                : -1);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    ui::ComboBox& combo_;
};

// --- report list ------------------------------------------------------------------------

class ListViewView final : public ControlView {
public:
    ListViewView(ui::ListView& list, QWidget* parent)
        : ControlView(list, new QTreeWidget(parent)), list_(list) {
        auto* w = tree();
        w->setRootIsDecorated(false);
        w->setUniformRowHeights(true);
        w->setItemsExpandable(false);
        w->setSelectionMode((list.layout().style & res::LVS_SINGLESEL) != 0
                                ? QAbstractItemView::SingleSelection
                                : QAbstractItemView::ExtendedSelection);
        w->setAllColumnsShowFocus(true);
        w->setFrameShape((list.layout().style & res::WS_BORDER) != 0 ? QFrame::StyledPanel
                                                                     : QFrame::NoFrame);
        // Column widths come from the model, so the last column must not stretch to fill the space
        // left over.
        w->header()->setStretchLastSection(false);
        w->header()->setSectionsMovable(false);
        w->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        w->setColumnCount(0);
    }
    // As high as the header and the whole rows that fit in the layout's rectangle: no row is
    // shown cut in half at the bottom.
    int fitHeight(int, int layoutHeight) override {
        // Remembered so that syncContent can fit the list again once its rows change; it stays 0
        // until the first layout, and no refit happens before that.
        layoutHeight_ = layoutHeight;
        auto* w = tree();
        const int frame = 2 * w->frameWidth();
        const int header = w->isHeaderHidden() ? 0 : w->header()->sizeHint().height();
        const int row = rowHeight();
        // Whole rows only: with a height of 100, a frame of 2, a header of 20 and rows of 17, 78 /
        // 17 gives 4 rows and a height of 90. When not even one row fits, the layout's height is
        // used as it is.
        const int rows = (layoutHeight - frame - header) / row;
        if (rows < 1)
            return layoutHeight;
        return frame + header + rows * row;
    }

protected:
    void syncContent() override {
        auto* w = tree();
        const int columns = list_.columnCount();
        QStringList headers;
        for (int c = 0; c < columns; ++c)
            headers << fromUtf8(list_.column(c)->header);
        if (w->columnCount() != columns || w->headerItem() == nullptr ||
            currentHeaders() != headers) {
            w->setColumnCount(columns);
            w->setHeaderLabels(headers);
        }
        w->setHeaderHidden(columns == 0);
        for (int c = 0; c < columns; ++c)
            if (w->columnWidth(c) != list_.columnWidth(c))
                w->setColumnWidth(c, list_.columnWidth(c));

        const auto& rows = list_.rows();
        bool same = w->topLevelItemCount() == static_cast<int>(rows.size());
        for (int r = 0; same && r < w->topLevelItemCount(); ++r) {
            const auto& cells = rows[static_cast<std::size_t>(r)];
            const QTreeWidgetItem* item = w->topLevelItem(r);
            // A row may have fewer cells than there are columns; the missing ones compare as empty
            // text. With no columns the first cell is still compared.
            for (int c = 0; same && c < std::max(columns, 1); ++c) {
                const std::string cell = c < static_cast<int>(cells.size())
                                             ? cells[static_cast<std::size_t>(c)]
                                             : std::string();
                same = item->text(c) == fromUtf8(cell);
            }
        }
        // Returning here keeps the user's selection and scroll position, which clear() and the
        // jump to the top below would lose on every sync.
        if (same)
            return;
        w->clear();
        QList<QTreeWidgetItem*> items;
        for (const auto& cells : rows) {
            auto* item = new QTreeWidgetItem;
            for (std::size_t c = 0; c < cells.size(); ++c)
                item->setText(static_cast<int>(c), fromUtf8(cells[c]));
            items << item;
        }
        // The items are created without a parent; the tree takes ownership of them here and
        // deletes them at the next clear().
        w->addTopLevelItems(items);
        // New rows (another drive's properties) are read from their first.
        w->scrollToTop();
        w->verticalScrollBar()->setValue(0);
        // The rows' own height is known now: fit the list to it again.
        if (layoutHeight_ > 0)
            w->resize(w->width(), fitHeight(w->width(), layoutHeight_));
    }

private:
    QTreeWidget* tree() const { return static_cast<QTreeWidget*>(widget()); }
    QStringList currentHeaders() const {
        QStringList out;
        const QTreeWidgetItem* h = tree()->headerItem();
        for (int c = 0; h != nullptr && c < tree()->columnCount(); ++c)
            out << h->text(c);
        return out;
    }
    // A row's height: the first row's, or, before there is one, what a row of text takes.
    int rowHeight() const {
        auto* w = tree();
        const int first = w->topLevelItemCount() > 0 ? w->sizeHintForRow(0) : -1;
        // Never below 1, because fitHeight divides by it.
        return std::max(1, first > 0 ? first : w->fontMetrics().height() + 4);
    }
    ui::ListView& list_;
    int layoutHeight_ = 0;
};

// --- push button ------------------------------------------------------------------------

class PushView final : public ControlView {
public:
    PushView(ui::Button& button, QWidget* parent, UserActionSink* sink)
        : ControlView(button, new QPushButton(parent)), button_(button) {
        auto* w = push();
        // A button that shows only its icon acts and leaves Enter to the default button
        // (Next or Finish), so a second Enter does not press it again.
        w->setAutoDefault((button.layout().style & res::BS_ICON) == 0);
        QObject::connect(w, &QPushButton::clicked, w, [this, sink] {
            if (sink != nullptr)
                sink->userClicked(id());
        });
    }
    int fitHeight(int width, int layoutHeight) override {
        // The icon is set by syncContent, so a sync has to come before this call for the icon to
        // get its size. A button of 30 by 24 gets an icon of 16, and no icon is made smaller than
        // 8.
        const QIcon icon = push()->icon();
        if (!icon.isNull()) {
            // The icon at the largest size that leaves room for the button's frame.
            const int room = std::max(8, std::min(width, layoutHeight) - 8);
            push()->setIconSize(QSize(room, room));
        }
        return layoutHeight;
    }

protected:
    void syncContent() override {
        auto* w = push();
        // Icons are compared by address, so the image is converted again only when the model
        // points to another icon.
        if (button_.icon() != icon_) {
            icon_ = button_.icon();
            w->setIcon(iconImage(icon_));
        }
        // The style bit alone is not enough: without a usable image the button shows its text, so
        // it is not left blank. When the icon does replace the text, the text becomes the tooltip,
        // with its mnemonic marks removed.
        const bool iconOnly = (button_.layout().style & res::BS_ICON) != 0 && !w->icon().isNull();
        w->setText(iconOnly ? QString() : text());
        if (iconOnly && !text().isEmpty())
            w->setToolTip(withoutMnemonics(text()));
    }

private:
    QPushButton* push() const { return static_cast<QPushButton*>(widget()); }
    ui::Button& button_;
    const res::Icon* icon_ = nullptr;
};

// --- radio button, check box ------------------------------------------------------------

class ChoiceView final : public ControlView {
public:
    ChoiceView(ui::Button& button, QWidget* parent, const ViewHooks& hooks)
        : ControlView(button, new ChoiceButton(button.kind() == res::ControlKind::Radio
                                                   ? ChoiceButton::Kind::Radio
                                                   : ChoiceButton::Kind::Check,
                                               parent)),
          button_(button) {
        auto* w = choice();
        const std::uint32_t style = button.layout().style;
        w->setMultiLine((style & res::BS_MULTILINE) != 0);
        w->setTop((style & res::BS_TOP) != 0);
        UserActionSink* sink = hooks.sink;
        QObject::connect(w, &QAbstractButton::clicked, w, [this, sink] {
            if (sink != nullptr)
                sink->userClicked(id());
        });
        // Only radio buttons hand arrow keys on, and only if a hook was given. The hook is copied
        // into the handler because the hooks reference need not outlive the constructor.
        if (button.kind() == res::ControlKind::Radio && hooks.arrow) {
            auto arrow = hooks.arrow;
            w->setArrowHandler([this, arrow](int step) { arrow(id(), step); });
        }
    }

protected:
    void syncContent() override {
        auto* w = choice();
        w->setText(text());
        // setChecked does not emit clicked, so taking over the model's state is not reported as a
        // click and needs no signal blocker.
        w->setChecked(button_.checked() != 0);
        w->update();
    }

private:
    ChoiceButton* choice() const { return static_cast<ChoiceButton*>(widget()); }
    ui::Button& button_;
};

// --- group box --------------------------------------------------------------------------

class GroupView final : public ControlView {
public:
    GroupView(ui::Control& control, QWidget* parent)
        : ControlView(control, new GroupFrame(parent)) {}

protected:
    void syncContent() override { static_cast<GroupFrame*>(widget())->setTitle(text()); }
};

} // namespace

ControlView::ControlView(ui::Control& control, QWidget* widget)
    : control_(control), widget_(widget) {
    // The id is part of the object name and also a property, so a widget can be traced back to its
    // control: id 1001 gives "control1001".
    widget_->setObjectName(QStringLiteral("control%1").arg(control.id()));
    widget_->setProperty("controlId", control.id());
}

ControlView::~ControlView() = default;

QString ControlView::text() const {
    return fromUtf8(control_.text());
}

void ControlView::sync(const QFont& pageFont) {
    // A control's own font wins over the page's. It is applied before syncContent because the list
    // measures its rows there, and their height depends on the font.
    const QFont font = control_.font() != nullptr ? qtFont(*control_.font()) : pageFont;
    if (widget_->font() != font)
        widget_->setFont(font);
    syncContent();
    widget_->setEnabled(control_.enabled());
    widget_->setVisible(control_.visible());
}

std::unique_ptr<ControlView> makeControlView(ui::Control& control, QWidget* parent,
                                             const ViewHooks& hooks) {
    // The kind decides which class the control is cast to, without a check at run time, so it must
    // match the object's real type. The view returned has no content until its first sync.
    switch (control.kind()) {
    case res::ControlKind::Static:
        return std::make_unique<StaticView>(control, parent);
    case res::ControlKind::Edit:
        return std::make_unique<EditView>(static_cast<ui::Edit&>(control), parent, hooks.sink);
    case res::ControlKind::Combo:
        return std::make_unique<ComboView>(static_cast<ui::ComboBox&>(control), parent, hooks.sink);
    case res::ControlKind::List:
        return std::make_unique<ListViewView>(static_cast<ui::ListView&>(control), parent);
    case res::ControlKind::Radio:
    case res::ControlKind::Check:
        return std::make_unique<ChoiceView>(static_cast<ui::Button&>(control), parent, hooks);
    case res::ControlKind::Group:
        return std::make_unique<GroupView>(control, parent);
    case res::ControlKind::Button:
        return std::make_unique<PushView>(static_cast<ui::Button&>(control), parent, hooks.sink);
    }
    // Reached only by a kind value that no case above names; it is shown as static text, so the
    // caller does not get null.
    return std::make_unique<StaticView>(control, parent);
}

QString withoutMnemonics(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The mark is dropped and the character after it is copied unexamined, so "&Next" gives
        // "Next" and "R&&D" gives "R&D". An ampersand at the very end has nothing to mark and
        // stays.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

QString mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        // A doubled ampersand stands for a literal one, and both are skipped so that the second is
        // not taken for a mark: "A && &B" gives "B". The loop ends one short of the last
        // character, so a trailing ampersand yields nothing.
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text.mid(i + 1, 1);
    }
    return QString();
}

} // namespace rw::qt
