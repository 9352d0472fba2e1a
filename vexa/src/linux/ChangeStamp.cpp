#include "linux/ChangeStamp.h"

#include "linux/Files.h"
#include "linux/KeptFile.h"

#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace vexa::lnx {

namespace {

constexpr const char* kAbsent = "\x01 absent";

// The udevd queue marker beside its database folder (/run/udev/data -> /run/udev/queue).
std::string udevQueueOf(const std::string& dataDir) {
    std::string folder = dataDir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::size_t slash = folder.rfind('/');
    return (slash == std::string::npos ? std::string(".") : folder.substr(0, slash)) + "/queue";
}

// The stamp's files, kept open for the process (KeptFile): a stamp is taken for every driver
// object, so it costs a read at most, and for the mount table and swaps a poll.
std::optional<std::string> kernelText(const std::string& path) {
    static std::mutex lock;
    static auto* kept = new std::map<std::string, std::unique_ptr<KeptFile>>; // never freed
    const std::lock_guard<std::mutex> guard(lock);
    auto& file = (*kept)[path];
    if (!file)
        file = std::make_unique<KeptFile>(path);
    return file->text();
}

} // namespace

std::string mdStateOf(const std::string& mdstat) {
    std::istringstream lines(mdstat);
    std::string state;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 7, "bitmap:") == 0) {
            // "bitmap: 1/1 pages [4KB], 65536KB chunk": that there is one, not its pages.
            state += "bitmap\n";
            continue;
        }
        const std::size_t equals = line.find(" = ");
        if (equals != std::string::npos && line.find('%', equals) != std::string::npos) {
            // "[=>....]  resync =  8.9% (93696/1048512) finish=0.6min speed=23424K/sec":
            // the sync that runs, not how far it got.
            const std::size_t blank = equals == 0 ? std::string::npos : line.rfind(' ', equals - 1);
            const std::size_t start = blank == std::string::npos ? 0 : blank + 1;
            state += line.substr(start, equals - start) + " running\n";
            continue;
        }
        state += line;
        state += '\n';
    }
    return state;
}

ChangeStamp ChangeStamp::take(const Settings& settings) {
    ChangeStamp s;
    const auto events = kernelText(settings.sysRoot + "/kernel/uevent_seqnum");
    const auto mounts = kernelText(settings.procRoot + "/self/mountinfo");
    if (!events || events->empty() || !mounts || exists(udevQueueOf(settings.udevDataDir)))
        return s;
    s.events_ = *events;
    s.mounts_ = *mounts;
    s.swaps_ = kernelText(settings.procRoot + "/swaps").value_or(kAbsent);
    const auto mdstat = kernelText(settings.procRoot + "/mdstat");
    s.md_ = mdstat ? mdStateOf(*mdstat) : kAbsent;
    s.complete_ = true;
    return s;
}

bool ChangeStamp::stillHolds(const ChangeStamp& now) const {
    return complete_ && now.complete_ && events_ == now.events_ && mounts_ == now.mounts_ &&
           swaps_ == now.swaps_ && md_ == now.md_;
}

} // namespace vexa::lnx
