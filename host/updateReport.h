// What `raidwiz update` tells while it follows an update: on a terminal one line that rewrites
// itself, elsewhere a plain line at every tenth of the copy, or with --json one JSON object a
// line for a program that reads it.
#pragma once

#include "frontends/session/ConsoleTexts.h"
#include "frontends/session/VolumeUpdate.h"

#include <ostream>
#include <string>

namespace rw::host {

enum class UpdateFormat { Terminal, Lines, Json };

class UpdateReport {
public:
    // The texts are the console's (`texts`), as its window says them.
    UpdateReport(UpdateFormat format, std::string volume, const frontend::ConsoleTexts& texts,
                 std::ostream& out, std::ostream& err)
        : format_(format), volume_(std::move(volume)), texts_(texts), out_(out), err_(err) {}

    // The update would not be started: `message` says why (standard error; with --json also
    // a "refused" object).
    void refused(const std::string& message);
    // --check: what would be sent to start it; nothing is.
    void checked(std::uint32_t handle);
    // The driver took the start (`handle`: the volume's).
    void started(std::uint32_t handle);
    void progress(int perMille);
    // The end; `reason`, the driver's, is added to a failure's text ("(the driver: ...)").
    void ended(frontend::UpdateEnd end, const std::string& reason = {});
    // A cancel the driver did not carry out: the copy goes on and is followed on (standard
    // error; with --json also a "notCancelled" object).
    void notCancelled(const std::string& reason);
    // The driver did not take the start.
    void notStarted();

    // The text of the end, as every console says it.
    std::string endText(frontend::UpdateEnd end, const std::string& reason = {}) const;

private:
    void json(const char* event, const std::string& message, bool withProgress);
    void finishLine();

    UpdateFormat format_;
    std::string volume_;
    const frontend::ConsoleTexts& texts_;
    std::ostream& out_;
    std::ostream& err_;
    int perMille_ = -1;     // last shown
    std::size_t shown_ = 0; // the length of the terminal line now shown; 0: none
};

} // namespace rw::host
