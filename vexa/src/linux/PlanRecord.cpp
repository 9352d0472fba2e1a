/*
 * Keeps a journal of plans as JSON lines and reads it back after a stop. The constructor appends a
 * begin line, stepEnded and planEnded append under the same id, and stoppedPlans collects the
 * lines by id, picks the runs that have no end line and builds the commands that finish or undo
 * them. A begin line has to come before the step and end lines of its plan. Apart from that,
 * updateState and setUpdateState keep one small text file per array uuid under the same state
 * folder.
 */
#include "linux/PlanRecord.h"

#include "base/shownText.h"
#include "linux/Files.h"
#include "shared/AppendLine.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa::lnx {

namespace {

using Json = nlohmann::ordered_json;

std::string recordPath(const Settings& s) {
    return s.stateDir + "/plans.jsonl";
}

// mkdir -p: the folder and those above it.
void makeFolders(const std::string& path) {
    // The search starts at index 1 so that the leading slash gives no empty name: "/a/b/c" makes
    // "/a", then "/a/b", and the last call makes the whole path. Results are ignored because a
    // folder that exists already is the usual case; a real failure shows when a file in it is
    // opened.
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0755);
    ::mkdir(path.c_str(), 0755);
}

// The kernel draws this id anew at each boot, so a pid recorded with it can be told from the same
// number in another boot.
std::string bootId() {
    return readTrimmed("/proc/sys/kernel/random/boot_id").value_or("");
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

// The devices a plan names: what a later plan must share to settle a stopped one.
std::vector<std::string> targets(const Settings& s, const Plan& plan) {
    std::set<std::string> names;
    const std::string dev = s.devRoot + "/";
    for (const Step& step : plan.steps) {
        // Only arguments that begin with the device root count: with devRoot "/dev", "/dev/sdb1"
        // gives "sdb1" and "--add" is passed over.
        for (const std::string& a : step.argv)
            if (a.rfind(dev, 0) == 0)
                names.insert(baseName(a));
        // A wait step has its array in a field of its own, so it is added as it stands.
        if (step.isWait())
            names.insert(step.waitArray);
    }
    return {names.begin(), names.end()};
}

// One equal element is enough; an empty array, or a value that is no array, shares nothing.
bool shares(const Json& a, const Json& b) {
    if (!a.is_array() || !b.is_array())
        return false;
    for (const Json& x : a)
        for (const Json& y : b)
            if (x == y)
                return true;
    return false;
}

} // namespace

PlanRecord::PlanRecord(const Settings& settings, const Plan& plan) : path_(recordPath(settings)) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // The pid keeps plans apart that two processes begin in the same millisecond.
    id_ = std::to_string(ms) + "-" + std::to_string(::getpid());
    // The folder has to be there before the first append opens the file in it.
    makeFolders(settings.stateDir);
    Json line = Json::object();
    line["plan"] = id_;
    line["event"] = "begin";
    line["time"] = utcNow();
    line["pid"] = ::getpid();
    line["boot"] = bootId();
    line["targets"] = targets(settings, plan);
    line["plan"] = id_;
    const Json shown = toJson(plan);
    // stoppedPlans later reads argv, wait, write, value and undo out of these steps, so a change
    // to the keys toJson writes has to be made there too.
    line["request"] = shown["request"];
    line["steps"] = shown["steps"];
    append(line);
}

void PlanRecord::stepEnded(std::size_t step, const std::string& failure) {
    // The index counts from 0 but the record from 1: index 2 is stored as 3, so the highest
    // successful number is also the count of steps done.
    Json line{{"plan", id_}, {"event", "step"}, {"step", step + 1}, {"ok", failure.empty()}};
    if (!failure.empty())
        line["error"] = failure;
    append(line);
}

void PlanRecord::planEnded(bool ok) {
    append(Json{{"plan", id_}, {"event", "end"}, {"ok", ok}});
}

void PlanRecord::append(const Json& line) {
    // An indent of -1 keeps the object on one line, with newlines inside strings escaped, which
    // reading row by row relies on. The replace handler substitutes invalid UTF-8, where the
    // default would throw.
    const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    const int err = vexa::detail::appendLine(path_.c_str(), text, true);
    // Shared by all records of the process, so a full disk gives one message and not one for each
    // step.
    static bool told = false;
    if (err != 0 && !told) {
        told = true;
        std::fprintf(stderr, "vexa: cannot write the record of plans %s: %s\n", path_.c_str(),
                     std::strerror(err));
    }
}

