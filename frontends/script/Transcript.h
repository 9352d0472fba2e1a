// The transcript of a scripted run: one JSON object a line, in the order things happen. Every
// object starts with its "event" field. Texts are written in UTF-8 as shown; a byte sequence
// that is not UTF-8 is written as U+FFFD, so every line stays valid JSON.
#pragma once

#include "frontends/script/ScriptAction.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace rw::ui {
class Control;
class Page;
class Sheet;
class Window;
} // namespace rw::ui

namespace rw::script {

class Transcript {
public:
    // The most bytes the events of a run may take, four times the largest script: a script of
    // `dump` lines would otherwise write some 160 times its own size. An event that would carry
    // the transcript past it is not written and the transcript is full(); the front end then
    // stops the script with an `error`. The closing events (`error`, `end-of-script`, `close`,
    // `result`) are always written.
    static constexpr std::size_t kLimit = std::size_t{64} << 20;

    explicit Transcript(std::ostream& out) : out_(out) {}

    void sheet(const ui::Sheet& sheet);
    void page(const ui::Sheet& sheet, int index);
    void buttons(const ui::Sheet& sheet);
    void message(const ui::Window* owner, const std::string& text, const std::string& caption,
                 std::uint32_t style, Answer answer);
    void controls(const ui::Page& page);
    void ignored(const std::string& action, const std::string& reason);
    void endOfScript();
    void error(const std::string& message);
    void close(int result);
    void result(const std::string& entry, int value);

    // False once a line could not be written.
    bool good() const { return static_cast<bool>(out_); }
    // True once an event did not fit within kLimit.
    bool full() const { return full_; }

    // "static", "edit", "combo", "list", "radio", "check", "button", "group".
    static const char* kindName(const ui::Control& control);
    // "page", "sheet", "console", or "none" for no owner.
    static const char* ownerName(const ui::Window* owner);

private:
    // Writes the event as one line; `closing` events are written also beyond kLimit.
    template <typename Json> void write(const Json& event, bool closing = false);

    std::ostream& out_;
    std::size_t written_ = 0;
    bool full_ = false;
};

} // namespace rw::script
