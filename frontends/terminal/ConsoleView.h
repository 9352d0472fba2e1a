// The console's own screen in the terminal (raidwiz without a command): the machine's drives,
// arrays and volumes as a table, and the wizards that can run on them as a list of actions.
#pragma once

#include "frontends/terminal/CellGrid.h"
#include "frontends/terminal/Keys.h"
#include "frontends/terminal/PlatformTexts.h"

#include <string>
#include <vector>

namespace rw::terminal {

struct ConsoleAction {
    std::string label;
    int entry = 0;      // the host's own number for the wizard
    std::string volume; // the volume it runs on, empty for create
};

// What the host supplies: the table, the actions, and running one of them.
class ConsoleModel {
public:
    virtual ~ConsoleModel() = default;
    virtual std::string title() const = 0;
    virtual std::vector<std::string> tableLines() = 0; // read again after every wizard
    virtual std::vector<ConsoleAction> actions() = 0;
    // Runs the action; the line to show in the status line afterwards.
    virtual std::string run(const ConsoleAction& action) = 0;
};

class ConsoleView {
public:
    ConsoleView(ConsoleModel& model, bool unicode);
    void refresh(); // reads the table and the actions again
    CellGrid screen(int cols, int rows) const;
    // The chosen action when a key runs one; `quit` set when the key leaves the console.
    const ConsoleAction* key(const Key& key, bool& quit);
    void setStatus(std::string status) { status_ = std::move(status); }

private:
    ConsoleModel& model_;
    bool unicode_;
    std::vector<std::string> table_;
    std::vector<ConsoleAction> actions_;
    std::string status_;
    int current_ = 0;
    int scroll_ = 0;
    int shift_ = 0; // columns of the table scrolled off to the left
};

} // namespace rw::terminal
