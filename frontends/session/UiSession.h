// A front end as the console runs it: the seam's FrontEnd that shows the wizards, and what the
// console reports through it when an entry point returns. The console opens a front end with a
// UiRequest and gets a UiOpening back; both sides know only these types.
#pragma once

#include "frontends/script/EntryPoint.h"
#include "frontends/session/ConsoleCalls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rw::ui {
class FrontEnd;
}

namespace rw::frontend {

class UiSession {
public:
    virtual ~UiSession() = default;
    virtual ui::FrontEnd& frontEnd() = 0;
    // After every entry point returns, a nested one included.
    virtual void entryReturned(script::EntryPoint entry, int value) = 0;
    // A script error was met: the console exits with 2.
    virtual bool scriptError() const { return false; }
    // The session could not write what it had to (its transcript): the console exits with 1.
    virtual bool failed() const { return false; }
    // The console's own window (raidwiz without a command), run until the user closes it; its
    // exit status. Nothing: this front end has no such window.
    virtual std::optional<int> runConsoleWindow(ConsoleCalls&) { return std::nullopt; }
};

// What a front end is opened with.
struct UiRequest {
    std::string scriptPath;     // script front end: the script, "-" for standard input
    std::string transcriptPath; // script front end: the transcript, empty for standard output
    std::string recordPath;     // Qt front end (--record): the script of what the user does
    int* argc = nullptr;        // the program's arguments, for toolkits that want them
    char** argv = nullptr;
    // Runs an entry point again, nested, with the console's window (the script's `call`);
    // reports its result through the session like any other.
    std::function<void(script::EntryPoint, const std::string&)> call;
};

// The outcome of opening a front end: a session, or the reason there is none and the exit
// status it calls for (2 for what the user can mend on the command line, 1 otherwise).
struct UiOpening {
    std::unique_ptr<UiSession> session;
    std::string error;
    int exitStatus = 0;
};

} // namespace rw::frontend
