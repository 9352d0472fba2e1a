// The Linux backend behind class Vexa: records and lists from the process's read of the machine
// (MachineCache: read again when something changed), and every change as a plan that is
// printed, journalled and, with VEXA_APPLY=1, run.
#include "base/shownText.h"
#include "linux/Files.h"
#include "linux/MachineCache.h"
#include "linux/MachineReader.h"
#include "linux/MachineView.h"
#include "linux/Plan.h"
#include "linux/PlanRecord.h"
#include "linux/Runner.h"
#include "shared/Backend.h"
#include "shared/Journal.h"
#include "vexa/LinuxMachine.h"
#include "vexa/RecordLayout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace vexa::lnx {

namespace L = vexa::layout;
using Json = nlohmann::ordered_json;

namespace {

constexpr _Error kErrArgument = 2;
constexpr _Error kErrNoObject = 3;
constexpr _Error kErrRefused = 4;
constexpr _Error kErrDryRun = 7;
constexpr _Error kErrNoMd = 8;
constexpr _Error kErrNotPermitted = 9;
constexpr _Error kErrStepFailed = 10;
constexpr _Error kErrNoProgram = 11;

constexpr const char* kNoMd = "Linux software RAID (md) is not available in this kernel";

// Other spellings count as off, so VEXA_APPLY=true still leaves the backend in dry run.
bool flagSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && (std::string(v) == "1" || std::string(v) == "yes");
}

// A variable that is set but empty counts as unset.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

class LinuxBackend : public detail::Backend {
public:
    explicit LinuxBackend(Settings settings)
        : settings_(settings), view_(MachineCache::view(settings)) {}

    VexaHandle getHandle(const char* name) override { return view_->getHandle(name); }

    std::uint32_t getCount(ObjectKind kind, VexaHandle parent, std::int32_t stateMask,
                           std::int32_t usageMask) override {
        std::vector<VexaHandle> list;
        return view_->list(kind, parent, stateMask, usageMask, list)
                   ? static_cast<std::uint32_t>(list.size())
                   : 0;
    }

    _Error getHandles(VexaHandle* handles, std::uint32_t* byteCount, ObjectKind kind,
                      VexaHandle parent, std::int32_t stateMask, std::int32_t usageMask) override {
        if (!handles || !byteCount)
            return kErrArgument;
        std::vector<VexaHandle> list;
        if (!view_->list(kind, parent, stateMask, usageMask, list))
            return kErrNoObject;
        const std::size_t n = std::min<std::size_t>(*byteCount / sizeof(VexaHandle), list.size());
        std::copy_n(list.begin(), n, handles);
        *byteCount = static_cast<std::uint32_t>(n * sizeof(VexaHandle));
        return 0;
    }

    _Error getTable(_TableType type, void* record, VexaHandle handle) override {
        return view_->fill(type, static_cast<std::uint8_t*>(record), handle);
    }

    _Error applyAction(VexaHandle handle, detail::Request& request) override {
        Json line = detail::journalLine(handle, request);
        line["backend"] = "linux";
        const _Error result = answer(handle, request, line);
        detail::finishJournal(line, result, request);
        return result;
    }

private:
    Settings settings_;
    std::shared_ptr<const MachineView> view_;

    // The drives of the request's member table (null slots skipped, each drive once); {null}
    // when a handle names no drive.
    std::vector<const Drive*> members(const detail::VolumeFields& r) const {
        std::vector<const Drive*> drives;
        for (const VexaHandle h : r.members()) {
            const Drive* d = view_->drive(h);
            if (!d)
                return {nullptr};
            if (std::find(drives.begin(), drives.end(), d) == drives.end())
                drives.push_back(d);
        }
        return drives;
    }

