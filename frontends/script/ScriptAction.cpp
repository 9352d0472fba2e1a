/*
 * Turns one line of the script language into an Action, or into a message that says why it is
 * none. parseAction takes the first word as the action's name, and the name decides how the rest
 * is read through a Reader, a cursor that only moves forward over the line. controlId and
 * nothingMore read the parts several actions share. Failures travel up as false with the message
 * in `error`; the Action may then be partly filled, so it is meaningful only after true.
 */
#include "frontends/script/ScriptAction.h"

#include <charconv>
#include <cstddef>

namespace rw::script {

namespace {

bool isBlank(char c) {
    // Compares with fixed characters, so the result does not depend on the locale, and the
    // negative char values that UTF-8 bytes can have need no cast, as they would for std::isspace.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Both loops stop where b meets e, so an all-blank line gives an empty string. For "  next \n" b
// stops at 2 and e at 6, which leaves the four characters of "next".
std::string trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Reads the line from left to right.
class Reader {
public:
    // Keeps a reference, not a copy: the line must outlive the Reader.
    explicit Reader(const std::string& line) : s_(line) {}

    void skipBlanks() {
        while (at_ < s_.size() && isBlank(s_[at_]))
            ++at_;
    }
    // Moves past blanks as it looks. This loses nothing for a following word() or text(), as both
    // skip leading blanks themselves.
    bool atEnd() {
        skipBlanks();
        return at_ >= s_.size();
    }
    // Returns an empty string at the end of the line, which callers treat as a missing word. Only
    // a blank ends a word, so in `type 5"abc"` the id would be read as 5"abc" and refused.
    std::string word() {
        skipBlanks();
        const std::size_t from = at_;
        while (at_ < s_.size() && !isBlank(s_[at_]))
            ++at_;
        return s_.substr(from, at_ - from);
    }
    // A text: quoted with double quotes (\" and \\ inside, any other backslash kept as it
    // is), or everything to the end of the line. Sets `quoted`.
    bool text(std::string& out, bool& quoted, std::string& error) {
        skipBlanks();
        out.clear();
        // A quote counts only as the first character after the blanks; in `type 5 say "hi"` the
        // text is unquoted and keeps its quotes.
        quoted = at_ < s_.size() && s_[at_] == '"';
        if (!quoted) {
            // Only line ends are cut off, so spaces at the end stay part of an unquoted text. With
            // nothing left on the line the text is empty and the call still succeeds.
            std::size_t end = s_.size();
            while (end > at_ && (s_[end - 1] == '\r' || s_[end - 1] == '\n'))
                --end;
            out = s_.substr(at_, end - at_);
            at_ = s_.size();
            return true;
        }
        ++at_;
        while (at_ < s_.size()) {
            // Steps past the character first, so that at a closing quote atEnd() judges what
            // follows it.
            const char c = s_[at_++];
            if (c == '"') {
                if (!atEnd()) {
                    error = "unexpected text after the closing quote";
                    return false;
                }
                return true;
            }
            if (c == '\\' && at_ < s_.size() && (s_[at_] == '"' || s_[at_] == '\\')) {
                out.push_back(s_[at_++]);
                continue;
            }
            out.push_back(c);
        }
        error = "the quoted text has no closing quote";
        return false;
    }

private:
    const std::string& s_;
    std::size_t at_ = 0;
};

// The whole word must be the number: "12x" stops at x and fails, though `value` is already 12 by
// then. from_chars refuses a leading plus and numbers too large for int, but accepts "-3", so
// callers check the range they need.
bool parseInt(const std::string& word, int& value) {
    if (word.empty())
        return false;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last;
}

bool controlId(Reader& r, const std::string& action, int& id, std::string& error) {
    const std::string w = r.word();
    if (w.empty()) {
        error = action + " needs a control id";
        return false;
    }
    if (!parseInt(w, id)) {
        error = "\"" + w + "\" is not a control id (a decimal number)";
        return false;
    }
    return true;
}

bool nothingMore(Reader& r, const std::string& action, std::string& error) {
    if (r.atEnd())
        return true;
    error = "unexpected text after " + action;
    return false;
}

} // namespace

// A '#' further along the line starts no comment: `type 5 #1` types "#1".
bool isSkippedLine(const std::string& line) {
    const std::string t = trimmed(line);
    return t.empty() || t[0] == '#';
}

const char* answerName(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return "yes";
    case Answer::No:
        return "no";
    case Answer::Ok:
        break;
    }
    return "ok";
}

bool parseAction(const std::string& line, Action& action, std::string& error) {
    // Clears whatever an earlier line left in the caller's Action. `source` is filled before any
    // check, so it is set even when parsing fails.
    action = Action{};
    action.source = trimmed(line);
    Reader r(line);
    const std::string name = r.word();

    if (name == "next" || name == "back" || name == "finish" || name == "cancel" ||
        name == "dump") {
        // The last branch can only mean "dump", as the condition above lets no other name through.
        action.kind = name == "next"     ? ActionKind::Next
                      : name == "back"   ? ActionKind::Back
                      : name == "finish" ? ActionKind::Finish
                      : name == "cancel" ? ActionKind::Cancel
                                         : ActionKind::Dump;
        return nothingMore(r, name, error);
    }
    if (name == "type") {
        action.kind = ActionKind::Type;
        bool quoted = false;
        // The text is read only after a good id. `quoted` is not used here: `type 5` with nothing
        // behind it is valid and types an empty text.
        return controlId(r, name, action.controlId, error) && r.text(action.text, quoted, error);
    }
    if (name == "select") {
        if (!controlId(r, name, action.controlId, error))
            return false;
        // Must come before text(), which accepts an empty rest and would lead to a complaint about
        // an item number "".
        if (r.atEnd()) {
            error = "select needs an item number or a quoted text";
            return false;
        }
        bool quoted = false;
        std::string what;
        if (!r.text(what, quoted, error))
            return false;
        // The quotes choose the kind: `select 7 "2"` looks for an item beginning with 2, `select 7
        // 2` takes the item with index 2. Whether that index exists is known only when the action
        // is applied to a combo box.
        if (quoted) {
            action.kind = ActionKind::SelectText;
            action.text = what;
            return true;
        }
        action.kind = ActionKind::SelectIndex;
        if (!parseInt(what, action.index) || action.index < 0) {
            error = "\"" + what + "\" is not an item number; quote a text: select " +
                    std::to_string(action.controlId) + " \"TEXT\"";
            return false;
        }
        return true;
    }
    if (name == "click") {
        action.kind = ActionKind::Click;
        return controlId(r, name, action.controlId, error) && nothingMore(r, "click", error);
    }
    if (name == "answer") {
        action.kind = ActionKind::Answer;
        const std::string w = r.word();
        if (w == "ok")
            action.answer = Answer::Ok;
        else if (w == "yes")
            action.answer = Answer::Yes;
        else if (w == "no")
            action.answer = Answer::No;
        else {
            error = "answer needs ok, yes or no";
            return false;
        }
        return nothingMore(r, "answer", error);
    }
    if (name == "call") {
        action.kind = ActionKind::Call;
        const std::string w = r.word();
        const auto entry = entryPointFromCommand(w);
        if (!entry) {
            error = "call needs create, modify NAME, to-recovery NAME or to-raid1 NAME";
            return false;
        }
        action.entry = *entry;
        if (!takesVolumeName(*entry))
            return nothingMore(r, "call create", error);
        bool quoted = false;
        if (!r.text(action.text, quoted, error))
            return false;
        // An explicit "" passes as an empty name; only a name left out altogether is an error.
        if (action.text.empty() && !quoted) {
            error = std::string("call ") + w + " needs a volume name";
            return false;
        }
        return true;
    }
    if (name == "sleep") {
        action.kind = ActionKind::Sleep;
        const std::string w = r.word();
        // Both ends of the range are allowed: 0 and 10000 pass, 10001 and -1 do not. A missing
        // number fails in parseInt.
        if (!parseInt(w, action.milliseconds) || action.milliseconds < 0 ||
            action.milliseconds > kMaxSleepMs) {
            error = "sleep needs a number of milliseconds from 0 to " + std::to_string(kMaxSleepMs);
            return false;
        }
        return nothingMore(r, "sleep", error);
    }
    error = "unknown action \"" + name + "\"";
    return false;
}

} // namespace rw::script
