#include "frontends/terminal/Screen.h"

#include "frontends/terminal/Colours.h"
#include "frontends/terminal/EscapeSequence.h"
#include "frontends/terminal/HeldStandardError.h"
#include "frontends/terminal/Text.h"

#include <curses.h>
#include <langinfo.h>
#include <panel.h>
#include <term.h>

#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define RW_SCREEN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RW_SCREEN_SANITIZED 1
#endif
#endif
#if defined(RW_SCREEN_SANITIZED)
#include <sanitizer/common_interface_defs.h>
#endif

namespace rw::terminal {

namespace {

// How long an Esc waits for what may follow it, and a control sequence for its remaining
// characters once it has begun.
constexpr int kEscapeDelayMs = 25;
constexpr int kSequenceDelayMs = 100;

volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gTerminated = 0;

// What a crash handler writes to give the terminal back: the saved terminal modes and the
// terminal's own strings to leave the full screen, show the cursor and reset the look.
struct termios gSavedModes;
bool gHaveSavedModes = false;
// Filled while the program is healthy, because looking up terminal strings is not allowed inside a
// signal handler.
char gRestore[256];
std::size_t gRestoreLength = 0;

// Every signal whose default action ends the process, but those the front end answers itself
// (SIGINT as Cancel; SIGTERM and SIGHUP cancel the wizard first): the terminal is given back
// before the signal takes its course.
const int kCrashSignals[] = {SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT, SIGQUIT,
                             SIGTRAP, SIGSYS,    SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE};
constexpr std::size_t kCrashSignalCount = std::size(kCrashSignals);

void onInterrupt(int) {
    gInterrupted = 1;
}

void onTerminate(int sig) {
    gTerminated = sig;
}

// Whether a Screen has the terminal now.
volatile std::sig_atomic_t gOpen = 0;

// Gives the terminal back without ncurses (from a signal handler or an exit handler): its
// modes, the main screen, and then what standard error was held meanwhile, on the terminal
// again.
void giveBackInHaste() {
    if (gHaveSavedModes)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
    if (gRestoreLength > 0) {
        const ssize_t ignored = ::write(STDOUT_FILENO, gRestore, gRestoreLength);
        (void)ignored;
    }
    HeldStandardError::releaseInHaste();
}

void onCrash(int sig) {
    giveBackInHaste();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// A process that exits (std::exit, or a sanitizer's report, which ends it without a signal)
// with the screen still open.
void onExit() {
    if (gOpen)
        giveBackInHaste();
}

void addRestore(const char* capability) {
    char* value = tigetstr(const_cast<char*>(capability));
    // tigetstr answers null for a capability the terminal lacks and (char*)-1 for a name that is
    // no string capability.
    if (value == nullptr || value == reinterpret_cast<char*>(-1))
        return;
    const std::size_t n = std::strlen(value);
    // A string that does not fit is left out whole, so that no half escape sequence is ever
    // written.
    if (gRestoreLength + n < sizeof gRestore) {
        std::memcpy(gRestore + gRestoreLength, value, n);
        gRestoreLength += n;
    }
}

void install(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART, a blocking read cut short by the signal is not resumed by the system.
    action.sa_flags = 0;
    ::sigaction(sig, &action, old);
}

// The terminal's character set: the locale's, and UTF-8 when the locale's name asks for it
// but the system lacks that locale (only the character type is taken from the locale, so
// numbers are still written as the program writes them).
bool chooseCharacterSet() {
    const char* set = std::setlocale(LC_CTYPE, "");
    std::string asked;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            asked = value;
            break;
        }
    }
    auto isUtf8 = [](std::string s) {
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
    };
    if ((set == nullptr || !isUtf8(nl_langinfo(CODESET))) && isUtf8(asked))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // Asks the locale now in force, not the name: if C.UTF-8 could not be set either, the answer
    // is false and the screen falls back to ASCII.
    return isUtf8(nl_langinfo(CODESET));
}

// Whether the screen colours its cells (Colours.h): set once the terminal is open.
bool gColours = false;

// Gives each colour its pair over the terminal's own default colours, so that the user's
// palette and background stay; a terminal that cannot keep its defaults gets white on black.
// Disabled controls are grey where the terminal has 16 colours, else only dimmed.
void startColours() {
    start_color();
    const int background = use_default_colors() == OK ? -1 : COLOR_BLACK;
    init_pair(static_cast<short>(Colour::Focus), COLOR_CYAN, static_cast<short>(background));
    init_pair(static_cast<short>(Colour::DefaultButton), COLOR_GREEN,
              static_cast<short>(background));
    if (COLORS >= 16)
        init_pair(static_cast<short>(Colour::Disabled), COLOR_BLACK + 8,
                  static_cast<short>(background));
    init_pair(static_cast<short>(Colour::Error), COLOR_RED, static_cast<short>(background));
}

// The colour pair of a look, 0 (the terminal's own colours) without colours. The focus is
// reverse video of its colour, so its bar is cyan.
short colourPair(std::uint8_t look) {
    if (!gColours)
        return 0;
    const Colour colour = colourOf(look);
    if (colour == Colour::Disabled && COLORS < 16)
        return 0;
    return static_cast<short>(colour);
}

attr_t attributes(std::uint8_t look) {
    attr_t a = A_NORMAL;
    if (look & kBold)
        a |= A_BOLD;
    if (look & kReverse)
        a |= A_REVERSE;
    if (look & kUnderline)
        a |= A_UNDERLINE;
    if (look & kDim)
        a |= A_DIM;
    return a;
}

// Whether the locale's character set has `ch` (always in UTF-8).
bool encodable(char32_t ch, bool unicode) {
    if (ch < 0x7F || unicode)
        return true;
    if (ch < 0xA0)
        return false; // Delete and the C1 controls
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state) != static_cast<std::size_t>(-1);
}

