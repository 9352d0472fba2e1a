// The four wizards as the console names them on its command line and in the script's `call`,
// with the name of the exported function that runs each.
#pragma once

#include <optional>
#include <string>

namespace rw::script {

enum class EntryPoint { Create, Modify, ToRecovery, ToRaid1 };

// "create", "modify", "to-recovery", "to-raid1".
const char* commandName(EntryPoint entry);
// "TandoWizCreate", "TandoWizModify", "TandoWizConvertRAID1ToTando",
// "TandoWizConvertTandoToRAID1".
const char* functionName(EntryPoint entry);
// Every wizard but create works on an existing volume named by the caller.
bool takesVolumeName(EntryPoint entry);
std::optional<EntryPoint> entryPointFromCommand(const std::string& command);

} // namespace rw::script
