#include "linux/MachineCache.h"

#include "linux/ChangeStamp.h"
#include "linux/MachineReader.h"

#include <mutex>

namespace vexa::lnx {

namespace {

bool sameSettings(const Settings& a, const Settings& b) {
    return a.sysRoot == b.sysRoot && a.procRoot == b.procRoot && a.devRoot == b.devRoot &&
           a.udevDataDir == b.udevDataDir && a.loopDevices == b.loopDevices && a.apply == b.apply;
}

struct Kept {
    std::mutex lock;
    ChangeStamp stamp;
    Settings settings;
    std::shared_ptr<const MachineView> view;
};

Kept& kept() {
    static Kept* k = new Kept; // never destroyed: a driver object may outlive static teardown
    return *k;
}

} // namespace

std::shared_ptr<const MachineView> MachineCache::view(const Settings& settings,
                                                      const Prober& prober) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> guard(k.lock);
    // Taken before the read: a change while the machine is read moves the next stamp on.
    ChangeStamp now = ChangeStamp::take(settings);
    if (k.view && sameSettings(k.settings, settings) && k.stamp.stillHolds(now))
        return k.view;
    k.view = std::make_shared<const MachineView>(readMachine(settings, prober));
    k.stamp = std::move(now);
    k.settings = settings;
    return k.view;
}

} // namespace vexa::lnx
