// What a front end may ask of the console that opened it: the console's own window (the wizards'
// parent) and running an entry point the way the console runs it, its result reported to the
// session like any other. The console implements it; a front end sees nothing else of the
// console, so it builds and loads on its own.
#pragma once

#include "frontends/script/EntryPoint.h"

#include <string>

namespace rw::ui {
class Window;
}

namespace rw::frontend {

class ConsoleCalls {
public:
    virtual ~ConsoleCalls() = default;
    // What the console passes as parentWindow: its window, or null.
    virtual ui::Window* parentWindow() const = 0;
    // Runs `entry` (with `volumeName` for the wizards on an existing volume), reports its result
    // to the session and returns it. Re-entrant: may be called from inside an open wizard.
    virtual int run(script::EntryPoint entry, const std::string& volumeName) = 0;
};

} // namespace rw::frontend
