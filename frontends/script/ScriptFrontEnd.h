// The scripted front end: shows nothing, plays the user from a script and writes what happens
// to the transcript (Transcript.h). Message boxes take the answers the script gives; sheets run
// their modal loop over the script's actions until they close.
#pragma once

#include "frontends/script/EntryPoint.h"
#include "frontends/script/Script.h"
#include "frontends/script/ScriptAction.h"
#include "frontends/script/Transcript.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Sheet.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace rw::script {

class ScriptFrontEnd final : public ui::FrontEnd, private ui::SheetObserver {
public:
    // The console's part in a `call` action: run that entry point with its own window, on
    // this thread, inside the open sheet's loop, and write its `result`.
    using CallHandler = std::function<void(EntryPoint entry, const std::string& volumeName)>;

    ScriptFrontEnd(Script script, Transcript& transcript, CallHandler onCall = {});
    ~ScriptFrontEnd() override;
    ScriptFrontEnd(const ScriptFrontEnd&) = delete;
    ScriptFrontEnd& operator=(const ScriptFrontEnd&) = delete;

    int runSheet(ui::Sheet& sheet) override;
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override;

    // A script error was met (and written to the transcript).
    bool scriptError() const { return failed_; }
    // The script ran out while a sheet was open.
    bool ranOut() const { return ranOut_; }

private:
    void pageActivated(ui::Sheet& sheet, int index) override;
    void buttonsApplied(ui::Sheet& sheet, std::uint32_t buttons) override;
    void sheetExStyleChanged(ui::Sheet& sheet) override;
    void sheetClosed(ui::Sheet& sheet, int result) override;

    // Runs one script line on the open `sheet`.
    void run(ui::Sheet& sheet, const ScriptLine& line);
    void fail(const std::string& message);
    // The answer a box of `style` gets; `misfit` says so when the script's answer is not one
    // of the box's buttons (the box then takes its default).
    Answer chooseAnswer(std::uint32_t style, std::string& misfit);

    Script script_;
    Transcript& transcript_;
    CallHandler onCall_;
    std::deque<Answer> answers_;
    int openSheets_ = 0;
    bool failed_ = false;
    bool ranOut_ = false;
};

} // namespace rw::script
