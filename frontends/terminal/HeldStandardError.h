// What the process writes to standard error while the full screen is up: the driver's
// "vexa: ..." lines, the console's own notes, a helper program's complaints. Written to the
// terminal the screen is drawn on, they would land over its rows; held instead in an unlinked
// temporary file that standard error points at meanwhile (a file, not a pipe, so that a writer
// never blocks however much it writes), and written to the real standard error, in order and
// complete, once the screen is left. A standard error that is not the screen's terminal (a
// file, a pipe, another terminal) is left alone: scripts and tests read it as it comes.
#pragma once

namespace rw::terminal {

class HeldStandardError {
public:
    // Starts holding when standard error is the terminal that `screenFd` is open on and a
    // temporary file can be made; otherwise does nothing.
    explicit HeldStandardError(int screenFd);
    ~HeldStandardError(); // release()
    HeldStandardError(const HeldStandardError&) = delete;
    HeldStandardError& operator=(const HeldStandardError&) = delete;

    // Whether standard error is being held now.
    static bool holding();
    // Points standard error back at the terminal and writes there what was held. Once only;
    // later calls do nothing.
    static void release();
    // The same from a signal handler or an exit handler: only async-signal-safe calls, and no
    // flushing of the C or C++ streams.
    static void releaseInHaste();
};

} // namespace rw::terminal
