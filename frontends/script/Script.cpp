#include "frontends/script/Script.h"

#include "frontends/script/ScriptAction.h"

#include <algorithm>
#include <array>

namespace rw::script {

namespace {

const std::string kTooLarge = "the script is larger than 16 MiB (16777216 bytes)";

} // namespace

Script::Script(std::istream& in) {
    // Read in blocks, never more than one block beyond the limit: what lies past it is not
    // wanted, and a stream without end must not be read to its end.
    std::string text;
    std::array<char, 65536> block{};
    while (in && text.size() <= kMaxScriptBytes) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        text.append(block.data(), std::min(got, kMaxScriptBytes + 1 - text.size()));
        // A NUL byte ends the reading at once (a device of zeros is not read to the limit).
        if (std::find(block.data(), block.data() + got, '\0') != block.data() + got)
            break;
    }
    if (in.bad()) {
        error_ = "the script cannot be read";
        return;
    }
    take(text);
}

Script::Script(std::string_view text) {
    take(text);
}

void Script::take(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + nul, '\n');
        error_ = "line " + std::to_string(line) + ": a NUL byte; a script is text";
        return;
    }
    if (text.size() > kMaxScriptBytes) {
        error_ = kTooLarge;
        return;
    }
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        ++number;
        std::string line(text.substr(start, end - start));
        if (!isSkippedLine(line))
            lines_.push_back(ScriptLine{number, std::move(line)});
        start = end + 1;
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
