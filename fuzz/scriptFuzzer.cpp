// The script reader: the text is split into action lines (blank lines and comments passed
// over) and each line is read as an action. A line that reads as an action reads the same way
// again from its own source text, which is how the transcript writes it.
#include "frontends/script/Script.h"
#include "frontends/script/ScriptAction.h"
#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string withoutTrailingBlanks(std::string s) {
    while (!s.empty() && std::string_view(" \t\r\n\v\f").find(s.back()) != std::string_view::npos)
        s.pop_back();
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rw::script::Script script(text);
    int lastNumber = 0;
    while (const rw::script::ScriptLine* line = script.next()) {
        RW_FUZZ_CHECK(line->number > lastNumber);
        lastNumber = line->number;
        RW_FUZZ_CHECK(!rw::script::isSkippedLine(line->text));

        rw::script::Action action;
        std::string error;
        if (!rw::script::parseAction(line->text, action, error)) {
            RW_FUZZ_CHECK(!error.empty());
            continue;
        }
        RW_FUZZ_CHECK(!action.source.empty());
        rw::script::Action again;
        RW_FUZZ_CHECK(rw::script::parseAction(action.source, again, error));
        RW_FUZZ_CHECK(again.kind == action.kind && again.controlId == action.controlId &&
                      again.index == action.index && again.answer == action.answer &&
                      again.entry == action.entry && again.milliseconds == action.milliseconds &&
                      again.source == action.source);
        RW_FUZZ_CHECK(withoutTrailingBlanks(again.text) == withoutTrailingBlanks(action.text));
        if (action.kind == rw::script::ActionKind::Sleep)
            RW_FUZZ_CHECK(action.milliseconds >= 0 &&
                          action.milliseconds <= rw::script::kMaxSleepMs);
    }
    RW_FUZZ_CHECK(script.atEnd());
    return 0;
}
