/*
 * Turns the course of an update into output for a terminal, a log or a program. The caller reports
 * a refusal, a check or a start first, then progress as it reads it, then one end. perMille_ and
 * shown_ carry what was last shown from call to call, so that repeats are dropped and the terminal
 * line can be rewritten. With JSON, refusals and failures go to err_ as text besides the object on
 * out_.
 */
#include "host/updateReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace rw::host {

namespace {

const char* endName(frontend::UpdateEnd end) {
    switch (end) {
    case frontend::UpdateEnd::Finished:
        return "finished";
    case frontend::UpdateEnd::Cancelled:
        return "cancelled";
    case frontend::UpdateEnd::Failed:
        return "failed";
    case frontend::UpdateEnd::Lost:
        break;
    }
    return "lost";
}

// The driver's reason after the console's words, as the wizard commands add it.
std::string withReason(std::string text, const std::string& reason) {
    if (!reason.empty())
        text += " (the driver: " + reason + ")";
    return text;
}

// A cancelled update counts as no error here: its text goes to out_, like that of a finished one.
bool toStandardError(frontend::UpdateEnd end) {
    return end == frontend::UpdateEnd::Lost || end == frontend::UpdateEnd::Failed;
}

} // namespace

std::string UpdateReport::endText(frontend::UpdateEnd end, const std::string& reason) const {
    namespace ct = frontend::consoleText;
    switch (end) {
    case frontend::UpdateEnd::Finished:
        return texts_.format(ct::kUpdateDone, {volume_});
    case frontend::UpdateEnd::Cancelled:
        return texts_.format(ct::kUpdateCancelled, {volume_});
    case frontend::UpdateEnd::Failed:
        return withReason(texts_.format(ct::kUpdateFailed, {volume_}), reason);
    case frontend::UpdateEnd::Lost:
        break;
    }
    return withReason(texts_.format(ct::kUpdateLost, {volume_}), reason);
}

// The progress written is the stored perMille_, so it must be updated first; -1, nothing shown
// yet, is written as 0.
void UpdateReport::json(const char* event, const std::string& message, bool withProgress) {
    nlohmann::ordered_json line{{"event", event}, {"volume", volume_}};
    if (withProgress)
        line["perMille"] = perMille_ < 0 ? 0 : perMille_;
    if (!message.empty())
        line["message"] = message;
    // An indent of -1 keeps the object on one line. With `replace`, bytes of a name that are not
    // valid UTF-8 become U+FFFD, where the default handler would throw.
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n"
         << std::flush;
}

// Only the Terminal branch of progress sets shown_, so this does nothing in the other formats.
void UpdateReport::finishLine() {
    if (shown_ == 0)
        return;
    out_ << "\n" << std::flush;
    shown_ = 0;
}

void UpdateReport::refused(const std::string& message) {
    err_ << "raidwiz: " << message << "\n";
    if (format_ == UpdateFormat::Json)
        json("refused", message, false);
}

void UpdateReport::checked(std::uint32_t handle) {
    const std::string text = "would send UpdateRecoveryDrive (start) for the volume '" + volume_ +
                             "' (handle " + std::to_string(handle) + "); nothing was sent";
    if (format_ != UpdateFormat::Json) {
        out_ << text << "\n";
        return;
    }
    nlohmann::ordered_json line{
        {"event", "checked"}, {"volume", volume_}, {"handle", handle}, {"message", text}};
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n"
         << std::flush;
}

void UpdateReport::started(std::uint32_t handle) {
    if (format_ == UpdateFormat::Json) {
        nlohmann::ordered_json line{{"event", "started"}, {"volume", volume_}, {"handle", handle}};
        out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n"
             << std::flush;
    }
}

void UpdateReport::progress(int perMille) {
    switch (format_) {
    case UpdateFormat::Json:
        if (perMille != perMille_) {
            perMille_ = perMille;
            json("progress", {}, true);
        }
        return;
    case UpdateFormat::Lines:
        // A line at 0%, 10%, ... 100%: enough for a log, never a flood.
        if (perMille_ < 0 || perMille / 100 != perMille_ / 100) {
            out_ << texts_.format(frontend::consoleText::kUpdateRunning, {volume_}) << " "
                 << perMille / 10 << "%\n"
                 << std::flush;
            // Stored only when printed: after 370, a value of 395 prints nothing, and 402 prints
            // 40%, as 402 / 100 is 4 and 370 / 100 is 3.
            perMille_ = perMille;
        }
        return;
    case UpdateFormat::Terminal: {
        if (perMille == perMille_ && shown_ != 0)
            return;
        perMille_ = perMille;
        char percent[16];
        // Padded to five characters before the percent sign, so that 4.5 and 100.0 take the same
        // room.
        std::snprintf(percent, sizeof percent, " %5.1f%%", perMille / 10.0);
        const std::string text =
            texts_.format(frontend::consoleText::kUpdateRunning, {volume_}) + percent;
        // Back to the line's start; blanks wipe what a longer line left.
        out_ << "\r" << text;
        if (text.size() < shown_)
            out_ << std::string(shown_ - text.size(), ' ');
        out_ << std::flush;
        // The longest length is kept, since the blanks are on the line too: 36 characters after 40
        // write four blanks, and shown_ stays 40.
        shown_ = std::max(shown_, text.size());
        return;
    }
    }
}

void UpdateReport::ended(frontend::UpdateEnd end, const std::string& reason) {
    // The last progress shown may be below 100%, so it is completed before the end is told; if
    // 1000 was already shown, this writes nothing.
    if (end == frontend::UpdateEnd::Finished)
        progress(1000);
    const std::string text = endText(end, reason);
    if (format_ == UpdateFormat::Json) {
        json(endName(end), text, true);
        if (toStandardError(end))
            err_ << "raidwiz: " << text << "\n";
        return;
    }
    finishLine();
    (toStandardError(end) ? err_ << "raidwiz: " : out_) << text << "\n";
}

void UpdateReport::notCancelled(const std::string& reason) {
    const std::string text =
        withReason(texts_.format(frontend::consoleText::kUpdateNotCancelled, {volume_}), reason);
    if (format_ == UpdateFormat::Json)
        json("notCancelled", text, true);
    finishLine();
    err_ << "raidwiz: " << text << "\n" << std::flush;
    // On a terminal the progress line is drawn afresh below it.
    if (format_ == UpdateFormat::Terminal && perMille_ >= 0) {
        // finishLine has set shown_ to 0, so progress draws the line again although the value is
        // unchanged.
        const int shown = perMille_;
        perMille_ = -1;
        progress(shown);
    }
}

// The JSON event has the name of a failed end but no perMille, as no copy was followed.
void UpdateReport::notStarted() {
    const std::string text = texts_.format(frontend::consoleText::kUpdateNotStarted, {volume_});
    if (format_ == UpdateFormat::Json)
        json("failed", text, false);
    err_ << "raidwiz: " << text << "\n";
}

} // namespace rw::host