    _Error answer(VexaHandle handle, detail::Request& request, Json& line) {
        const Machine& m = view_->machine();
        const std::uint32_t code = request.code;
        if (code == QueryDriveNumber) {
            const Drive* d = view_->drive(handle);
            if (!request.isDriveNumber())
                return kErrArgument;
            if (!d)
                return kErrNoObject;
            request.answers.driveNumber = d->index;
            return 0;
        }
        if (code == UpdateRecoveryDrive)
            return update(handle, request, line);
        if (code == QueryVolumeSync) {
            if (!request.isUpdate() || request.update.operation != vexa::layout::kUpdateQuery)
                return kErrArgument;
            const MdArray* a = view_->volume(handle);
            if (!a)
                return kErrNoObject;
            // Read at this moment, not from the machine as it was read when the call began.
            const SyncProgress sync = readSync(settings_.sysRoot, a->device);
            request.answers.update = detail::Answers::UpdateProgress{
                sync.running ? vexa::layout::kSyncRunning : vexa::layout::kSyncIdle, sync.perMille};
            return 0;
        }
        if (code == SwapMasterAndRecovery || code == SwitchUpdatePolicy) {
            const MdArray* a = view_->volume(handle);
            if (!a)
                return kErrNoObject;
            return carryOut(code == SwapMasterAndRecovery ? planSwap(m, a->device)
                                                          : planSwitchPolicy(m, a->device),
                            line);
        }
        if (code != CreateVolume && code != ModifyVolume)
            return kErrArgument;
        if (!request.isVolume())
            return kErrArgument;
        const detail::VolumeFields& r = request.volume;
        const std::string& name = r.volumeName;
        const std::uint32_t flags = r.checkFlags;
        const std::uint32_t policy = r.updatePolicy;
        const std::vector<const Drive*> drives = members(r);
        const bool badMember = !drives.empty() && drives.front() == nullptr;

        if (code == CreateVolume) {
            if (handle != 0)
                return kErrArgument;
            if (request.action == detail::Action::CheckName) {
                if (!nameFollowsRules(name))
                    return kErrRefused;
                for (const MdArray& a : m.arrays)
                    if (a.name == name)
                        return kErrRefused;
                return 0;
            }
            if (badMember || drives.size() != 2)
                return kErrRefused;
            if (request.action == detail::Action::QuerySize) {
                const std::uint64_t usable = usableBytes(*drives[0], *drives[1]);
                if (usable == 0)
                    return kErrRefused;
                request.answers.volumeSizeMb = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(usable / (1024 * 1024), 0xFFFFFFFFu));
                return 0;
            }
            if (flags != 0)
                return kErrArgument;
            const Drive* master = view_->drive(r.masterHandle);
            if (r.raidLevel != 5 || !master || (master != drives[0] && master != drives[1]) ||
                (policy != 1 && policy != 2))
                return kErrRefused;
            const Drive* recovery = master == drives[0] ? drives[1] : drives[0];
            return carryOut(planCreate(m, master->name, recovery->name, name, policy == 2), line);
        }

