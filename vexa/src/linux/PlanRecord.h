// The record of the plans that ran, kept in <state>/plans.jsonl (VEXA_STATE_DIR, default
// /var/lib/raidwiz): a line when a plan begins (its steps and how to undo each), one as each step
// ends, one when the plan ends. A plan whose process is gone (or whose boot is over) without its
// last line stopped in the middle: the next run and `show` tell which plan, where, and how to
// finish or undo it, until a later plan over the same drives or arrays runs to its end.
#pragma once

#include "linux/Plan.h"

#include <string>
#include <vector>

namespace vexa::lnx {

class PlanRecord {
public:
    // Writes the plan's first line; a record that cannot be written is reported once on
    // standard error and the plan runs all the same.
    PlanRecord(const Settings& settings, const Plan& plan);
    void stepEnded(std::size_t step, const std::string& failure);
    void planEnded(bool ok);

private:
    void append(const nlohmann::ordered_json& line);

    std::string path_;
    std::string id_;
};

// What people are told of the plans that stopped before their end, one text each.
std::vector<std::string> stoppedPlans(const Settings& settings);

// The state of the update of an on-request volume's recovery drive (UpdateRecoveryDrive), kept
// in <state>/updates/<array uuid> from its start until the next one: "running" while the drive
// is attached for it, "finished" once it was detached again; empty for none.
std::string updateState(const Settings& settings, const std::string& uuid);
// Sets it ("running", "finished") or, for an empty state, removes it; false when it could not.
bool setUpdateState(const Settings& settings, const std::string& uuid, const std::string& state);

} // namespace vexa::lnx
