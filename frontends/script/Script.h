// A script: the lines of a file (or of standard input), read whole before the wizard starts,
// handed out one action line at a time. Blank lines and comments are passed over.
//
// A script is text of bounded size: reading stops with an error at the first NUL byte (with
// the number of its line) and beyond kMaxScriptBytes, so that a device or an endless stream
// given as the script cannot make the console grow without end. A script with an error has no
// lines: none of it is run.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace rw::script {

// The largest script that is read: 16 MiB.
inline constexpr std::size_t kMaxScriptBytes = 16u * 1024u * 1024u;

struct ScriptLine {
    int number = 0; // from 1
    std::string text;
};

class Script {
public:
    Script() = default;
    explicit Script(std::istream& in);
    // The script of the bytes `text`, under the same rules as one read from a stream.
    explicit Script(std::string_view text);
    explicit Script(const std::string& text) : Script(std::string_view(text)) {}
    explicit Script(const char* text) : Script(std::string_view(text)) {}

    // Why the script could not be read ("line 3: a NUL byte ...", "larger than 16 MiB", ...);
    // empty when it was read whole.
    const std::string& error() const { return error_; }

    // The next action line, or null at the end; peek leaves it in place.
    const ScriptLine* peek() const;
    const ScriptLine* next();
    bool atEnd() const { return peek() == nullptr; }

private:
    void take(std::string_view text);

    std::vector<ScriptLine> lines_;
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace rw::script
