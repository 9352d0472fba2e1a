// tando-host: a storage console of its own that hosts the wizards of the installed wizard
// library. Its front end is a small one: it prints every page it is shown and accepts what
// the page proposes (Next while there is a next page, then Finish); a message box is printed
// and answered with its default button.
//
//   tando-host create | modify NAME | to-recovery NAME | to-raid1 NAME
//
// The machine is the driver library's (VEXA_MACHINE).
#include <raidwiz/raidwiz.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

class AcceptingFrontEnd final : public rw::ui::FrontEnd {
public:
    int runSheet(rw::ui::Sheet& sheet) override {
        sheet.start();
        // A page that refuses Next twice in a row will not take what is proposed: give up.
        int refusals = 0;
        while (sheet.isOpen() && refusals < 2) {
            const rw::ui::Page* page = sheet.activePage();
            std::printf("page %d/%d: %s\n", sheet.activeIndex() + 1, sheet.pageCount(),
                        page != nullptr ? page->headerTitle().c_str() : "?");
            const int before = sheet.activeIndex();
            if (sheet.finishShown())
                sheet.pressFinish();
            else if (!sheet.nextEnabled() || !sheet.pressNext() || sheet.activeIndex() == before)
                ++refusals;
        }
        if (sheet.isOpen())
            sheet.pressCancel();
        return sheet.closeResult();
    }

    int messageBox(rw::ui::Window*, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail) override {
        std::printf("message [%s]: %s\n", caption.c_str(), text.c_str());
        if (!detail.empty())
            std::printf("  %s\n", detail.c_str());
        return rw::ui::defaultMessageAnswer(style);
    }
};

int usage() {
    std::fprintf(stderr, "usage: tando-host create | modify NAME | to-recovery NAME | "
                         "to-raid1 NAME\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    const char* name = argc > 2 ? argv[2] : nullptr;
    if (command != "create" && name == nullptr)
        return usage();

    std::printf("tando-host with the wizard library %s\n", RAIDWIZ_VERSION);
    AcceptingFrontEnd frontEnd;
    rw::ui::ConsoleWindow window; // passing a window lets the library pick a language module
    TandoWizSetFrontEnd(&frontEnd);
    std::int32_t result = -1;
    if (command == "create")
        result = TandoWizCreate(&window);
    else if (command == "modify")
        result = TandoWizModify(name, &window);
    else if (command == "to-recovery")
        result = TandoWizConvertRAID1ToTando(name, &window);
    else if (command == "to-raid1")
        result = TandoWizConvertTandoToRAID1(name, &window);
    else
        return usage();
    TandoWizSetFrontEnd(nullptr);
    std::printf("result: %d\n", static_cast<int>(result));
    return 0;
}
