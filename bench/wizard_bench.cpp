// Whole scripted runs of the create and the modify wizard, from the welcome page to Finish, on
// machines of 2, 10, 50 and 200 drives.
#include "BenchMachine.h"

#include "lib/TandoWiz.h"
#include "platform/ui/Window.h"
#include "support/Playback.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace rw::bench {
namespace {

// Runs one wizard over the script; false when it did not go as planned (a message box, an
// action the wizard ignored, a script error, or no Finish).
template <typename Call> bool scriptedRun(const std::string& script, Call call) {
    const test::WizardRun run = test::playScript(
        script,
        [&] {
            ui::ConsoleWindow console;
            return call(&console);
        },
        {}, false);
    const std::string written = run.text();
    return written.find("\"event\":\"message\"") == std::string::npos &&
           written.find("\"event\":\"ignored\"") == std::string::npos &&
           written.find("\"event\":\"error\"") == std::string::npos &&
           written.find("\"result\":12325") != std::string::npos;
}

// Arguments: the number of drives; 1 when the machine file is settled (a minute old) at the
// start of each run, 0 when it has just been written (as right after another wizard's change).
void BM_CreateRun(benchmark::State& state) {
    const int drives = static_cast<int>(state.range(0));
    BenchMachine machine(machineOf(drives, false), state.range(1) != 0);
    for (auto _ : state) {
        if (!scriptedRun("next\nnext\nnext\nnext\nfinish\n",
                         [](ui::Window* w) { return TandoWizCreate(w); }))
            state.SkipWithError("the create wizard did not run to Finish");
        state.PauseTiming();
        machine.restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateRun)
    ->ArgsProduct({{2, 10, 50, 200}, {0, 1}})
    ->ArgNames({"drives", "settled"})
    ->Unit(benchmark::kMillisecond);

void BM_ModifyRun(benchmark::State& state) {
    const int drives = static_cast<int>(state.range(0));
    BenchMachine machine(machineOf(drives, true), state.range(1) != 0);
    for (auto _ : state) {
        if (!scriptedRun("next\ntype 1035 Backup\nclick 1017\nnext\nclick 1003\nnext\nfinish\n",
                         [](ui::Window* w) { return TandoWizModify("Data1", w); }))
            state.SkipWithError("the modify wizard did not run to Finish");
        state.PauseTiming();
        machine.restore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ModifyRun)
    ->ArgsProduct({{2, 10, 50, 200}, {0, 1}})
    ->ArgNames({"drives", "settled"})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rw::bench

BENCHMARK_MAIN();