std::vector<std::string> stoppedPlans(const Settings& settings) {
    const auto text = readAll(recordPath(settings), 8 << 20);
    if (!text)
        return {};
    struct Run {
        Json begin;
        std::vector<Json> steps;
        bool ended = false;
        bool ok = false;
    };
    // The map sorts by id; this list keeps the order of the begin lines, which decides what counts
    // as a later plan.
    std::vector<std::string> order;
    std::map<std::string, Run> runs;
    for (const std::string& row : split(*text, '\n')) {
        // With exceptions off, a blank or half-written row parses to a discarded value, which is
        // no object and is skipped.
        Json line = Json::parse(row, nullptr, false);
        if (!line.is_object() || !line.contains("plan") || !line["plan"].is_string())
            continue;
        const std::string id = line["plan"];
        const std::string event = line.value("event", "");
        // Step and end lines count only once their begin line was read; otherwise runs[id] would
        // create a run with no steps to tell of.
        if (event == "begin") {
            order.push_back(id);
            runs[id].begin = line;
        } else if (runs.contains(id) && event == "step") {
            runs[id].steps.push_back(line);
        } else if (runs.contains(id) && event == "end") {
            runs[id].ended = true;
            runs[id].ok = line.value("ok", false);
        }
    }
    const std::string boot = bootId();
    std::vector<std::string> told;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Run& run = runs[order[i]];
        if (run.ended)
            continue;
        // Still running in a process of this boot: not stopped.
        const int pid = run.begin.value("pid", 0);
        // Signal 0 sends nothing and only asks whether the process exists. The pid must be above 0
        // because kill takes 0 and negative numbers as process groups.
        if (run.begin.value("boot", "") == boot && pid > 0 && ::kill(pid, 0) == 0)
            continue;
        // Settled by a later plan over the same devices that ran to its end.
        bool settled = false;
        // If a plan over sdb stopped, a later one over sdb and sdc that ended well settles it; one
        // that failed, or one over sdd alone, does not.
        for (std::size_t j = i + 1; j < order.size() && !settled; ++j) {
            const Run& later = runs[order[j]];
            settled =
                later.ended && later.ok && shares(later.begin["targets"], run.begin["targets"]);
        }
        if (settled)
            continue;
        const Json& steps = run.begin["steps"];
        // Ends as the highest step number that succeeded, which is also the index of the first
        // step still to run: steps 1 to 3 done and 4 failed gives 3, and steps[3] is the fourth.
        std::size_t done = 0;
        for (const Json& s : run.steps)
            if (s.value("ok", false))
                done = std::max<std::size_t>(done, s.value("step", 0u));
        // Wait and write steps have no program to show, so they are worded as something a person
        // can do by hand.
        auto line = [&](std::size_t n) {
            const Json& s = steps[n];
            std::string t;
            if (s.contains("argv"))
                for (const Json& a : s["argv"])
                    t += (t.empty() ? "" : " ") + a.get<std::string>();
            else if (s.contains("wait"))
                t = "wait until " + s["wait"].get<std::string>() + " is in sync (cat /proc/mdstat)";
            else
                t = "echo " + s.value("value", "") + " > " + s.value("write", "");
            return std::to_string(n + 1) + ". " + t;
        };
        std::string told1 = "the plan \"" + run.begin.value("request", "") + "\" (started " +
                            run.begin.value("time", "") +
                            ") stopped before its end: " + std::to_string(done) + " of " +
                            std::to_string(steps.size()) + " steps done";
        // When every step is done and only the end line is absent, nothing is left to finish and
        // just the undo is offered.
        if (done < steps.size()) {
            told1 += "; to finish it, run: ";
            for (std::size_t n = done; n < steps.size(); ++n)
                told1 += (n > done ? "; " : "") + line(n);
        }
        if (done > 0) {
            told1 += "; to undo it instead, in this order: ";
            bool any = false;
            // Goes backwards so that the last change is undone first: done = 3 visits 2, 1 and 0.
            // Testing before the decrement ends the loop without a wrapped index being used.
            for (std::size_t n = done; n-- > 0;)
                if (steps[n].contains("undo")) {
                    told1 += std::string(any ? "; " : "") + steps[n]["undo"].get<std::string>();
                    any = true;
                }
            if (!any)
                told1 += "nothing of it needs undoing";
        }
        told.push_back(rw::text::shownText(told1));
    }
    return told;
}

namespace {

// Keeping only hex digits means no slash or dot of the uuid reaches the file name, and "1a2b:3c4d"
// and "1a2b-3c4d" share the file "1a2b3c4d". Without a hex digit the path is empty, which callers
// take as no file.
std::string updatePath(const Settings& s, const std::string& uuid) {
    std::string name;
    for (char c : uuid)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            name += c;
    return name.empty() ? std::string() : s.stateDir + "/updates/" + name;
}

} // namespace

std::string updateState(const Settings& settings, const std::string& uuid) {
    const std::string path = updatePath(settings, uuid);
    return path.empty() ? std::string() : readTrimmed(path, 64).value_or("");
}

bool setUpdateState(const Settings& settings, const std::string& uuid, const std::string& state) {
    const std::string path = updatePath(settings, uuid);
    if (path.empty())
        return false;
    // A file that was not there counts as removed, so clearing twice succeeds.
    if (state.empty())
        return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    makeFolders(settings.stateDir + "/updates");
    // The text goes to a neighbour in the same folder and is renamed over the old file, so a
    // reader sees the old state or the new one and not half of it.
    const std::string temporary = path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string text = state + "\n";
    // A short write counts as failure and leaves the old state in place; the next attempt
    // truncates the leftover ".new" file.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::fsync(fd);
    ::close(fd);
    return written && ::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace vexa::lnx
