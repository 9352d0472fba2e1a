/*
 * Puts the console's rule on whether a wizard may open on a volume into words, judged against the
 * machine as read at the call.
 */
#include "host/wizardRefusal.h"

#include "frontends/session/ConsoleRules.h"

namespace rw::host {

std::string commandLineRefusal(script::EntryPoint entry, const std::string& volumeName) {
    using frontend::VolumeRefusal;
    const std::string quoted = "'" + volumeName + "'";
    switch (frontend::volumeRefusal(entry, volumeName, frontend::readMachine())) {
    case VolumeRefusal::None:
        break;
    case VolumeRefusal::NoSuchVolume:
        return "there is no volume named " + quoted;
    case VolumeRefusal::AlreadyRecovery:
        return quoted + " is already a recovery volume; " + script::commandName(entry) +
               " converts a RAID 1 volume";
    case VolumeRefusal::NotRecovery:
        return quoted + " is a RAID 1 volume, not a recovery volume; " +
               script::commandName(entry) + " works on a recovery volume";
    }
    // Reached for None: the empty text tells the caller that the rule does not refuse the wizard.
    return std::string();
}

} // namespace rw::host