void copy(WINDOW* win, const CellGrid& grid, bool unicode) {
    for (int r = 0; r < grid.height(); ++r)
        for (int c = 0; c < grid.width(); ++c) {
            const Cell& cell = grid.at(c, r);
            if (cell.continuation)
                continue;
            wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
            if (!encodable(cell.ch, unicode))
                text[0] = L'?';
            cchar_t cc;
            setcchar(&cc, text, attributes(cell.look), colourPair(cell.look), nullptr);
            mvwadd_wch(win, r, c, &cc);
        }
}

} // namespace

struct Screen::State {
    SCREEN* screen = nullptr;
    WINDOW* base = nullptr;
    WINDOW* box = nullptr;
    PANEL* basePanel = nullptr;
    PANEL* boxPanel = nullptr;
    struct sigaction oldInt {
    }, oldTerm{}, oldHup{};
    struct sigaction oldCrash[kCrashSignalCount] {};
    std::unique_ptr<HeldStandardError> heldError;
};

std::string Screen::unusableBecause() {
    if (::isatty(STDIN_FILENO) != 1 || ::isatty(STDOUT_FILENO) != 1)
        return "the terminal front end needs a terminal on standard input and output; use "
               "--ui text for a line prompt, or --ui script with --script FILE";
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 ||
        std::strcmp(term, "unknown") == 0)
        return "this terminal (TERM=" + std::string(term != nullptr ? term : "") +
               ") cannot show the full-screen wizard; use --ui text for a line prompt";
    if (!terminalDescribed())
        return "this system has no terminfo entry for TERM=" + std::string(term) +
               " that can address the cursor; use --ui text for a line prompt, or install "
               "the terminal's terminfo entry";
    return std::string();
}

bool Screen::terminalDescribed() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0')
        return false;
    int error = 0;
    // With an error slot the library reports instead of printing; the entry is let go again.
    if (setupterm(term, STDOUT_FILENO, &error) != OK)
        return false;
    char* cup = tigetstr(const_cast<char*>("cup"));
    const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return addressable;
}

bool Screen::canShow(const std::string& utf8) {
    const bool unicode = chooseCharacterSet();
    for (char32_t ch : fromUtf8(utf8))
        if (!encodable(ch, unicode))
            return false;
    return true;
}

