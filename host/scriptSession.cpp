// The scripted front end as the console runs it: the script from a file or standard input, the
// transcript to a file or standard output, and a `result` event after every entry point.
#include "frontends/script/ScriptFrontEnd.h"
#include "host/frontEndTable.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <sys/stat.h>

namespace rw::host {

namespace {

class ScriptSession final : public UiSession {
public:
    ScriptSession(script::Script script, std::unique_ptr<std::ofstream> file,
                  script::ScriptFrontEnd::CallHandler call)
        : file_(std::move(file)), transcript_(file_ ? *file_ : std::cout),
          frontEnd_(std::move(script), transcript_, std::move(call)) {}

    ui::FrontEnd& frontEnd() override { return frontEnd_; }
    void entryReturned(script::EntryPoint entry, int value) override {
        transcript_.result(script::functionName(entry), value);
    }
    bool scriptError() const override { return frontEnd_.scriptError(); }
    bool failed() const override { return !transcript_.good(); }

private:
    std::unique_ptr<std::ofstream> file_;
    script::Transcript transcript_;
    script::ScriptFrontEnd frontEnd_;
};

} // namespace

UiOpening openScriptSession(const UiRequest& request) {
    UiOpening opening;
    script::Script script;
    const bool fromStdin = request.scriptPath.empty() || request.scriptPath == "-";
    const std::string named = fromStdin ? "standard input" : request.scriptPath;
    if (fromStdin) {
        script = script::Script(std::cin);
    } else {
        // A folder opens like a file and reads as nothing; it is no script.
        struct stat info {};
        const bool folder = ::stat(request.scriptPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        std::ifstream in(request.scriptPath, std::ios::binary);
        if (folder || !in) {
            opening.error =
                "cannot read the script " + request.scriptPath + (folder ? ": it is a folder" : "");
            opening.exitStatus = 2;
            return opening;
        }
        script = script::Script(in);
    }
    if (!script.error().empty()) {
        opening.error = "cannot read the script " + named + ": " + script.error();
        opening.exitStatus = 2;
        return opening;
    }
    std::unique_ptr<std::ofstream> file;
    if (!request.transcriptPath.empty() && request.transcriptPath != "-") {
        file = std::make_unique<std::ofstream>(request.transcriptPath, std::ios::trunc);
        if (!*file) {
            opening.error = "cannot write the transcript " + request.transcriptPath;
            opening.exitStatus = 1;
            return opening;
        }
    }
    opening.session =
        std::make_unique<ScriptSession>(std::move(script), std::move(file), request.call);
    return opening;
}

} // namespace rw::host
