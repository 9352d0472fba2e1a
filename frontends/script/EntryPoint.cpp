/*
 * Keeps the names of the wizards in one table that serves both directions: from entry point to
 * command or function name, and from command back to entry point.
 */
#include "frontends/script/EntryPoint.h"

#include <array>

namespace rw::script {

namespace {

struct EntryNames {
    EntryPoint entry;
    const char* command;
    const char* function;
};

constexpr std::array<EntryNames, 4> kEntries{{
    {EntryPoint::Create, "create", "TandoWizCreate"},
    {EntryPoint::Modify, "modify", "TandoWizModify"},
    {EntryPoint::ToRecovery, "to-recovery", "TandoWizConvertRAID1ToTando"},
    {EntryPoint::ToRaid1, "to-raid1", "TandoWizConvertTandoToRAID1"},
}};

// A value without a row falls back to the first one, create, so the result is never null.
const EntryNames& namesOf(EntryPoint entry) {
    for (const auto& e : kEntries)
        if (e.entry == entry)
            return e;
    return kEntries[0];
}

} // namespace

const char* commandName(EntryPoint entry) {
    return namesOf(entry).command;
}

const char* functionName(EntryPoint entry) {
    return namesOf(entry).function;
}

bool takesVolumeName(EntryPoint entry) {
    return entry != EntryPoint::Create;
}

// The match is exact and case-sensitive: "modify" gives Modify, while "Modify" or an empty command
// gives nullopt.
std::optional<EntryPoint> entryPointFromCommand(const std::string& command) {
    for (const auto& e : kEntries)
        if (command == e.command)
            return e.entry;
    return std::nullopt;
}

} // namespace rw::script
