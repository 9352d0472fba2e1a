// The wizard window of a sheet: a top-level dialog without an owner (the console's window stays
// usable while it is open), the page area of the Wizard97 kind, a separator line and the
// buttons Back, Next or Finish (in Next's place) and Cancel exactly as the sheet's button
// requests leave them. The user's actions go to the sheet (press*, user*), which runs the
// page handlers; the window follows through the sheet's and the pages' observers. Enter
// presses the default button (Next, or Finish), Escape and closing the window press Cancel.
#pragma once

#include "frontends/qt/UserActionSink.h"
#include "platform/ui/Sheet.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QEventLoop;
class QFrame;
class QPushButton;

namespace rw::qt {

class PageArea;
class PageView;
class QtFrontEnd;

class SheetDialog final : public QDialog, private ui::SheetObserver, public UserActionSink {
public:
    SheetDialog(ui::Sheet& sheet, QtFrontEnd& frontEnd);
    ~SheetDialog() override;

    ui::Sheet& sheet() const { return sheet_; }
    // Starts the sheet, shows the window and runs a local event loop until the sheet closes.
    // Returns the sheet's close result.
    int run();

    PageArea* pageArea() const { return area_; }
    PageView* pageView(int index) const;
    PageView* activePageView() const;
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* finishButton() const { return finish_; }
    QPushButton* cancelButton() const { return cancel_; }

    void userClicked(int controlId) override;
    void userSelected(int controlId, int index) override;
    void userTyped(int controlId, const std::string& text) override;

    // Escape and the window's close box.
    void reject() override;

private:
    void pageActivated(ui::Sheet& sheet, int index) override;
    void buttonsApplied(ui::Sheet& sheet, std::uint32_t buttons) override;
    void sheetExStyleChanged(ui::Sheet& sheet) override;
    void sheetClosed(ui::Sheet& sheet, int result) override;

    // Runs one user action on the sheet, recorded as `line`, then brings the window up to
    // date.
    void act(const std::string& line, const std::function<bool()>& action);
    void settle();
    void applyButtons();
    void applyDirection();

    ui::Sheet& sheet_;
    QtFrontEnd& frontEnd_;
    ui::SheetObserver* previous_;
    PageArea* area_ = nullptr;
    QFrame* line_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::vector<PageView*> views_;
    QEventLoop* loop_ = nullptr;
    int focusedPage_ = -1;
};

} // namespace rw::qt
