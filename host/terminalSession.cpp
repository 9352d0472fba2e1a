// The terminal front end as the console runs it: the wizard on standard input and output, and
// the line "result: N" after every entry point.
#include "frontends/terminal/TerminalFrontEnd.h"
#include "host/frontEndTable.h"

#include <iostream>
#include <memory>

namespace rw::host {

namespace {

class TerminalSession final : public UiSession {
public:
    explicit TerminalSession(terminal::TerminalFrontEnd::CallHandler call)
        : frontEnd_(std::cin, std::cout, std::move(call)) {}

    ui::FrontEnd& frontEnd() override { return frontEnd_; }
    void entryReturned(script::EntryPoint, int value) override {
        std::cout << "result: " << value << std::endl;
    }

private:
    terminal::TerminalFrontEnd frontEnd_;
};

} // namespace

UiOpening openTerminalSession(const UiRequest& request) {
    UiOpening opening;
    opening.session = std::make_unique<TerminalSession>(request.call);
    return opening;
}

} // namespace rw::host
