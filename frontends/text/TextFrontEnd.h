// The text front end (--ui text), for terminals that cannot show a full screen: shows the active
// page as lines of text wrapped to the terminal's width (title, header texts, each control with
// its id) and reads the user's actions in the script language, one a line. A line that is no
// action is typed into the page's edit; list items are numbered from 1, as `select ID N` takes
// them. Message boxes are shown as text and ask for their answer. Ctrl-C is Cancel.
#pragma once

#include "frontends/script/EntryPoint.h"
#include "frontends/script/ScriptAction.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Sheet.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace rw::text {

class TextFrontEnd final : public ui::FrontEnd, private ui::SheetObserver {
public:
    using CallHandler = std::function<void(script::EntryPoint, const std::string&)>;

    // `width`: the terminal's columns that lines are wrapped to.
    TextFrontEnd(std::istream& in, std::ostream& out, int width = 80, CallHandler onCall = {});
    ~TextFrontEnd() override;
    TextFrontEnd(const TextFrontEnd&) = delete;
    TextFrontEnd& operator=(const TextFrontEnd&) = delete;

    int runSheet(ui::Sheet& sheet) override;
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override;

    static const char* helpLine();
    // The interrupt (Ctrl-C) as the front end learns of it: the session's SIGINT handler calls
    // it; the next prompt then cancels the sheet (a message box takes its safe answer).
    static void interrupt();

private:
    void pageActivated(ui::Sheet& sheet, int index) override;
    void buttonsApplied(ui::Sheet& sheet, std::uint32_t buttons) override;
    void sheetExStyleChanged(ui::Sheet& sheet) override;
    void sheetClosed(ui::Sheet& sheet, int result) override;

    void showPage(const ui::Sheet& sheet);
    void run(ui::Sheet& sheet, const std::string& line);
    // False at the end of the input or on Ctrl-C (`interrupted` then set).
    bool readLine(const char* prompt, std::string& line, bool& interrupted);
    void say(const std::string& text, const std::string& indent = "");

    std::istream& in_;
    std::ostream& out_;
    int width_;
    CallHandler onCall_;
    std::deque<script::Answer> answers_;
    bool pageChanged_ = false;
};

} // namespace rw::text
