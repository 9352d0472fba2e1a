// The command line's refusal of a wizard on a volume before the wizard opens, for the
// interactive front ends: a console offers a wizard only on a volume it lists, and only on a
// volume of the wizard's kind (frontends/session/ConsoleRules.h). The scripted front end calls
// the entry point as it is asked instead.
#pragma once

#include "frontends/script/EntryPoint.h"

#include <string>

namespace rw::host {

// The message for standard error (without "raidwiz: "), or empty when the wizard may open.
std::string commandLineRefusal(script::EntryPoint entry, const std::string& volumeName);

} // namespace rw::host
