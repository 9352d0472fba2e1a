// The two-column property list ("Parameter" / "Value") of the drive selected in a drive combo
// box, and the sizing of its columns.
#pragma once

#include <string>

namespace rw::ui {
class ComboBox;
class ListView;
} // namespace rw::ui

namespace rw {

// Rebuilds the list for the combo box's selected drive. With `forMaster`, also records in the
// wizard record whether that drive holds a partition (masterHasPartition).
void fillDriveProperties(ui::ComboBox& combo, ui::ListView& list, bool forMaster);

// Appends a row (name in column 0, value in column 1), deleting every row first when
// `clearFirst` is set. Returns the row's index, or -1 when it could not be inserted (the value
// is then not set).
int addPropertyRow(ui::ListView& list, const std::string& name, const std::string& value,
                   bool clearFirst);

// Sizes the columns to their contents in the list's font; `extraWidth` is added to column 0 and
// the last column fills what is left of the window.
void fitColumns(ui::ListView& list, int extraWidth);

} // namespace rw
