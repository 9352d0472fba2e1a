// The text front end as the console runs it: the line prompt on standard input and output,
// wrapped to the terminal's width, Ctrl-C as Cancel, and the line "result: N" after every
// entry point.
#include "frontends/text/TextFrontEnd.h"
#include "host/frontEndTable.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>

namespace rw::host {

namespace {

int terminalWidth() {
    struct winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS"))
        if (const int n = std::atoi(columns); n > 0)
            return n;
    return 80;
}

void onInterrupt(int) {
    text::TextFrontEnd::interrupt();
}

class TextSession final : public UiSession {
public:
    explicit TextSession(text::TextFrontEnd::CallHandler call)
        : frontEnd_(std::cin, std::cout, terminalWidth(), std::move(call)) {
        // Without SA_RESTART, so that Ctrl-C ends the read that waits for a line.
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &previous_);
    }
    ~TextSession() override { ::sigaction(SIGINT, &previous_, nullptr); }
    TextSession(const TextSession&) = delete;
    TextSession& operator=(const TextSession&) = delete;

    ui::FrontEnd& frontEnd() override { return frontEnd_; }
    void entryReturned(script::EntryPoint, int value) override {
        std::cout << "result: " << value << std::endl;
    }

private:
    text::TextFrontEnd frontEnd_;
    struct sigaction previous_ {};
};

} // namespace

UiOpening openTextSession(const UiRequest& request) {
    UiOpening opening;
    opening.session = std::make_unique<TextSession>(request.call);
    return opening;
}

} // namespace rw::host
