// The pieces the drive pages are built from, on a machine of 50 drives, and the string loader.
#include "BenchMachine.h"

#include "entry/WizardData.h"
#include "platform/resources/Module.h"
#include "platform/ui/Control.h"
#include "platform/ui/Page.h"
#include "present/propertyList.h"
#include "storage/inventory.h"
#include "strings/strLoad.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace rw::bench {
namespace {

constexpr int kDrives = 50;

// The volume name and master drive page's layout, for its drive list and property list.
class DrivePage : public ui::Page {
public:
    DrivePage() : Page(137) { createWindow(); }
    const char* className() const override { return "DrivePage"; }
};

// A wizard record as the sheet leaves it for the pages: the own module and a string loader.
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
    BenchMachine machine(machineOf(kDrives, false));
    RecordInForce record;
    DrivePage page;
    ui::ComboBox& combo = page.combo(1005);
    for (auto _ : state) {
        combo.resetContent();
        fillDriveList(combo, true);
        benchmark::DoNotOptimize(combo.count());
    }
    if (combo.count() != kDrives)
        state.SkipWithError("not every drive was listed");
}
BENCHMARK(BM_FillDriveList)->Unit(benchmark::kMicrosecond);

// The property list of each of the 50 drives in turn (one selection change a round).
void BM_FillDriveProperties(benchmark::State& state) {
    BenchMachine machine(machineOf(kDrives, false));
    RecordInForce record;
    DrivePage page;
    ui::ComboBox& combo = page.combo(1005);
    ui::ListView& list = page.list(1046);
    list.insertColumn(0, "Parameter");
    list.insertColumn(1, "Value");
    fillDriveList(combo, true);
    int at = 0;
    for (auto _ : state) {
        combo.setCurSel(at);
        at = (at + 1) % combo.count();
        fillDriveProperties(combo, list, true);
        benchmark::DoNotOptimize(list.itemCount());
    }
    if (list.itemCount() == 0)
        state.SkipWithError("no properties shown");
}
BENCHMARK(BM_FillDriveProperties)->Unit(benchmark::kMicrosecond);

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
