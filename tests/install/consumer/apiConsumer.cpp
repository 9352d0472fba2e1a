// Calls every function that libRaidWizTando exports, through the installed headers only, and
// checks what each answers: the entry points with a front end of its own that walks a wizard to
// Finish, the window-system seam's classes (subclassed where a host subclasses them, so that
// their protected members and base implementations are called too), and the free functions.
// checkCalls.sh then checks that no exported function is left uncalled.
//
//   api-consumer            (VEXA_MACHINE: a fresh sample machine)
#include <raidwiz/raidwiz.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

using namespace rw;

// A page of the welcome layout (130) that calls the base handlers it overrides.
class WelcomePage : public ui::Page {
public:
    WelcomePage() : ui::Page(130) {}
    const char* className() const override { return "WelcomePage"; }
    bool onInitDialog() override { return ui::Page::onInitDialog(); }
    bool onSetActive() override {
        setWizardButtons(ui::PSWIZB_NEXT | ui::PSWIZB_BACK);
        return ui::Page::onSetActive();
    }
    int onWizardNext() override { return ui::Page::onWizardNext(); }
    int onWizardBack() override { return ui::Page::onWizardBack(); }
    bool onWizardFinish() override { return ui::Page::onWizardFinish(); }
    void onCommand(int id, int code) override {
        commands += 1;
        ui::Page::onCommand(id, code);
    }
    void styleChanged() { ui::Page::exStyleChanged(); }
    int commands = 0;
};

// The name and master layout (137): an edit, a combo box and a list view.
class NamePage : public ui::Page {
public:
    NamePage() : ui::Page(137) {}
    const char* className() const override { return "NamePage"; }
    bool onSetActive() override {
        setWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_FINISH);
        return true;
    }
};

class OwnSheet : public ui::Sheet {
public:
    using ui::Sheet::Sheet;
    void styleChanged() { ui::Sheet::exStyleChanged(); }
};

class OwnControl : public ui::Control {
public:
    using ui::Control::Control;
    void tell() { changed(); }
};

// Walks a sheet as a person would: Next, Back, Next, some typing, Finish. Message boxes take
// their default answer. Every metric is the base class's.
class WalkingFrontEnd : public ui::FrontEnd {
public:
    int runSheet(ui::Sheet& sheet) override {
        sheets += 1;
        sheet.start();
        if (!sheet.isOpen())
            return sheet.closeResult();
        if (sheet.pageCount() == 2) { // the consumer's own sheet
            check(sheet.pressNext(), "pressNext");
            check(sheet.pressBack(), "pressBack");
            check(sheet.pressNext(), "pressNext again");
            check(sheet.userType(1035, "Backup"), "userType into the name");
            check(!sheet.userSelect(4711, 0), "userSelect on no control");
            check(!sheet.userClick(4711), "userClick on no control");
            sheet.postWizardButtons(ui::PSWIZB_BACK | ui::PSWIZB_FINISH);
            sheet.dispatchPosted();
            check(sheet.finishShown(), "Finish shown");
            check(sheet.pressFinish(), "pressFinish");
            return sheet.closeResult();
        }
        // A wizard of the library: Next while there is one, then Finish.
        for (int steps = 0; sheet.isOpen() && steps < 20; ++steps) {
            if (sheet.finishShown())
                sheet.pressFinish();
            else if (!sheet.pressNext())
                break;
        }
        if (sheet.isOpen())
            sheet.pressCancel();
        return sheet.closeResult();
    }
    int messageBox(ui::Window*, const std::string& text, const std::string&, std::uint32_t style,
                   const std::string&) override {
        messages += 1;
        lastMessage = text;
        return ui::defaultMessageAnswer(style);
    }
    ui::Font messageFont() const override { return ui::FrontEnd::messageFont(); }
    int dpiY() const override { return ui::FrontEnd::dpiY(); }
    void dialogBaseUnits(const std::string& face, int points, int& cx, int& cy) const override {
        ui::FrontEnd::dialogBaseUnits(face, points, cx, cy);
    }
    int textWidth(const ui::Font* font, const std::string& text) const override {
        return ui::FrontEnd::textWidth(font, text);
    }
    int listRowHeight() const override { return ui::FrontEnd::listRowHeight(); }
    int listHeaderHeight() const override { return ui::FrontEnd::listHeaderHeight(); }

