/*
 * Probes drives side by side and gathers the answers in one map. Threads draw drive indexes from a
 * shared counter and write only to the slot of that index, in a vector sized beforehand; the map
 * is filled after all threads are joined, so no lock is needed.
 */
#include "linux/ProbeAhead.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace vexa::lnx {

namespace {

struct Answered {
    Probe whole;
    std::vector<Probe> partitions;
};

} // namespace

ProbeAnswers probeAhead(const std::vector<DriveToProbe>& drives, const Prober& prober,
                        unsigned threads) {
    std::vector<Answered> answered(drives.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each index goes to exactly one thread, which probes the drive before its partitions.
        for (std::size_t i = next++; i < drives.size(); i = next++) {
            Answered& a = answered[i];
            a.whole = prober(drives[i].path, true);
            if (!a.whole.read)
                continue;
            for (const std::string& partition : drives[i].partitions)
                a.partitions.push_back(prober(partition, false));
        }
    };
    // The calling thread works too: 3 drives and 4 threads give 2 helpers. Without drives nothing
    // is subtracted, as 0 - 1 would wrap.
    const std::size_t helpers =
        std::min<std::size_t>(drives.size(), std::max(threads, 1u)) - (drives.empty() ? 0 : 1);
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < helpers; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: those there are do the rest
        }
    }
    work();
    for (std::thread& t : pool)
        t.join();

    ProbeAnswers answers;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        answers[{drives[i].path, true}] = std::move(answered[i].whole);
        for (std::size_t p = 0; p < answered[i].partitions.size(); ++p)
            answers[{drives[i].partitions[p], false}] = std::move(answered[i].partitions[p]);
    }
    return answers;
}

unsigned probeThreads() {
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

} // namespace vexa::lnx
