// The wizard frame: an ordered set of pages, the wizard buttons, the modal run. The navigation
// rules live here, shared by every front end; a front end only shows the sheet and reports the
// user's actions through the press*/user* calls, each of which runs the page's handler and then
// carries out the requests the handler posted.
#pragma once

#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Api.h"
#include "platform/ui/Page.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace rw::ui {

class SheetObserver {
public:
    virtual ~SheetObserver() = default;
    virtual void pageActivated(Sheet& sheet, int index) = 0;
    virtual void buttonsApplied(Sheet& sheet, std::uint32_t buttons) = 0;
    virtual void sheetExStyleChanged(Sheet& sheet) = 0;
    virtual void sheetClosed(Sheet& sheet, int result) = 0;
};

// A bitmap of the sheet: its resource id in a module (the module class is internal to the
// library; a front end outside it asks sheetBitmap and sheetBitmapModuleName).
struct RW_UI_API SheetBitmap {
    int id = 0;
    res::Module* module = nullptr;
    // The bitmap, or null when there is no module or it lacks the id.
    const res::Bitmap* bitmap() const;
};

// What a front end outside the wizard library shows of a sheet bitmap (the module class itself
// is internal to the library): the bitmap, or null, and its module's file name ("" for none).
RW_UI_API const res::Bitmap* sheetBitmap(const SheetBitmap& bitmap);
RW_UI_API std::string sheetBitmapModuleName(const SheetBitmap& bitmap);

class RW_UI_API Sheet : public Window {
public:
    // `owner` is the owner window: the wizards pass null (the sheet has no owner).
    Sheet(std::string caption, Window* owner, int startPage);
    ~Sheet() override;

    const std::string& caption() const { return caption_; }
    Window* owner() const { return owner_; }
    std::uint32_t flags() const { return flags_; }
    void setFlags(std::uint32_t psh) { flags_ = psh; }
    void setWatermark(int bitmapId, res::Module* module) { watermark_ = {bitmapId, module}; }
    void setHeader(int bitmapId, res::Module* module) { header_ = {bitmapId, module}; }
    const SheetBitmap& watermark() const { return watermark_; }
    const SheetBitmap& header() const { return header_; }

    // Pages are owned by the code that made the sheet.
    void addPage(Page* page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    Page* page(int index) const;
    int activeIndex() const { return active_; }
    Page* activePage() const { return page(active_); }

    // Runs the sheet modally through the current front end and returns its close result:
    // ID_WIZFINISH (12325) for Finish, ID_WIZCANCEL (2) for Cancel, -1 when it cannot be shown.
    int doModal();

    // Starts a run: activates the start page. Front ends call it from their modal loop; when
    // the sheet cannot be shown (no pages, or a page whose layout is missing from its module)
    // it stays closed and the modal run returns -1.
    void start();
    bool canShow() const;
    bool isOpen() const { return open_; }
    int closeResult() const { return closeResult_; }

    // The wizard buttons as last carried out (PSWIZB_* bits).
    std::uint32_t wizardButtons() const { return buttons_; }
    void postWizardButtons(std::uint32_t buttons);
    // The wizard buttons as the user sees them: Finish, once requested, takes the place of
    // Next; Cancel is always there.
    bool backEnabled() const { return (buttons_ & PSWIZB_BACK) != 0; }
    bool nextShown() const { return (buttons_ & PSWIZB_FINISH) == 0; }
    bool nextEnabled() const { return nextShown() && (buttons_ & PSWIZB_NEXT) != 0; }
    bool finishShown() const { return (buttons_ & PSWIZB_FINISH) != 0; }
    // Carries out every posted request; the press*/user* calls do this before returning.
    void dispatchPosted();

    // The user's actions. A press on a button that is not shown or not enabled does nothing
    // and returns false.
    bool pressNext();
    bool pressBack();
    bool pressFinish();
    void pressCancel();
    // Control actions on the active page, with the notification the platform would send. Each
    // returns false, doing nothing, when the active page has no such control of that kind or
    // the control is disabled or hidden (the user cannot reach it).
    bool userSelect(int controlId, int index); // CBN_SELCHANGE
    // BN_CLICKED; an auto radio button is checked first and the other auto radio buttons of its
    // group (the controls between two WS_GROUP marks; every control of a page without marks)
    // cleared, an auto check box toggled.
    bool userClick(int controlId);
    bool userType(int controlId, const std::string& text); // EN_CHANGE; cut to the edit's limit

    void setObserver(SheetObserver* observer) { observer_ = observer; }
    SheetObserver* observer() const { return observer_; }

protected:
    void exStyleChanged() override;

private:
    void activate(int index);
    void close(int result);

    std::string caption_;
    Window* owner_;
    int startPage_;
    std::uint32_t flags_ = 0;
    SheetBitmap watermark_, header_;
    std::vector<Page*> pages_;
    int active_ = -1;
    bool open_ = false;
    int closeResult_ = -1;
    std::uint32_t buttons_ = 0;
    std::deque<std::uint32_t> posted_;
    SheetObserver* observer_ = nullptr;
};

} // namespace rw::ui