    int sheets = 0, messages = 0;
    std::string lastMessage;
};

res::ControlTemplate layoutOf(res::ControlKind kind, int id, std::uint32_t style = 0) {
    res::ControlTemplate t;
    t.kind = kind;
    t.id = id;
    t.text = "text";
    t.width = 40;
    t.height = 12;
    t.style = style | res::WS_VISIBLE;
    return t;
}

void controlsOnTheirOwn() {
    OwnControl control(layoutOf(res::ControlKind::Static, 1), nullptr);
    control.setText("label");
    check(control.text() == "label", "Control::setText");
    control.enable(false);
    check(!control.enabled(), "Control::enable");
    control.show(false);
    check(!control.visible(), "Control::show");
    const ui::Font bold{"DejaVu Sans", -12, 700};
    control.setFont(&bold);
    check(control.font() == &bold, "Control::setFont");
    check(control.pixelRect().width > 0, "Control::pixelRect");
    control.tell();

    ui::Edit edit(layoutOf(res::ControlKind::Edit, 2, res::ES_READONLY), nullptr);
    edit.setLimitText(4);
    edit.typeText("abcdef");
    check(edit.text() == "abcd", "Edit::typeText cut to the limit");
    check(edit.readOnly(), "Edit::readOnly");

    ui::Button button(layoutOf(res::ControlKind::Check, 3), nullptr);
    button.setCheck(1);
    check(button.checked() == 1, "Button::setCheck");
    button.setIcon(7, nullptr);
    check(button.iconId() == 7, "Button::setIcon");

    ui::ComboBox combo(layoutOf(res::ControlKind::Combo, 4, res::CBS_SORT), nullptr);
    check(combo.sorted(), "ComboBox::sorted");
    combo.addString("beta");
    combo.addString("Alpha");
    check(combo.itemText(0) == "Alpha", "ComboBox::addString keeps the order");
    check(combo.setItemData(1, 42), "ComboBox::setItemData");
    check(combo.itemData(1) == 42, "ComboBox::itemData");
    check(combo.findStringPrefix("be") == 1, "ComboBox::findStringPrefix");
    check(combo.setCurSel(1) == 1, "ComboBox::setCurSel");
    combo.resetContent();
    check(combo.count() == 0, "ComboBox::resetContent");

    ui::ListView list(layoutOf(res::ControlKind::List, 5, res::LVS_REPORT), nullptr);
    check(list.insertColumn(0, "Drive") == 0, "ListView::insertColumn");
    check(list.setColumnWidth(0, 80) && list.columnWidth(0) == 80, "ListView::setColumnWidth");
    check(list.column(0) != nullptr && list.column(1) == nullptr, "ListView::column");
    check(list.insertItem(0, "sda") == 0, "ListView::insertItem");
    check(list.setItemText(0, 0, "sdb") && list.itemText(0, 0) == "sdb", "ListView::setItemText");
    check(list.stringWidth("abc") > 0, "ListView::stringWidth");
    // Made on its own, it belongs to no window: no rows fit, no width.
    check(!list.hasWindow() && list.countPerPage() == 0 && list.windowWidth() == 0,
          "ListView without a window");
    check(list.deleteAllItems() && list.itemCount() == 0, "ListView::deleteAllItems");
}

