/*
 * Builds the JSON line that records a driver action and appends it to the file named by
 * VEXA_JOURNAL. A backend opens the line with journalLine, may add members of its own, and closes
 * it with finishJournal, which describes the request and passes the line to appendJournal.
 * finishJournal reads the request's answers, so it has to run after the action has set them. A
 * line that cannot be written is told to standard error and leaves the action's result as it was.
 */
#include "shared/Journal.h"

#include "shared/AppendLine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace vexa::detail {

namespace {

using Json = nlohmann::ordered_json;

// The journal's view of the request: null for none, only its size when that is not the
// record's own; the answers as the caller gets them back.
Json describe(const Request& r) {
    if (r.record == Request::Record::None)
        return nullptr;
    Json j = Json::object();
    j["size"] = r.size;
    const Answers& a = r.answers;
    switch (r.record) {
    case Request::Record::DriveNumber:
        if (r.drive.driveNumber)
            j["driveNumber"] = a.driveNumber.value_or(*r.drive.driveNumber);
        return j;
    case Request::Record::Update:
        if (!r.wellSized)
            return j;
        j["operation"] = r.update.operation;
        j["state"] = a.update ? a.update->state : r.update.state;
        j["progress"] = a.update ? a.update->progress : r.update.progress;
        return j;
    case Request::Record::Volume: {
        if (!r.wellSized)
            return j;
        const VolumeFields& v = r.volume;
        j["objectHandle"] = v.objectHandle;
        j["memberHandles"] = Json(v.table);
        j["memberCount"] = v.memberCount;
        j["volumeName"] = v.volumeName;
        j["stripSize"] = v.stripSize;
        j["raidLevel"] = v.raidLevel;
        j["volumeSizeMb"] = a.volumeSizeMb.value_or(v.volumeSizeMb);
        j["checkFlags"] = v.checkFlags;
        j["updatePolicy"] = v.updatePolicy;
        j["masterHandle"] = v.masterHandle;
        return j;
    }
    case Request::Record::None:
        break;
    }
    return j;
}

} // namespace

Json journalLine(VexaHandle handle, const Request& request) {
    Json line = Json::object();
    line["action"] = journalName(request.action);
    line["code"] = request.code;
    line["handle"] = handle;
    return line;
}

void finishJournal(Json& line, _Error result, const Request& request) {
    line["result"] = result;
    line["request"] = describe(request);
    appendJournal(line);
}

void appendJournal(const nlohmann::ordered_json& line) {
    const char* path = std::getenv("VEXA_JOURNAL");
    if (!path || !*path)
        return;
    // The replace handler puts U+FFFD in place of invalid UTF-8; with the default handler, a
    // volume name holding such bytes would make dump throw.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    const int err = appendLine(path, text, false);
    if (err != 0) {
        // Remembers the paths already reported, so a journal that stays unwritable costs one
        // message per path and not one per action. The mutex guards the set when actions run on
        // several threads.
        static std::mutex m;
        static std::set<std::string> told;
        std::lock_guard guard(m);
        if (told.insert(path).second)
            std::fprintf(stderr, "vexa: cannot write the journal %s: %s\n", path,
                         std::strerror(err));
    }
}

} // namespace vexa::detail
