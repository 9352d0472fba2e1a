// The printed plan: argument vectors and sysfs writes from the input (NUL bytes part the
// arguments, a 0x01 byte the steps), printed as the backend prints them. Checks that the
// printed form holds no control character but its newlines, has one line a step and one a
// reason, and that each step's line reads back, as a shell reads it, into exactly the step's
// argument vector; that a line of another form is refused rather than misread.
#include "fuzz/FuzzCheck.h"

#include "base/shownText.h"
#include "linux/Plan.h"
#include "linux/ShellWords.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    using vexa::lnx::Step;
    vexa::lnx::Plan plan;
    std::size_t start = 0;
    while (start <= input.size()) {
        std::size_t end = input.find('\x01', start);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view piece = input.substr(start, end - start);
        std::vector<std::string> argv;
        std::size_t at = 0;
        while (at <= piece.size()) {
            std::size_t stop = piece.find('\0', at);
            if (stop == std::string_view::npos)
                stop = piece.size();
            argv.emplace_back(piece.substr(at, stop - at));
            at = stop + 1;
        }
        Step step;
        // A step that starts with an empty argument is a write of its next two.
        if (argv.size() >= 3 && argv[0].empty()) {
            step.value = argv[1];
            step.path = argv[2];
        } else {
            step.argv = argv;
            if (step.argv.empty() || step.argv[0].empty())
                step.argv.insert(step.argv.begin(), "mdadm");
        }
        step.reason = argv.back();
        if (plan.request.empty())
            plan.request = argv.front();
        plan.steps.push_back(step);
        start = end + 1;
    }

    const std::string text = vexa::lnx::describe(plan);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        RW_FUZZ_CHECK(rw::text::shownText(line) == line);
        lines.push_back(line);
    }
    RW_FUZZ_CHECK(lines.size() == 1 + 2 * plan.steps.size());
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const Step& s = plan.steps[i];
        const std::string prefix = "  " + std::to_string(i + 1) + ". ";
        RW_FUZZ_CHECK(lines[1 + 2 * i].rfind(prefix, 0) == 0);
        const auto back =
            vexa::lnx::shellWords(std::string_view(lines[1 + 2 * i]).substr(prefix.size()));
        RW_FUZZ_CHECK(back.has_value());
        if (s.isWrite())
            RW_FUZZ_CHECK(*back == (std::vector<std::string>{"write", s.value, "to", s.path}));
        else
            RW_FUZZ_CHECK(*back == s.argv);
    }
    // Any text read as a line: what reads back prints as a line that reads back the same.
    if (const auto words = vexa::lnx::shellWords(input)) {
        const auto again = vexa::lnx::shellWords(vexa::lnx::shellLine(*words));
        RW_FUZZ_CHECK(again.has_value() && *again == *words);
    }
    return 0;
}
