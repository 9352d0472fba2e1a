// The console's own screen in the terminal (raidwiz without a command): the machine's volumes,
// arrays and drives as the console's table (the Qt window's words, in the console's language),
// and what the console can do on them as a list of actions; a bar for the copy the console
// follows (an update, a volume's first synchronisation) and the status line. The table scrolls
// with PgUp/PgDn, Left/Right and Home/End, with a scroll bar and arrows where it does not fit.
#pragma once

#include "frontends/session/ConsoleTable.h"
#include "frontends/terminal/CellGrid.h"
#include "frontends/terminal/Keys.h"
#include "frontends/terminal/PlatformTexts.h"

#include <optional>
#include <string>
#include <vector>

namespace rw::terminal {

struct ConsoleAction {
    std::string label;
    int kind = 0;       // the host's own numbers: what the action does
    int entry = 0;      //   and, for a wizard, which one
    std::string volume; // the volume it works on, empty for create
    bool operator==(const ConsoleAction& o) const {
        return kind == o.kind && entry == o.entry && volume == o.volume;
    }
};

// The copy the console follows while it runs.
struct ConsoleProgress {
    bool shown = false;
    std::string label; // what is copied
    int perMille = 0;
};

// What the host supplies: the machine as the console's table, the actions, and running one.
class ConsoleModel {
public:
    virtual ~ConsoleModel() = default;
    virtual std::string title() const = 0;
    virtual bool rightToLeft() const = 0;
    virtual std::string quitLabel() const = 0;
    // Reads the machine again; table() and actions() tell what it read.
    virtual void reload() = 0;
    virtual frontend::ConsoleTable table() const = 0;
    virtual std::vector<ConsoleAction> actions() const = 0;
    // Runs the action; the line to show in the status line afterwards.
    virtual std::string run(const ConsoleAction& action) = 0;
    virtual ConsoleProgress progress() const = 0;
    // What the status line says when the console opens; empty for nothing.
    virtual std::string openingNote() const { return std::string(); }
    // Asks how the followed copy stands; the status line's text once it has ended.
    virtual std::optional<std::string> poll() = 0;
};

class ConsoleView {
public:
    ConsoleView(ConsoleModel& model, const PlatformTexts& texts, bool unicode);
    // Reads the machine, the table and the actions again; the highlight stays on the action it
    // was on while that action is still offered.
    void refresh();
    CellGrid screen(int cols, int rows) const;
    // The chosen action when a key runs one; `quit` set when the key leaves the console.
    const ConsoleAction* key(const Key& key, bool& quit);
    void setStatus(std::string status) { status_ = std::move(status); }
    // Where the cursor stands on the last screen: on the highlighted action.
    CellRect screenCursor() const { return cursor_; }
    int current() const { return current_; }
    const std::vector<ConsoleAction>& actions() const { return actions_; }

private:
    // The table as lines of cells in drawing order, as wide as its widest line.
    CellGrid tableGrid() const;
    struct Layout {
        int tableTop, tableRows, actionTop, actionRows, progressRow, progressRows, statusRow;
    };
    Layout layout(int cols, int rows) const;
    int actionCount() const { return static_cast<int>(actions_.size()) + 1; } // and Quit
    void scrollBy(int lines, int columns);

    ConsoleModel& model_;
    const PlatformTexts& texts_;
    bool unicode_;
    frontend::ConsoleTable table_;
    std::vector<ConsoleAction> actions_;
    std::string status_;
    int current_ = 0;
    int scroll_ = 0; // table lines scrolled off the top
    int shift_ = 0;  // table columns scrolled off at the start of its lines
    // From the last screen, for the keys that scroll by a page.
    mutable int lastTableRows_ = 10, lastTableLines_ = 0, lastTableCols_ = 78, lastTableWidth_ = 0;
    mutable int firstAction_ = 0;
    mutable CellRect cursor_{-1, -1, 0, 0};
};

} // namespace rw::terminal
