// How a wizard command ended, as the console's exit status tells it with the Qt and terminal
// front ends (the scripted front end keeps its own: the result is in the transcript).
//
//   0  completed: the wizard was finished and the storage system took the change
//   3  cancelled: the wizard was closed without Finish
//   4  refused: the wizard did not open (another wizard is open, no drives fit, no such
//      volume, ...); its message said why
//   5  failed: the wizard was finished but the change failed (the completion page's message)
//
// 1 (the console failed) and 2 (usage or script error) keep their meaning.
#pragma once

#include "platform/ui/FrontEnd.h"

#include <string>

namespace rw::ui {
class Sheet;
}

namespace rw::host {

enum WizardExit : int { kCompleted = 0, kCancelled = 3, kRefused = 4, kFailed = 5 };

// A front end that passes everything to the front end it wraps and watches the first sheet a
// wizard command shows: how it closed and whether its last page reported an error.
class OutcomeWatch final : public ui::FrontEnd {
public:
    explicit OutcomeWatch(ui::FrontEnd& inner) : inner_(inner) {}

    // The exit status of the wizard command watched so far.
    int exitStatus() const;
    // The message that says why: the refusal's box when no sheet opened, the completion page's
    // error box when the change failed; empty otherwise.
    const std::string& message() const { return message_; }

    int runSheet(ui::Sheet& sheet) override;
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override;
    ui::Font messageFont() const override { return inner_.messageFont(); }
    int dpiY() const override { return inner_.dpiY(); }
    void dialogBaseUnits(const std::string& face, int points, int& cx, int& cy) const override {
        inner_.dialogBaseUnits(face, points, cx, cy);
    }
    int textWidth(const ui::Font* font, const std::string& text) const override {
        return inner_.textWidth(font, text);
    }
    int listRowHeight() const override { return inner_.listRowHeight(); }
    int listHeaderHeight() const override { return inner_.listHeaderHeight(); }

private:
    ui::FrontEnd& inner_;
    ui::Sheet* open_ = nullptr; // the watched sheet while it runs
    bool shown_ = false;        // a sheet was shown
    int closeResult_ = -1;
    bool errorOnLastPage_ = false;
    std::string message_;
};

} // namespace rw::host
