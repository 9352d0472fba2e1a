// The terminal front end: shows the active page as lines of text (title, header texts, each
// control with its id) and reads the user's actions in the script language from the terminal,
// one a line. Message boxes are shown as text and ask for their answer.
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

namespace rw::terminal {

class TerminalFrontEnd final : public ui::FrontEnd, private ui::SheetObserver {
public:
    using CallHandler = std::function<void(script::EntryPoint, const std::string&)>;

    TerminalFrontEnd(std::istream& in, std::ostream& out, CallHandler onCall = {});
    ~TerminalFrontEnd() override;
    TerminalFrontEnd(const TerminalFrontEnd&) = delete;
    TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

    int runSheet(ui::Sheet& sheet) override;
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style) override;

    static const char* helpLine();

private:
    void pageActivated(ui::Sheet& sheet, int index) override;
    void buttonsApplied(ui::Sheet& sheet, std::uint32_t buttons) override;
    void sheetExStyleChanged(ui::Sheet& sheet) override;
    void sheetClosed(ui::Sheet& sheet, int result) override;

    void showPage(const ui::Sheet& sheet);
    void run(ui::Sheet& sheet, const std::string& line);
    bool readLine(const char* prompt, std::string& line);

    std::istream& in_;
    std::ostream& out_;
    CallHandler onCall_;
    std::deque<script::Answer> answers_;
    bool pageChanged_ = false;
};

} // namespace rw::terminal
