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
#include <cstdio>
#include <cstdlib>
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

bool flagSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && (std::string(v) == "1" || std::string(v) == "yes");
}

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
    // detaches it again; cancel detaches it at once. The state lives in <state>/updates.
    _Error update(VexaHandle handle, detail::Request& request, Json& line) {
        if (!request.isUpdate())
            return kErrArgument;
        const std::uint32_t op = request.update.operation;
        if (op != L::kUpdateQuery && op != L::kUpdateStart && op != L::kUpdateCancel)
            return kErrArgument;
        const MdArray* a = view_->volume(handle);
        if (!a)
            return kErrNoObject;
        if (a->form != VolumeForm::Recovery)
            return kErrRefused;
        auto answerWith = [&](std::uint32_t state, std::uint32_t perMille) {
            request.answers.update = detail::Answers::UpdateProgress{state, perMille};
            return _Error{0};
        };
        const std::string state = updateState(settings_, a->uuid);
        if (op == L::kUpdateStart) {
            const Planned planned = planUpdateStart(view_->machine(), a->device);
            // The update is recorded before the drive is attached: whoever asks next detaches it
            // once it holds all the data, even when this process is gone.
            if (planned.plan && settings_.apply && view_->machine().mdAvailable &&
                !setUpdateState(settings_, a->uuid, "running")) {
                line["error"] = "the update cannot be recorded in " + settings_.stateDir;
                std::fprintf(stderr, "vexa: %s\n", line["error"].get<std::string>().c_str());
                return kErrStepFailed;
            }
            const _Error result = carryOut(planned, line);
            if (result != 0) {
                if (settings_.apply)
                    setUpdateState(settings_, a->uuid, state);
                return result;
            }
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
        if (state != "running")
            return answerWith(L::kUpdateIdle, 0);
        for (const MdArray& now : readArrays(settings_.sysRoot)) {
            if (now.device != a->device)
                continue;
            bool recoveryInSync = false;
            for (const MdMember& member : now.members)
                if (member.device == a->recovery || member.device.rfind(a->recovery, 0) == 0)
                    recoveryInSync = member.inSync && member.recovered;
            if (!recoveryInSync || !now.inSync()) {
                const std::uint64_t done = now.syncTotal ? now.syncDone * 1000 / now.syncTotal : 0;
                return answerWith(L::kUpdateRunning,
                                  static_cast<std::uint32_t>(std::min<std::uint64_t>(done, 999)));
            }
            const Machine fresh = readMachine(settings_, blkidProbe);
            const _Error result = carryOut(planUpdateEnd(fresh, a->device, false), line, fresh);
            if (result != 0)
                return result;
            setUpdateState(settings_, a->uuid, "finished");
            return answerWith(L::kUpdateFinished, 1000);
        }
        return kErrNoObject;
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
                return kErrStepFailed;
            }
            std::fprintf(stderr, "vexa: done\n");
            return 0;
        }
        if (!error.empty())
            line["error"] = error;
        std::fprintf(stderr, "vexa: %s%s%s", text.c_str(), error.empty() ? "" : "vexa: ",
                     error.empty() ? "" : (rw::text::shownText(error) + "\n").c_str());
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
    return std::make_unique<lnx::LinuxBackend>(lnx::settingsFromEnvironment());
}

} // namespace vexa::detail