Screen::Screen() : state_(new State) {
    unicode_ = chooseCharacterSet();
    gHaveSavedModes = ::tcgetattr(STDIN_FILENO, &gSavedModes) == 0;
    state_->screen = newterm(nullptr, stdout, stdin);
    if (state_->screen == nullptr) {
        delete state_;
        throw std::runtime_error("the terminal (TERM) cannot be opened for the full-screen wizard; "
                                 "use --ui text");
    }
    // From here on what is written to standard error would land on the screen's rows.
    state_->heldError = std::make_unique<HeldStandardError>(STDOUT_FILENO);
    static const bool exitHandled = [] {
#if defined(RW_SCREEN_SANITIZED)
        __sanitizer_set_death_callback(onExit);
#endif
        return std::atexit(onExit) == 0;
    }();
    (void)exitHandled;
    gColours = coloursWanted(has_colors(), std::getenv("NO_COLOR"));
    if (gColours)
        startColours();
    gRestoreLength = 0;
    addRestore("rmcup");
    addRestore("cnorm");
    addRestore("sgr0");
    addRestore("rmkx");
    raw();
    noecho();
    nonl();
    set_escdelay(kEscapeDelayMs);
    typeahead(-1); // paint at once even while keys wait: they are all read afterwards
    keypad(stdscr, TRUE);
    mousemask(BUTTON1_CLICKED | BUTTON1_PRESSED, nullptr);
    mouseinterval(0);
    gInterrupted = 0;
    install(SIGINT, onInterrupt, &state_->oldInt);
    install(SIGTERM, onTerminate, &state_->oldTerm);
    install(SIGHUP, onTerminate, &state_->oldHup);
    for (std::size_t i = 0; i < kCrashSignalCount; ++i) {
        install(kCrashSignals[i], onCrash, &state_->oldCrash[i]);
        // A signal the process ignores (SIGPIPE, often) stays ignored.
        if ((state_->oldCrash[i].sa_flags & SA_SIGINFO) == 0 &&
            state_->oldCrash[i].sa_handler == SIG_IGN)
            ::sigaction(kCrashSignals[i], &state_->oldCrash[i], nullptr);
    }
    state_->base = newwin(LINES, COLS, 0, 0);
    keypad(state_->base, TRUE);
    state_->basePanel = new_panel(state_->base);
    state_->box = newwin(1, 1, 0, 0);
    state_->boxPanel = new_panel(state_->box);
    hide_panel(state_->boxPanel);
    gOpen = 1;
}

Screen::~Screen() {
    del_panel(state_->boxPanel);
    del_panel(state_->basePanel);
    delwin(state_->box);
    delwin(state_->base);
    endwin();
    // The screen itself is not deleted: the panel library keeps the screen's own bottom panel
    // in it and delscreen does not free that panel. Kept, both stay reachable through the
    // library's list of screens, and a later newterm makes a new one.
    ::sigaction(SIGINT, &state_->oldInt, nullptr);
    ::sigaction(SIGTERM, &state_->oldTerm, nullptr);
    ::sigaction(SIGHUP, &state_->oldHup, nullptr);
    for (std::size_t i = 0; i < kCrashSignalCount; ++i)
        ::sigaction(kCrashSignals[i], &state_->oldCrash[i], nullptr);
    if (gHaveSavedModes)
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &gSavedModes);
    std::fflush(stdout);
    gOpen = 0;
    // The terminal is a plain one again: what was held comes out after the screen.
    state_->heldError.reset();
    delete state_;
}

void Screen::setMouse(bool on) {
    if (on == mouse_)
        return;
    mouse_ = on;
    mousemask(on ? (BUTTON1_CLICKED | BUTTON1_PRESSED) : 0, nullptr);
}

int Screen::cols() const {
    return COLS;
}

int Screen::rows() const {
    return LINES;
}

// Nothing sets the flag back to 0, so readKey() no longer waits once it is set.
int Screen::terminated() {
    return gTerminated;
}

void Screen::show(const CellGrid& base, const CellGrid* box, int col, int row, CellRect cursor) {
    int h = 0, w = 0;
    getmaxyx(state_->base, h, w);
    if (h != LINES || w != COLS) {
        wresize(state_->base, LINES, COLS);
        replace_panel(state_->basePanel, state_->base);
    }
    werase(state_->base);
    copy(state_->base, base, unicode_);
    if (box != nullptr) {
        // The panel lets go of its old window before that is deleted.
        WINDOW* old = state_->box;
        state_->box = newwin(std::max(1, box->height()), std::max(1, box->width()), row, col);
        if (state_->box == nullptr) {
            state_->box = old;
        } else {
            replace_panel(state_->boxPanel, state_->box);
            delwin(old);
        }
        move_panel(state_->boxPanel, row, col);
        copy(state_->box, *box, unicode_);
        show_panel(state_->boxPanel);
        top_panel(state_->boxPanel);
    } else {
        hide_panel(state_->boxPanel);
    }
    update_panels();
    // The cursor where the focus is (screen readers and braille displays follow it): in the
    // box over the screen, or on the screen.
    if (cursor.col >= 0 && box != nullptr && cursor.col >= col && cursor.row >= row &&
        cursor.col < col + box->width() && cursor.row < row + box->height()) {
        curs_set(1);
        wmove(state_->box, cursor.row - row, cursor.col - col);
        wnoutrefresh(state_->box);
    } else if (cursor.col >= 0 && box == nullptr) {
        curs_set(1);
        wmove(state_->base, cursor.row, cursor.col);
        wnoutrefresh(state_->base);
    } else {
        curs_set(0);
    }
    doupdate();
}