        // ModifyVolume
        if (flags != 0)
            return kErrArgument;
        const VexaHandle volume = r.objectHandle;
        const MdArray* a = view_->volume(volume);
        if (!a || (handle != 0 && handle != volume))
            return kErrNoObject;
        if (request.action == detail::Action::Rename)
            return carryOut(planRename(m, a->device, name), line);
        if (badMember)
            return kErrRefused;
        const std::uint32_t level = r.raidLevel;
        if (level == 5) {
            const Drive* master = view_->drive(r.masterHandle);
            if (!master || (policy != 1 && policy != 2) || drives.size() != 2 ||
                std::find(drives.begin(), drives.end(), master) == drives.end())
                return kErrRefused;
            return carryOut(planToRecovery(m, a->device, master->name, policy == 2), line);
        }
        if (level == 1)
            return carryOut(planToRaid1(m, a->device), line);
        return kErrRefused;
    }

    // UpdateRecoveryDrive: start attaches the on-request recovery drive again (md copies what
    // the bitmap names); a query reads md's progress and, once the drive holds all the data,
    // detaches it again, or answers that the copy failed when it can no longer end; cancel
    // detaches it at once. The state lives in <state>/updates.
    _Error update(VexaHandle handle, detail::Request& request, Json& line) {
        if (!request.isUpdate())
            return kErrArgument;
        const std::uint32_t op = request.update.operation;
        if (op != L::kUpdateQuery && op != L::kUpdateStart && op != L::kUpdateCancel)
            return kErrArgument;
        auto answerWith = [&](std::uint32_t state, std::uint32_t perMille) {
            request.answers.update = detail::Answers::UpdateProgress{state, perMille};
            return _Error{0};
        };
        const MdArray* a = view_->volume(handle);
        if (!a) {
            // The array of an update this process followed is gone (stopped): the copy cannot
            // end.
            const auto followed = followedArray(handle);
            if (op == L::kUpdateQuery && followed &&
                updateState(settings_, followed->uuid) == "running" &&
                !arrayPresent(followed->device))
                return updateFailed(*followed,
                                    "the array " + followed->device +
                                        " is no longer there (it was stopped)",
                                    std::nullopt, 0, line, answerWith);
            return kErrNoObject;
        }
        remember(handle, *a);
        const std::string state = updateState(settings_, a->uuid);
        // A query of an update under way (or failed) answers even when the array no longer
        // looks like a recovery volume: its recovery drive may be gone.
        if (a->form != VolumeForm::Recovery &&
            !(op == L::kUpdateQuery && (state == "running" || state == "failed")))
            return kErrRefused;
        if (op == L::kUpdateStart) {
            const Planned planned = planUpdateStart(view_->machine(), a->device);
            // The update is recorded before the drive is attached: whoever asks next detaches it
            // once it holds all the data, even when this process is gone.
            if (planned.plan && settings_.apply && view_->machine().mdAvailable &&
                !setUpdateState(settings_, a->uuid, "running")) {
                line["error"] = "the update cannot be recorded in " + settings_.stateDir;
                std::fprintf(stderr, "vexa: %s\n", line["error"].get<std::string>().c_str());
                noteFailure(line["error"].get<std::string>());
                return kErrStepFailed;
            }
            const _Error result = carryOut(planned, line);
            if (result != 0) {
                if (settings_.apply)
                    setUpdateState(settings_, a->uuid, state);
                return result;
            }
            stalledSince_().erase(a->uuid);
            return answerWith(L::kUpdateRunning, 0);
        }
        if (op == L::kUpdateCancel) {
            if (state != "running")
                return kErrRefused;
            const Machine now = readMachine(settings_, blkidProbe);
            const _Error result = carryOut(planUpdateEnd(now, a->device, true), line, now);
            if (result != 0) {
                // Not cancelled: a copy that was held still for the cancel goes on, so that the
                // update can still end.
                const std::string action =
                    settings_.sysRoot + "/block/" + a->device + "/md/sync_action";
                if (settings_.apply && readAttribute(action).value_or("") == "frozen")
                    systemEffects(settings_).write(action, "idle");
                return result;
            }
            setUpdateState(settings_, a->uuid, "");
            return answerWith(L::kUpdateIdle, 0);
        }
        // A query: md's progress, read now.
        if (state == "finished")
            return answerWith(L::kUpdateFinished, 1000);
        if (state == "failed") {
            noteFailure("the last update of " + a->name +
                        " failed before the recovery drive was up to date");
            return answerWith(L::kUpdateFailed, 0);
        }
        if (state != "running")
            return answerWith(L::kUpdateIdle, 0);
        const Followed followed{a->device, a->uuid, a->name};
        const std::vector<MdArray> arrays = readArrays(settings_.sysRoot);
        const auto now = std::find_if(arrays.begin(), arrays.end(),
                                      [&](const MdArray& x) { return x.device == a->device; });
        if (now == arrays.end())
            return updateFailed(followed,
                                "the array " + a->device + " is no longer there (it was stopped)",
                                std::nullopt, 0, line, answerWith);
        const std::uint32_t perMille = static_cast<std::uint32_t>(std::min<std::uint64_t>(
            now->syncTotal ? now->syncDone * 1000 / now->syncTotal : 0, 999));
        // The member that holds the recovery drive, by the drive's name as the view read it.
        std::string device;
        for (const MdMember& member : a->members)
            if (!a->recovery.empty() && member.drive == a->recovery && !member.detached)
                device = member.device;
        const auto recovery =
            std::find_if(now->members.begin(), now->members.end(),
                         [&](const MdMember& m) { return !device.empty() && m.device == device; });
        if (recovery == now->members.end())
            return updateFailed(followed,
                                "the recovery drive " +
                                    (a->recovery.empty() ? std::string() : a->recovery + " ") +
                                    "is no longer attached to " + a->device + " (it was removed)",
                                std::nullopt, perMille, line, answerWith);
        if (recovery->faulty)
            return updateFailed(followed,
                                "the recovery drive " + a->recovery + " turned faulty in " +
                                    a->device + " before it was up to date",
                                device, perMille, line, answerWith);
        const bool inSync = recovery->inSync && recovery->recovered && now->inSync();
        if (!inSync) {
            // md copies nothing (sync_action idle or frozen) while the drive still lacks data:
            // right after the re-add md may not have begun yet, and an "idle" written by
            // someone lets md begin again at once, so only a minute of it counts.
            auto& since = stalledSince_();
            if (now->syncing()) {
                since.erase(a->uuid);
            } else {
                const auto clock = std::chrono::steady_clock::now();
                const auto first = since.try_emplace(a->uuid, clock).first->second;
                if (clock - first >= kStallLimit)
                    return updateFailed(
                        followed,
                        "md has copied nothing to the recovery drive " + a->recovery +
                            " for a minute (sync_action " + now->syncAction +
                            ") and it is not up to date: " + a->device +
                            " may be read-only (mdadm --readwrite /dev/" + a->device + ")",
                        device, perMille, line, answerWith);
            }
            return answerWith(L::kUpdateRunning, perMille);
        }
        stalledSince_().erase(a->uuid);
        const Machine fresh = readMachine(settings_, blkidProbe);
        const _Error result = carryOut(planUpdateEnd(fresh, a->device, false), line, fresh);
        if (result != 0)
            return result;
        setUpdateState(settings_, a->uuid, "finished");
        return answerWith(L::kUpdateFinished, 1000);
    }

    // The array an update of this process was asked about, by its volume's handle.
    struct Followed {
        std::string device;
        std::string uuid;
        std::string name;
    };
    static std::map<VexaHandle, Followed>& followed_() {
        static std::map<VexaHandle, Followed> arrays;
        return arrays;
    }
    static std::mutex& followedLock() {
        static std::mutex lock;
        return lock;
    }
    static void remember(VexaHandle handle, const MdArray& a) {
        const std::lock_guard<std::mutex> guard(followedLock());
        followed_()[handle] = Followed{a.device, a.uuid, a.name};
    }
    static std::optional<Followed> followedArray(VexaHandle handle) {
        const std::lock_guard<std::mutex> guard(followedLock());
        const auto it = followed_().find(handle);
        return it == followed_().end() ? std::nullopt : std::optional<Followed>(it->second);
    }
    bool arrayPresent(const std::string& device) const {
        for (const MdArray& x : readArrays(settings_.sysRoot))
            if (x.device == device)
                return true;
        return false;
    }
    // Since when this process has seen md copy nothing to a drive that lacks data, by uuid.
    static std::map<std::string, std::chrono::steady_clock::time_point>& stalledSince_() {
        static thread_local std::map<std::string, std::chrono::steady_clock::time_point> since;
        return since;
    }
    static constexpr std::chrono::seconds kStallLimit{60};

    // The update of `followed` can no longer end (`why`): the recovery drive, when still
    // attached (`attached`: its member), is detached again as a cancel does, so that the
    // volume is left on request as it was before the update; the record says "failed" and
    // the answer is kUpdateFailed with the reason as the call's error.
    template <typename Answer>
    _Error updateFailed(const Followed& followed, std::string why,
                        const std::optional<std::string>& attached, std::uint32_t perMille,
                        Json& line, Answer& answerWith) {
        stalledSince_().erase(followed.uuid);
        if (attached) {
            const Machine now = readMachine(settings_, blkidProbe);
            const _Error result = carryOut(planUpdateFailed(now, followed.device, why), line, now);
            const std::string stepError = line.value("error", "");
            if (result == 0)
                why += "; it was detached again, as before the update";
            else if (result == kErrDryRun)
                why += "; it is still attached (a dry run: raidwiz --apply detaches it)";
            else
                why += "; it could not be detached" +
                       (stepError.empty() ? std::string() : ": " + stepError);
        }
        if (settings_.apply)
            setUpdateState(settings_, followed.uuid, "failed");
        line["error"] = why;
        noteFailure(why);
        std::fprintf(stderr, "vexa: the update of %s failed: %s\n",
                     rw::text::shownText(followed.name).c_str(), rw::text::shownText(why).c_str());
        return answerWith(L::kUpdateFailed, perMille);
    }

    // Shows the plan, then runs it only when md is there, changes are asked for, and the
    // process may change block devices.
    _Error carryOut(const Planned& planned, Json& line) {
        return carryOut(planned, line, view_->machine());
    }

    _Error carryOut(const Planned& planned, Json& line, const Machine& m) {
        std::string text;
        if (planned.plan) {
            line["plan"] = toJson(*planned.plan);
            text = describe(*planned.plan);
        } else {
            line["refusal"] = planned.refusal;
            text = "refused: " + rw::text::shownText(planned.refusal) + "\n";
        }
        _Error result = 0;
        std::string error;
        if (!m.mdAvailable) {
            result = kErrNoMd;
            error = kNoMd;
        } else if (!planned.plan) {
            result = kErrRefused;
        } else if (!settings_.apply) {
            result = kErrDryRun;
            error = "dry run: nothing was changed (raidwiz --apply runs the plan)";
        } else if (::geteuid() != 0) {
            result = kErrNotPermitted;
            error = "changing block devices needs root; nothing was changed";
        } else {
            for (const Step& s : planned.plan->steps)
                if (s.isCommand() && findProgram(s.argv[0]).empty()) {
                    result = kErrNoProgram;
                    error = s.argv[0] + " is not installed; nothing was changed";
                    break;
                }
        }
        if (result == 0) {
            std::fprintf(stderr, "vexa: %s", text.c_str());
            for (const std::string& stopped : m.stoppedPlans)
                std::fprintf(stderr, "vexa: note: %s\n", stopped.c_str());
            // The plan's record is written before its first step and as each step ends, so that
            // a run killed in the middle leaves word of where it stopped.
            PlanRecord record(settings_, *planned.plan);
            Effects effects = systemEffects(settings_);
            effects.ended = [&record](std::size_t step, const std::string& failure) {
                record.stepEnded(step, failure);
            };
            const RunReport report = runPlan(*planned.plan, effects);
            record.planEnded(report.ok);
            line["stepsDone"] = report.stepsDone;
            if (!report.ok) {
                line["error"] = report.error;
                std::fprintf(stderr, "vexa: %s\n", rw::text::shownText(report.error).c_str());
                noteFailure(report.error);
                return kErrStepFailed;
            }
            std::fprintf(stderr, "vexa: done\n");
            return 0;
        }
        if (!error.empty())
            line["error"] = error;
        std::fprintf(stderr, "vexa: %s%s%s", text.c_str(), error.empty() ? "" : "vexa: ",
                     error.empty() ? "" : (rw::text::shownText(error) + "\n").c_str());
        // Why there is no plan, else what kept it from running.
        noteFailure(!planned.plan ? planned.refusal : error);
        return result;
    }
};

} // namespace

Settings settingsFromEnvironment() {
    Settings s;
    s.sysRoot = envOr("VEXA_SYSFS_ROOT", s.sysRoot);
    s.procRoot = envOr("VEXA_PROC_ROOT", s.procRoot);
    s.devRoot = envOr("VEXA_DEV_ROOT", s.devRoot);
    s.etcRoot = envOr("VEXA_ETC_ROOT", s.etcRoot);
    s.udevDataDir = envOr("VEXA_UDEV_DATA", s.udevDataDir);
    s.loopDevices = flagSet("VEXA_LOOP_DEVICES");
    s.apply = flagSet("VEXA_APPLY");
    s.stateDir = envOr("VEXA_STATE_DIR", s.stateDir);
    return s;
}

Machine currentMachine() {
    return MachineCache::view(settingsFromEnvironment())->machine();
}

} // namespace vexa::lnx

namespace vexa::detail {

std::unique_ptr<Backend> makeLinuxBackend() {
    // The environment is read once here, so changing VEXA_APPLY later has no effect on a backend
    // already made.
    return std::make_unique<lnx::LinuxBackend>(lnx::settingsFromEnvironment());
}

} // namespace vexa::detail
