// The console's side of a wizard run: its own window (as --parent asks) and the calls into the
// wizard library's entry points, each reported to the front end's session when it returns.
#pragma once

#include "frontends/script/EntryPoint.h"
#include "host/UiSession.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rw::host {

enum class ParentChoice { Window, Rtl, None };

class Console final : public ConsoleCalls {
public:
    explicit Console(ParentChoice parent);

    // What the console passes as parentWindow: its window, or null.
    ui::Window* parentWindow() const override { return window_.get(); }
    void setSession(UiSession* session) { session_ = session; }

    // Runs `entry` (with `volumeName` for the wizards on an existing volume), reports its
    // result to the session and returns it. Re-entrant: a front end may call it from inside an
    // open wizard's loop.
    int run(script::EntryPoint entry, const std::string& volumeName) override;

private:
    std::unique_ptr<ui::ConsoleWindow> window_;
    UiSession* session_ = nullptr;
};

} // namespace rw::host
