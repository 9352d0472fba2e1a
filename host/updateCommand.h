// `raidwiz update NAME`: starts the driver's update of the recovery drive of the on-request
// recovery volume NAME and follows it to its end, as the console's "Update Volume" does.
// Ctrl-C (SIGINT), SIGTERM and SIGHUP cancel the update through the driver before raidwiz
// ends, so that no copy is left running unattended; a closed standard output (SIGPIPE) does not
// end the follow.
//
// Exit status: 0 the recovery drive is up to date; 3 cancelled (here or elsewhere); 4 refused
// (no such volume, not a recovery volume, updated continuously, an update already running);
// 5 failed (the driver did not start it, or stopped reporting it).
#pragma once

#include "host/updateReport.h"

#include <ostream>
#include <string>

namespace rw::host {

struct UpdateCommand {
    std::string volume;
    UpdateFormat format = UpdateFormat::Lines;
    // Only says what would be sent to the driver, sends nothing.
    bool check = false;
};

int runUpdateCommand(const UpdateCommand& command, std::ostream& out, std::ostream& err);

} // namespace rw::host
