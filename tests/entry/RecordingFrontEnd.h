// A front end for tests that drive the wizards in-process: it records every message box and
// every sheet it is asked to show, lets the test act as the user while a sheet is open, and
// cancels the sheet when the test is done with it.
#pragma once

#include "platform/ui/FrontEnd.h"
#include "platform/ui/Page.h"
#include "platform/ui/Sheet.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rw::test {

struct ShownMessage {
    ui::Window* owner = nullptr;
    std::string text;
    std::string caption;
    std::uint32_t style = 0;
    std::string detail; // what the box shows below its text
};

struct ShownSheet {
    std::string caption;
    std::vector<std::string> pageClasses;
    int result = -1;
};

class RecordingFrontEnd : public ui::FrontEnd {
public:
    RecordingFrontEnd() { ui::setFrontEnd(this); }
    ~RecordingFrontEnd() override { ui::setFrontEnd(nullptr); }
    RecordingFrontEnd(const RecordingFrontEnd&) = delete;
    RecordingFrontEnd& operator=(const RecordingFrontEnd&) = delete;

    // What the user does while a sheet is open (after its start page is shown). A sheet still
    // open afterwards is cancelled.
    std::function<void(ui::Sheet&)> user;
    // When false, sheets cannot be shown: the modal run returns -1.
    bool canShowSheets = true;
    int dpi = 96;

    std::vector<ShownMessage> messages;
    std::vector<ShownSheet> sheets;

    int runSheet(ui::Sheet& sheet) override {
        if (!canShowSheets)
            return -1;
        ShownSheet shown;
        shown.caption = sheet.caption();
        for (int i = 0; i < sheet.pageCount(); ++i)
            shown.pageClasses.emplace_back(sheet.page(i)->className());
        sheets.push_back(shown);
        const std::size_t at = sheets.size() - 1;
        sheet.start();
        if (!sheet.isOpen())
            return -1;
        if (user) {
            // The user may open a nested wizard, which runs its own sheet through this same
            // front end: take the action out while it runs.
            std::function<void(ui::Sheet&)> act = user;
            act(sheet);
        }
        if (sheet.isOpen())
            sheet.pressCancel();
        sheets[at].result = sheet.closeResult();
        return sheet.closeResult();
    }

    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override {
        messages.push_back({owner, text, caption, style, detail});
        return ui::defaultMessageAnswer(style);
    }

    int dpiY() const override { return dpi; }
};

} // namespace rw::test
