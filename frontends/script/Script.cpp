#include "frontends/script/Script.h"

#include "frontends/script/ScriptAction.h"

#include <sstream>

namespace rw::script {

Script::Script(std::istream& in) {
    read(in);
}

Script::Script(const std::string& text) {
    std::istringstream in(text);
    read(in);
}

void Script::read(std::istream& in) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!isSkippedLine(line))
            lines_.push_back(ScriptLine{number, line});
    }
}

const ScriptLine* Script::peek() const {
    return at_ < lines_.size() ? &lines_[at_] : nullptr;
}

const ScriptLine* Script::next() {
    const ScriptLine* line = peek();
    if (line != nullptr)
        ++at_;
    return line;
}

} // namespace rw::script
