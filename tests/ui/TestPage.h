// A page over a layout of the fixture module whose handlers record their calls and do what a
// test tells them.
#pragma once

#include "platform/resources/Module.h"
#include "platform/ui/Page.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace rw::test {

// The fixture module (tests/ui/fixture.rc), loaded once.
inline res::Module* fixtureModule() {
    // A static local runs its initializer on the first call only; later calls return the same
    // pointer.
    static res::Module* module = [] {
        // Without the variable the path starts at the current folder, so the test then has to run
        // from the source root.
        const char* dir = std::getenv("RW_SOURCE_DIR");
        std::string error;
        res::Module* m =
            res::loadModule(std::string(dir ? dir : ".") + "/tests/ui/fixture.rc", &error);
        // Stops the whole test program, so callers never get null and need not check for it.
        if (m == nullptr)
            std::abort();
        return m;
    }();
    return module;
}

// Makes the fixture module current while it lives, as a sheet's string loader does.
class FixtureCurrent {
public:
    // The module in force before is remembered and put back at the end. Nested objects therefore
    // work as long as they are destroyed in reverse order.
    FixtureCurrent() : saved_(res::currentResourceModule()) {
        res::setCurrentResourceModule(fixtureModule());
    }
    ~FixtureCurrent() { res::setCurrentResourceModule(saved_); }
    // A copy would put the saved module back a second time, possibly after another one was made
    // current.
    FixtureCurrent(const FixtureCurrent&) = delete;
    FixtureCurrent& operator=(const FixtureCurrent&) = delete;

private:
    res::Module* saved_;
};

// Each handler records its call first and then runs its hook, so `calls` has the entry even when
// the hook throws. The hook gets the page itself and can act on it.
class TestPage : public ui::Page {
public:
    explicit TestPage(int layoutId, std::string name = "TestPage")
        : Page(layoutId), name_(std::move(name)) {}

    // The pointer is valid only while the page lives.
    const char* className() const override { return name_.c_str(); }

    bool onInitDialog() override {
        calls.push_back("init");
        // Calling an empty std::function throws, so each hook is tested first. This one cannot
        // change the result, which stays true.
        if (init)
            init(*this);
        return true;
    }
    bool onSetActive() override {
        calls.push_back("active");
        if (active)
            active(*this);
        return true;
    }
    int onWizardNext() override {
        calls.push_back("next");
        // Here the hook decides the result; without one it is 0.
        return next ? next(*this) : 0;
    }
    int onWizardBack() override {
        calls.push_back("back");
        return back ? back(*this) : 0;
    }
    bool onWizardFinish() override {
        calls.push_back("finish");
        return finish ? finish(*this) : true;
    }
    void onCommand(int id, int code) override {
        // Control 12 with code 0 is recorded as "command 12 0".
        calls.push_back("command " + std::to_string(id) + " " + std::to_string(code));
        if (command)
            command(*this, id, code);
    }

    std::vector<std::string> calls;
    std::function<void(TestPage&)> init, active;
    std::function<int(TestPage&)> next, back;
    std::function<bool(TestPage&)> finish;
    std::function<void(TestPage&, int, int)> command;

private:
    std::string name_;
};

} // namespace rw::test
