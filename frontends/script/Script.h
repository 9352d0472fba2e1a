// A script: the lines of a file (or of standard input), read whole before the wizard starts,
// handed out one action line at a time. Blank lines and comments are passed over.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace rw::script {

struct ScriptLine {
    int number = 0; // from 1
    std::string text;
};

class Script {
public:
    Script() = default;
    explicit Script(std::istream& in);
    explicit Script(const std::string& text);

    // The next action line, or null at the end; peek leaves it in place.
    const ScriptLine* peek() const;
    const ScriptLine* next();
    bool atEnd() const { return peek() == nullptr; }

private:
    void read(std::istream& in);

    std::vector<ScriptLine> lines_;
    std::size_t at_ = 0;
};

} // namespace rw::script
