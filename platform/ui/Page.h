// A wizard page: a window built from a dialog layout, with the handlers a page class overrides.
// The layout is taken from the resource module that is current when the page is constructed
// (as a property page does), so a satellite module's layout governs the page.
#pragma once

#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Api.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The resource module a page's layout comes from: internal to the wizard library, so that a
// host sees only pointers to it (platform/resources/Module.h).
namespace rw::res {
class Module;
}

namespace rw::ui {

class Sheet;

class PageObserver {
public:
    virtual ~PageObserver() = default;
    virtual void controlsCreated(Page& page) = 0;
    virtual void controlChanged(Control& control) = 0;
    virtual void pageExStyleChanged(Page& page) = 0;
};

class RW_UI_API Page : public Window {
public:
    explicit Page(int layoutId);
    ~Page() override;

    // The class name the transcript shows ("FirstPage", ...).
    virtual const char* className() const = 0;

    // Page settings, as the page's constructor sets them.
    std::uint32_t flags() const { return flags_; }
    void setFlags(std::uint32_t flags) { flags_ = flags; }
    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    const std::string& headerTitle() const { return headerTitle_; }
    void setHeaderTitle(const std::string& t) { headerTitle_ = t; }
    const std::string& headerSubtitle() const { return headerSubtitle_; }
    void setHeaderSubtitle(const std::string& t) { headerSubtitle_ = t; }

    int layoutId() const { return layoutId_; }
    res::Module* layoutModule() const { return layoutModule_; }
    // The layout from the module current at construction; null when that module lacks it.
    const res::DialogTemplate* layout() const;

    // The sheet holding the page (also its parentWindow()), once added to one.
    Sheet* sheet() const { return sheet_; }
    bool created() const { return created_; }

    // Handlers. Defaults: onInitDialog true, onSetActive true, onWizardNext / onWizardBack 0
    // (move on), onWizardFinish true (close), onCommand nothing.
    virtual bool onInitDialog();
    virtual bool onSetActive();
    virtual int onWizardNext();
    virtual int onWizardBack();
    virtual bool onWizardFinish();
    virtual void onCommand(int controlId, int notifyCode);

    // Controls by layout id. The typed accessors never fail: for an id that the layout lacks
    // (or a control of another kind) they hand out a stand-in that belongs to no window, so a
    // page survives a satellite's layout; `control` returns null then.
    Control* control(int id);
    const Control* control(int id) const;
    Edit& edit(int id);
    ComboBox& combo(int id);
    ListView& list(int id);
    Button& button(int id);
    void setText(int id, const std::string& text);
    std::string text(int id) const;
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // Posts the sheet a request for its wizard buttons (PSWIZB_*), carried out once the
    // current handler has returned.
    void setWizardButtons(std::uint32_t buttons);

    void setObserver(PageObserver* observer) { observer_ = observer; }
    PageObserver* observer() const { return observer_; }

    // Used by the sheet: joins the sheet, and creates the page's window the first time it is
    // shown (controls from the layout, the layout's extended style, then onInitDialog).
    void attach(Sheet& sheet);
    void createWindow();

protected:
    void exStyleChanged() override;

private:
    int layoutId_;
    res::Module* layoutModule_;
    std::uint32_t flags_ = 0;
    std::string title_, headerTitle_, headerSubtitle_;
    Sheet* sheet_ = nullptr;
    bool created_ = false;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<std::unique_ptr<Control>> standIns_;
    PageObserver* observer_ = nullptr;
};

} // namespace rw::ui