Key Screen::afterEscape() {
    // Esc on its own (nothing follows within the escape delay), Esc and a key at once (Alt
    // with that key), or a control sequence the terminal sent for a key, read whole.
    wtimeout(state_->base, kEscapeDelayMs);
    wint_t next = 0;
    const int more = wget_wch(state_->base, &next);
    if (more == OK && EscapeSequence::introduces(static_cast<char32_t>(next))) {
        EscapeSequence sequence(static_cast<char32_t>(next));
        // The rest of a sequence is on its way: wait a little longer for it.
        wtimeout(state_->base, kSequenceDelayMs);
        for (;;) {
            wint_t c = 0;
            const int got = wget_wch(state_->base, &c);
            if (got == ERR)
                return Key{}; // cut short: nothing is acted on
            if (got == KEY_CODE_YES) {
                ungetch(static_cast<int>(c));
                return Key{};
            }
            if (sequence.feed(static_cast<char32_t>(c)))
                return sequence.key();
        }
    }
    if (more == OK && next > 0x20 && next != 0x7F)
        return Key{KeyCode::Alt, static_cast<char32_t>(next)};
    if (more == OK)
        unget_wch(static_cast<wchar_t>(next));
    else if (more == KEY_CODE_YES)
        ungetch(static_cast<int>(next));
    return Key{KeyCode::Escape};
}

Key Screen::readKey() {
    if (gInterrupted) {
        gInterrupted = 0;
        return Key{KeyCode::Interrupt};
    }
    if (gTerminated)
        return Key{};
    wtimeout(state_->base, 200);
    wint_t ch = 0;
    const int got = wget_wch(state_->base, &ch);
    if (got == ERR) {
        if (gInterrupted) {
            gInterrupted = 0;
            return Key{KeyCode::Interrupt};
        }
        // The terminal gone without a SIGHUP (its other end closed): as a hangup, rather than
        // reading nothing forever.
        struct pollfd in {
            STDIN_FILENO, POLLIN, 0
        };
        if (::poll(&in, 1, 0) == 1 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            gTerminated = SIGHUP;
        return Key{};
    }
    if (got == KEY_CODE_YES) {
        switch (ch) {
        case KEY_UP:
            return Key{KeyCode::Up};
        case KEY_DOWN:
            return Key{KeyCode::Down};
        case KEY_LEFT:
            return Key{KeyCode::Left};
        case KEY_RIGHT:
            return Key{KeyCode::Right};
        case KEY_HOME:
            return Key{KeyCode::Home};
        case KEY_END:
            return Key{KeyCode::End};
        case KEY_PPAGE:
            return Key{KeyCode::PageUp};
        case KEY_NPAGE:
            return Key{KeyCode::PageDown};
        case KEY_BACKSPACE:
            return Key{KeyCode::Backspace};
        case KEY_DC:
            return Key{KeyCode::Delete};
        case KEY_BTAB:
            return Key{KeyCode::BackTab};
        case KEY_ENTER:
            return Key{KeyCode::Enter};
        case KEY_RESIZE:
            return Key{KeyCode::Resize};
        case KEY_MOUSE: {
            MEVENT event;
            if (getmouse(&event) == OK && (event.bstate & (BUTTON1_CLICKED | BUTTON1_PRESSED)))
                return Key{KeyCode::Click, 0, 0, event.x, event.y};
            return Key{};
        }
        default:
            if (ch >= KEY_F(1) && ch <= KEY_F(12))
                return Key{KeyCode::Function, 0, static_cast<int>(ch - KEY_F(0))};
            return Key{};
        }
    }
    switch (ch) {
    case 3:
        return Key{KeyCode::Interrupt};
    case 9:
        return Key{KeyCode::Tab};
    case 10:
    case 13:
        return Key{KeyCode::Enter};
    case 8:
    case 127:
        return Key{KeyCode::Backspace};
    case 27:
        return afterEscape();
    default:
        if (ch < 0x20)
            return Key{};
        return Key{KeyCode::Char, static_cast<char32_t>(ch)};
    }
}

} // namespace rw::terminal
