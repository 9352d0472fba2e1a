/*
 * Turns the parent choice into a window this object owns, or none, and forwards a wizard run to
 * the matching library call. The session, if set, hears the result before the caller gets it.
 */
#include "host/Console.h"

#include "lib/TandoWiz.h"
#include "platform/ui/Styles.h"

namespace rw::host {

Console::Console(ParentChoice parent) {
    if (parent == ParentChoice::Window)
        window_ = std::make_unique<ui::ConsoleWindow>(0);
    else if (parent == ParentChoice::Rtl)
        window_ = std::make_unique<ui::ConsoleWindow>(ui::WS_EX_LAYOUTRTL);
}

int Console::run(script::EntryPoint entry, const std::string& volumeName) {
    // The library takes the window as an rw::ui::Window*.
    ui::Window* window = window_.get();
    // Taken from the ui::Window base pointer, since a void* gives back the right object only when
    // cast to the type it came from.
    void* parent = window;
    const char* name = volumeName.c_str();
    std::int32_t value = -1;
    switch (entry) {
    case script::EntryPoint::Create:
        value = TandoWizCreate(parent);
        break;
    case script::EntryPoint::Modify:
        value = TandoWizModify(name, parent);
        break;
    case script::EntryPoint::ToRecovery:
        value = TandoWizConvertRAID1ToTando(name, parent);
        break;
    case script::EntryPoint::ToRaid1:
        value = TandoWizConvertTandoToRAID1(name, parent);
        break;
    }
    if (session_ != nullptr)
        session_->entryReturned(entry, value);
    return value;
}

} // namespace rw::host