void aSheetOfItsOwn(WalkingFrontEnd& frontEnd) {
    WelcomePage welcome;
    NamePage name;
    check(welcome.layout() != nullptr, "Page::layout of the library's own module");
    OwnSheet sheet("Own wizard", nullptr, 0);
    sheet.addPage(&welcome);
    sheet.addPage(&name);
    check(sheet.page(1) == &name, "Sheet::page");
    check(sheet.canShow(), "Sheet::canShow");
    sheet.setWatermark(132, welcome.layoutModule());
    check(sheet.watermark().bitmap() != nullptr, "SheetBitmap::bitmap");
    check(ui::sheetBitmap(sheet.watermark()) == sheet.watermark().bitmap(), "sheetBitmap");
    check(!ui::sheetBitmapModuleName(sheet.watermark()).empty(), "sheetBitmapModuleName");

    ui::setFrontEnd(&frontEnd);
    check(&ui::frontEnd() == &frontEnd, "setFrontEnd, frontEnd");
    check(sheet.doModal() == ui::ID_WIZFINISH, "Sheet::doModal to Finish");
    ui::setFrontEnd(nullptr);

    // The pages' controls, now that their windows were made.
    check(name.created(), "Page::createWindow through the sheet");
    check(name.control(1035) != nullptr && name.edit(1035).text() == "Backup", "Page::edit");
    const ui::Page& constName = name;
    check(constName.control(1035) != nullptr, "Page::control const");
    check(name.combo(1005).count() == 0, "Page::combo");
    const ui::ListView& drives = name.list(1046);
    check(drives.hasWindow() && drives.windowWidth() > 0 && drives.countPerPage() > 0,
          "Page::list, a list view of the page's window");
    check(name.button(1020).id() == 1020, "Page::button");
    name.setText(1040, "Name");
    check(name.text(1040) == "Name", "Page::setText, Page::text");
    welcome.setExStyle(ui::WS_EX_LAYOUTRTL);
    welcome.styleChanged();
    sheet.styleChanged();

    // A page made and attached by hand, as a front end's tests do.
    WelcomePage alone;
    alone.attach(sheet);
    alone.createWindow();
    check(alone.sheet() == &sheet && alone.created(), "Page::attach, Page::createWindow");
    sheet.pressCancel();
}

void theEntryPoints(WalkingFrontEnd& frontEnd) {
    TandoWizSetInstallDir(nullptr);
    TandoWizSetFrontEnd(&frontEnd);
    ui::ConsoleWindow console;
    check(TandoWizCreate(&console) == ui::ID_WIZFINISH, "TandoWizCreate to Finish");
    // The other three always return -1 (what they changed is in the machine); here there is no
    // such volume.
    check(TandoWizModify("NoSuchVolume", &console) == -1, "TandoWizModify refuses");
    check(TandoWizConvertRAID1ToTando("NoSuchVolume", nullptr) == -1,
          "TandoWizConvertRAID1ToTando refuses");
    check(TandoWizConvertTandoToRAID1("NoSuchVolume", nullptr) == -1,
          "TandoWizConvertTandoToRAID1 refuses");
    TandoWizSetFrontEnd(nullptr);
}

} // namespace

int main() {
    check(ui::defaultMessageAnswer(ui::MB_YESNO) == ui::IDYES, "defaultMessageAnswer");
    WalkingFrontEnd frontEnd;
    ui::Font font = frontEnd.messageFont();
    int cx = 0, cy = 0;
    frontEnd.dialogBaseUnits("MS Shell Dlg", 8, cx, cy);
    check(!font.face.empty() && frontEnd.dpiY() > 0 && cx > 0 && cy > 0, "FrontEnd metrics");
    check(frontEnd.textWidth(nullptr, "abc") > 0 && frontEnd.listRowHeight() > 0 &&
              frontEnd.listHeaderHeight() > 0,
          "FrontEnd measures");
    controlsOnTheirOwn();
    aSheetOfItsOwn(frontEnd);
    theEntryPoints(frontEnd);
    std::printf("api-consumer: %d sheets, %d messages, %d failures\n", frontEnd.sheets,
                frontEnd.messages, failures);
    return failures == 0 ? 0 : 1;
}
