// The Qt front end of the window-system seam: wizard sheets as real windows (SheetDialog),
// message boxes, and the system metrics the pages measure with, taken from the fonts and the
// screen. Needs a QApplication; install it with TandoWizSetFrontEnd (or ui::setFrontEnd).
#pragma once

#include "platform/ui/FrontEnd.h"

#include <QMessageBox>
#include <QPointer>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace rw::ui {
class Window;
}

namespace rw::qt {

class Recorder;
class SheetDialog;

class QtFrontEnd final : public ui::FrontEnd {
public:
    QtFrontEnd();
    ~QtFrontEnd() override;
    QtFrontEnd(const QtFrontEnd&) = delete;
    QtFrontEnd& operator=(const QtFrontEnd&) = delete;

    // The sheet's window, in a local event loop: other windows (the console's) stay usable.
    int runSheet(ui::Sheet& sheet) override;
    // A modal box over its owner's window (only that window is blocked); with no owner window,
    // over the whole application.
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override;

    ui::Font messageFont() const override;
    int dpiY() const override;
    void dialogBaseUnits(const std::string& face, int points, int& cx, int& cy) const override;
    int textWidth(const ui::Font* font, const std::string& text) const override;
    int listRowHeight() const override;
    int listHeaderHeight() const override;

    // The window that stands for the console's window (owner of the boxes it owns); null: none.
    void setConsoleWidget(QWidget* widget) { console_ = widget; }
    // Where user actions and message-box answers are written as a script; null: nowhere.
    void setRecorder(Recorder* recorder) { recorder_ = recorder; }
    Recorder* recorder() const { return recorder_; }

    // The innermost open wizard window, or null; how many are open.
    SheetDialog* activeSheet() const { return open_.empty() ? nullptr : open_.back(); }
    int openSheets() const { return static_cast<int>(open_.size()); }
    // The message box being shown, or null.
    QMessageBox* openMessageBox() const { return box_; }
    // The text of the last error box shown (style with the error icon), until cleared.
    const QString& lastErrorText() const { return lastError_; }
    void clearLastErrorText() { lastError_.clear(); }
    void setLastErrorText(const QString& text) { lastError_ = text; }
    // The window a message box owned by `owner` is shown over, or null.
    QWidget* ownerWidget(const ui::Window* owner) const;

private:
    QWidget* console_ = nullptr;
    Recorder* recorder_ = nullptr;
    std::vector<SheetDialog*> open_;
    QPointer<QMessageBox> box_;
    QString lastError_;
    mutable std::map<std::pair<std::string, int>, std::pair<int, int>> baseUnits_;
    mutable std::optional<std::pair<int, int>> listMetrics_;
};

} // namespace rw::qt
