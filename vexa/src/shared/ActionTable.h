// The one table of the driver's actions: what a call is for, the action code it comes with, and
// the names the machine file's fault switches and the journal give it.
#pragma once

#include "vexa/Vexa.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::detail {

enum class Action {
    CreateVolume,
    CheckName, // a CreateVolume whose checkFlags ask whether the name may be used
    QuerySize, // a CreateVolume whose checkFlags ask the size two drives give
    ModifyVolume,
    Rename, // a ModifyVolume without members
    SwapMasterAndRecovery,
    SwitchUpdatePolicy,
    QueryDriveNumber,
    UpdateRecoveryDrive,
    QueryVolumeSync,
    Unknown, // a code of no action
};

struct ActionRow {
    Action action;
    ActionCode code;
    const char* name;    // in the fault switches (faults.actionFails of the machine file)
    const char* journal; // in the journal's "action": renames and conversions are ModifyVolume
};

inline constexpr std::array<ActionRow, 10> kActions{{
    {Action::CreateVolume, CreateVolume, "CreateVolume", "CreateVolume"},
    {Action::CheckName, CreateVolume, "CheckName", "CheckName"},
    {Action::QuerySize, CreateVolume, "QuerySize", "QuerySize"},
    {Action::ModifyVolume, ModifyVolume, "ModifyVolume", "ModifyVolume"},
    {Action::Rename, ModifyVolume, "Rename", "ModifyVolume"},
    {Action::SwapMasterAndRecovery, SwapMasterAndRecovery, "SwapMasterAndRecovery",
     "SwapMasterAndRecovery"},
    {Action::SwitchUpdatePolicy, SwitchUpdatePolicy, "SwitchUpdatePolicy", "SwitchUpdatePolicy"},
    {Action::QueryDriveNumber, QueryDriveNumber, "QueryDriveNumber", "QueryDriveNumber"},
    {Action::UpdateRecoveryDrive, UpdateRecoveryDrive, "UpdateRecoveryDrive",
     "UpdateRecoveryDrive"},
    {Action::QueryVolumeSync, QueryVolumeSync, "QueryVolumeSync", "QueryVolumeSync"},
}};

inline const ActionRow* actionRow(Action action) {
    for (const ActionRow& row : kActions)
        if (row.action == action)
            return &row;
    return nullptr;
}

// The name of `action` in the fault switches; "Unknown" for Action::Unknown.
inline const char* actionName(Action action) {
    const ActionRow* row = actionRow(action);
    return row ? row->name : "Unknown";
}

// Its name in the journal; "Unknown" for Action::Unknown.
inline const char* journalName(Action action) {
    const ActionRow* row = actionRow(action);
    return row ? row->journal : "Unknown";
}

// The action of a fault switch's name, if it names one.
inline std::optional<Action> actionNamed(std::string_view name) {
    for (const ActionRow& row : kActions)
        if (name == row.name)
            return row.action;
    return std::nullopt;
}

// Every action's name, in the table's order, separated by ", ".
inline std::string actionNameList() {
    std::string list;
    for (const ActionRow& row : kActions)
        list += (list.empty() ? "" : ", ") + std::string(row.name);
    return list;
}

} // namespace vexa::detail
