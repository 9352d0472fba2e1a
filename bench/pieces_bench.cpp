// The pieces the drive pages are built from, on a machine of 50 drives, and the string loader.
#include "BenchMachine.h"

#include "entry/WizardData.h"
#include "platform/resources/Module.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "present/driveLists.h"
#include "present/propertyList.h"
#include "resources/resourceIds.h"
#include "strings/strLoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace rw::bench {
namespace {

constexpr int kDrives = 50;

// The volume name and master drive page's layout, for its drive list and property list.
class DrivePage : public ui::Page {
public:
    DrivePage() : Page(ids::layout::kNameAndMaster) { createWindow(); }
    const char* className() const override { return "DrivePage"; }
};

// A wizard record as the sheet leaves it for the pages: the own module and a string loader.
// The loader keeps every text it hands out until it is destroyed (and grows its slot array by
// one on every load), so a benchmark that loads texts in every round makes a loader of its own
// per round, as each wizard run has one of its own.
class RecordInForce {
public:
    RecordInForce() : loader_(res::ownModule()) {
        clearWizardRecord();
        wizardRecord()->resourceModule = res::ownModule();
        wizardRecord()->strings = &loader_;
    }
    ~RecordInForce() { wizardRecord()->strings = nullptr; }

private:
    StringLoader loader_;
};

void BM_FillDriveList(benchmark::State& state) {
    const int drives = static_cast<int>(state.range(0));
    BenchMachine machine(machineOf(drives, false), state.range(1) != 0);
    RecordInForce record;
    DrivePage page;
    ui::ComboBox& combo = page.combo(ids::control::nameAndMaster::kDriveList);
    for (auto _ : state) {
        combo.resetContent();
        fillDriveList(combo, true);
        benchmark::DoNotOptimize(combo.count());
    }
    // The lists are read into 50 slots: at most 50 drives are offered.
    if (combo.count() != std::min(drives, kDrives))
        state.SkipWithError("not every drive was listed");
}
// 50 drives is the case that matters (the most a list holds); 10 and 200 show the growth. The
// second argument: the machine file settled (1) or just written (0), see BenchMachine.
BENCHMARK(BM_FillDriveList)
    ->ArgsProduct({{10, kDrives, 200}, {0, 1}})
    ->ArgNames({"drives", "settled"})
    ->Unit(benchmark::kMicrosecond);

// The property list of each of the 50 drives in turn (one selection change a round).
void BM_FillDriveProperties(benchmark::State& state) {
    BenchMachine machine(machineOf(kDrives, false), state.range(0) != 0);
    DrivePage page;
    ui::ComboBox& combo = page.combo(ids::control::nameAndMaster::kDriveList);
    ui::ListView& list = page.list(ids::control::nameAndMaster::kProperties);
    list.insertColumn(0, "Parameter");
    list.insertColumn(1, "Value");
    {
        RecordInForce record;
        fillDriveList(combo, true);
    }
    int at = 0;
    for (auto _ : state) {
        RecordInForce record;
        combo.setCurSel(at);
        at = (at + 1) % combo.count();
        fillDriveProperties(combo, list, true);
        benchmark::DoNotOptimize(list.itemCount());
    }
    if (list.itemCount() == 0)
        state.SkipWithError("no properties shown");
}
BENCHMARK(BM_FillDriveProperties)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("settled")
    ->Unit(benchmark::kMicrosecond);

// Every text of the library's own table through one loader (made and destroyed each round, as
// a sheet does).
void BM_StringLoaderLoadEveryId(benchmark::State& state) {
    std::vector<int> ids;
    for (const auto& [id, text] : res::ownModule()->resources().strings)
        ids.push_back(id);
    for (auto _ : state) {
        StringLoader loader(res::ownModule());
        for (int id : ids)
            benchmark::DoNotOptimize(loader.load(id));
    }
    state.counters["ids"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_StringLoaderLoadEveryId)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rw::bench
