// The driver library's machine file on its own: reading a changed file (stat, read, parse,
// build the machine) and saving a change (the change, its checks, the file written whole and
// atomically), on machines of 2 to 1000 drives.
#include "BenchMachine.h"

#include "vexa/RecordLayout.h"
#include "vexa/Requests.h"
#include "vexa/Vexa.h"

#include <benchmark/benchmark.h>

#include <array>
#include <fstream>
#include <string>

namespace rw::bench {
namespace {

// Each round writes the machine anew in one of two spellings (the second with one more
// trailing line), so that every read meets a changed text and parses it.
void BM_ReadChangedMachine(benchmark::State& state) {
    const int drives = static_cast<int>(state.range(0));
    const json machine = machineOf(drives, true);
    BenchMachine bench(machine);
    const std::string texts[2] = {machine.dump(2), machine.dump(2) + "\n"};
    const std::string path = std::getenv("VEXA_MACHINE");
    std::uint64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::trunc) << texts[round++ % 2];
        state.ResumeTiming();
        Vexa vexa(false);
        if (vexa.getCount(Disk, 0, -1, -1) != static_cast<std::uint32_t>(drives))
            state.SkipWithError("the machine was not read");
    }
}
BENCHMARK(BM_ReadChangedMachine)
    ->ArgName("drives")
    ->Arg(2)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// Renames the recovery volume back and forth: one ModifyVolume, one save, each round.
void BM_SaveRename(benchmark::State& state) {
    const int drives = static_cast<int>(state.range(0));
    BenchMachine bench(machineOf(drives, true));
    Vexa vexa(false);
    const VexaHandle volume = vexa.getHandle("Data1");
    const char* names[2] = {"Data2", "Data1"};
    std::uint64_t round = 0;
    std::array<VexaHandle, 50> table{};
    const std::uint32_t shared = Vexa::shareTable(table.data(), 50);
    for (auto _ : state) {
        namespace R = vexa::layout::volumeRequest;
        VolumeRequest request;
        request.set(R::objectHandle, volume);
        request.set(R::memberHandles, shared);
        request.set(R::memberCount, 200);
        request.setVolumeName(names[round++ % 2]);
        request.set(R::stripSize, 32);
        request.set(R::raidLevel, 5);
        request.set(R::updatePolicy, 2);
        if (vexa.applyAction(0, ModifyVolume, request.data()) != 0)
            state.SkipWithError("the rename was refused");
    }
}
BENCHMARK(BM_SaveRename)
    ->ArgName("drives")
    ->Arg(2)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rw::bench
