// The wizard commands without a person at the wizard:
//   raidwiz create --name N --master DRIVE --recovery DRIVE --policy continuous|on-request
//                  [--if-absent]
//   raidwiz modify NAME [--rename N] [--swap] [--policy P]
//   raidwiz to-raid1 NAME [--rename N]
//   raidwiz to-recovery NAME [--master DRIVE] [--policy P] [--rename N]
// each with [--check] [--json]. The wizard itself carries the command out: its options become
// the user's steps for the scripted front end (nonInteractiveSteps.h), so every page checks,
// refuses and words its messages as in a window.
//
// Exit status: 0 done (or, with --if-absent, the volume exists; with --check, the wizard went
// through to Finish), 4 refused (the page's message on standard error), 5 failed (the change
// was sent and the driver refused it), 1 and 2 as for every command.
#pragma once

#include "host/nonInteractiveSteps.h"

#include <optional>
#include <ostream>
#include <string>

namespace rw::host {

class Console;

struct BatchCommand {
    WizardAsk ask;                          // master and recovery not yet set
    std::optional<std::string> masterDrive; // DRIVE as given: serial, device path or port
    std::optional<std::string> recoveryDrive;
    bool ifAbsent = false;
    bool check = false;
    bool json = false;
};

int runBatchCommand(Console& console, const BatchCommand& command, std::ostream& out,
                    std::ostream& err);

} // namespace rw::host
