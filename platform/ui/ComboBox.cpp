/*
 * Keeps a drop-down list's items, selected index and shown text in step. Adding an item moves the
 * selected index along when the item goes in at or before it, while selecting and clearing go
 * through setText(), which also reports the change. Indexes are checked before use.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Styles.h"

#include <algorithm>
#include <cstddef>

namespace rw::ui {

namespace {

constexpr std::uint32_t kBadItemData = 0xFFFFFFFF;

// Works on the unsigned byte, so the bytes of non-ASCII UTF-8 characters stay unchanged and sort
// after ASCII ones.
unsigned char asciiLower(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

// Order of a sorted combo box: byte-wise, with ASCII letters compared without regard to case.
bool lessIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return asciiLower(x) < asciiLower(y);
    });
}

} // namespace

int ComboBox::addString(const std::string& text) {
    auto at = items_.end();
    // The search needs items_ to be in this order already. It stops after equal texts: adding "b"
    // to "A", "B", "c" gives index 2.
    if (sorted())
        at = std::upper_bound(items_.begin(), items_.end(), text,
                              [](const std::string& t, const Item& item) {
                                  return lessIgnoringAsciiCase(t, item.text);
                              });
    // Taken before the insert, which invalidates the iterator.
    const int index = static_cast<int>(at - items_.begin());
    items_.insert(at, Item{text, 0});
    // The selection stays on the item it was on.
    if (curSel_ >= index)
        ++curSel_;
    changed();
    return index;
}

void ComboBox::resetContent() {
    items_.clear();
    // Cleared before setText(), so that an observer told of the change finds neither items nor a
    // selection.
    curSel_ = CB_ERR;
    setText(std::string());
}

std::string ComboBox::itemText(int index) const {
    if (index < 0 || index >= count())
        return std::string();
    return items_[static_cast<std::size_t>(index)].text;
}

std::uint32_t ComboBox::itemData(int index) const {
    if (index < 0 || index >= count())
        return kBadItemData;
    return items_[static_cast<std::size_t>(index)].data;
}

bool ComboBox::setItemData(int index, std::uint32_t data) {
    if (index < 0 || index >= count())
        return false;
    items_[static_cast<std::size_t>(index)].data = data;
    changed();
    return true;
}

int ComboBox::setCurSel(int index) {
    if (index < 0 || index >= count()) {
        curSel_ = CB_ERR;
        setText(std::string());
        return CB_ERR;
    }
    curSel_ = index;
    setText(items_[static_cast<std::size_t>(index)].text);
    return index;
}

bool ComboBox::sorted() const {
    return (layout().style & res::CBS_SORT) != 0;
}

// Compares bytes exactly, case included; an empty prefix matches the first item.
int ComboBox::findStringPrefix(const std::string& prefix) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].text.compare(0, prefix.size(), prefix) == 0)
            return static_cast<int>(i);
    return CB_ERR;
}

} // namespace rw::ui
