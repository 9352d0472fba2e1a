/*
 * Collects user actions and message-box answers as script lines in memory and rewrites the whole
 * file when they change. Actions come in beginAction/endAction pairs that may nest, and the file
 * is not written while one is still open. Answers given during an action are placed before that
 * action's own line. Each run gets its own file, numbered from the second run on.
 */
#include "frontends/qt/Recorder.h"

#include "platform/ui/Styles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace rw::qt {

namespace {

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

Recorder::Recorder(std::string path) : base_(std::move(path)) {}

// Run 2 of "out/demo.txt" is "out/demo-2.txt". A dot that starts the file name or belongs to a
// folder is no extension, so "out/.rec" becomes "out/.rec-2".
std::string Recorder::pathOfRun(int run) const {
    if (run <= 1)
        return base_;
    const std::size_t slash = base_.find_last_of('/');
    const std::size_t dot = base_.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
    const std::string number = "-" + std::to_string(run);
    return hasExtension ? base_.substr(0, dot) + number + base_.substr(dot) : base_ + number;
}

void Recorder::startRun(const std::string& comment) {
    // A run in which nothing was done yet gives its file to the next one.
    if (runs_ == 0 || !lines_.empty() || !pending_.empty())
        ++runs_;
    current_ = pathOfRun(runs_);
    header_ = comment;
    // A line break would end the "#" comment and leave the rest of the text as a script line.
    for (char& c : header_)
        if (c == '\n' || c == '\r')
            c = ' ';
    lines_.clear();
    pending_.clear();
    lastIsType_ = false;
    // Writes the file with its header alone, so a path that cannot be written shows up at the
    // start of the run.
    write();
}

void Recorder::beginAction(const std::string& line) {
    if (runs_ == 0)
        startRun("recorded by raidwiz");
    // The current line count is kept so that endAction can tell whether answers arrived in
    // between.
    pending_.push_back(Pending{line, lines_.size()});
}

// Closes the innermost open action. One that was not done leaves no line of its own, but answers
// given during it stay in the script.
void Recorder::endAction(bool done) {
    if (pending_.empty())
        return;
    const Pending p = pending_.back();
    pending_.pop_back();
    const bool answered = lines_.size() > p.answersFrom;
    if (!done && !answered)
        return;
    const bool isType = startsWith(p.line, "type ");
    int typeId = 0;
    if (isType)
        typeId = std::atoi(p.line.c_str() + 5);
    if (done) {
        // Typing twice in control 7, "a" and then "ab", leaves only the line for "ab". An answer
        // or another action in between keeps the two lines apart.
        if (isType && !answered && lastIsType_ && lastTypeId_ == typeId && !lines_.empty())
            lines_.back() = p.line; // still typing in the same edit
        else
            lines_.push_back(p.line);
        lastIsType_ = isType;
        lastTypeId_ = typeId;
    }
    // An inner action leaves the writing to the outermost one.
    if (pending_.empty())
        write();
}

void Recorder::answer(int id) {
    if (runs_ == 0)
        startRun("recorded by raidwiz");
    const char* name = id == ui::IDYES ? "yes" : id == ui::IDNO ? "no" : "ok";
    lines_.push_back(std::string("answer ") + name);
    // Typing that follows an answer must start a new line, not replace the one before it.
    lastIsType_ = false;
    if (pending_.empty())
        write();
}

std::string Recorder::quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string Recorder::typeLine(int controlId, const std::string& text) {
    return "type " + std::to_string(controlId) + " " + quote(text);
}

std::string Recorder::clickLine(int controlId) {
    return "click " + std::to_string(controlId);
}

// Writes the item's text only if a search for the first item starting with that text finds this
// same item. With "RAID 10" and "RAID 1", selecting index 1 finds index 0 first, so the number 1
// is written instead.
std::string Recorder::selectLine(int controlId, int index, const std::vector<std::string>& items) {
    const std::string head = "select " + std::to_string(controlId) + " ";
    if (index >= 0 && index < static_cast<int>(items.size())) {
        const std::string& text = items[static_cast<std::size_t>(index)];
        int first = -1;
        for (std::size_t i = 0; i < items.size() && first < 0; ++i)
            if (startsWith(items[i], text))
                first = static_cast<int>(i);
        // A text with a line break cannot stand on one script line.
        if (first == index && !text.empty() && text.find_first_of("\r\n") == std::string::npos)
            return head + quote(text);
    }
    return head + std::to_string(index);
}

void Recorder::write() {
    if (current_.empty())
        return;
    // The script is written beside its target and then renamed over it, so a failed write leaves
    // the previous file as it was.
    const std::string temporary = current_ + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!header_.empty())
            out << "# " << header_ << "\n";
        for (const std::string& line : lines_)
            out << line << "\n";
        // Buffered output can fail as late as the flush, so the stream is checked after it.
        out.flush();
        if (!out) {
            failed_ = true;
            error_ = "cannot write " + temporary;
            std::remove(temporary.c_str());
            return;
        }
    }
    // The block above has closed the stream by now, so the complete file is what gets renamed.
    if (std::rename(temporary.c_str(), current_.c_str()) != 0) {
        failed_ = true;
        error_ = "cannot write " + current_ + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
    }
}

} // namespace rw::qt
