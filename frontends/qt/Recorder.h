// Writes what the person does in the windows as a script of the scripted front end
// (next, back, finish, cancel, type, select, click, answer, call), so that the same run replays
// headless with --script. The answer to a message box is written before the action that
// brought the box up, where the scripted front end looks for it; consecutive typing in one
// edit becomes one `type` line with the final text. The file is rewritten whole (through a
// temporary file and a rename) after every action, so that it is complete at any moment.
#pragma once

#include <string>
#include <vector>

namespace rw::qt {

class Recorder {
public:
    // `path`: the script file of the first run; later runs (the console window starts one per
    // wizard) go to the same name with -2, -3, ... before its extension.
    explicit Recorder(std::string path);

    // Starts the script of a new run, with `comment` (one line, without '#') at its top.
    void startRun(const std::string& comment);
    const std::string& currentPath() const { return current_; }
    int runs() const { return runs_; }

    // An action the user is about to take, as its script line. Message boxes answered before
    // endAction belong to it.
    void beginAction(const std::string& line);
    // `done`: whether the action was carried out (one that did nothing is not written).
    void endAction(bool done = true);
    // The answer of a message box: ui::IDOK, IDYES or IDNO.
    void answer(int id);

    const std::vector<std::string>& lines() const { return lines_; }
    // The file could not be written.
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

    // Script lines, quoted as the script language reads them.
    static std::string typeLine(int controlId, const std::string& text);
    static std::string clickLine(int controlId);
    // By text when the text finds exactly that item (the first item beginning with it), else
    // by index.
    static std::string selectLine(int controlId, int index, const std::vector<std::string>& items);
    static std::string quote(const std::string& text);

private:
    struct Pending {
        std::string line;
        std::size_t answersFrom = 0;
    };
    void write();
    std::string pathOfRun(int run) const;

    std::string base_;
    std::string current_;
    int runs_ = 0;
    std::string header_;
    std::vector<std::string> lines_;
    std::vector<Pending> pending_;
    bool lastIsType_ = false;
    int lastTypeId_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace rw::qt
