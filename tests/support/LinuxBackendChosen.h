// Chooses the Linux backend for a whole test program. The driver picks its backend once per
// process, at its first driver object, so a test file holds one of these at namespace scope,
// made before any test runs. It leaves out whatever would make the backend act on this machine,
// write a journal or list loop devices (VEXA_APPLY, VEXA_JOURNAL, VEXA_LOOP_DEVICES).
#pragma once

#include <cstdlib>

namespace rw::test {

struct LinuxBackendChosen {
    LinuxBackendChosen() {
        ::setenv("VEXA_BACKEND", "linux", 1);
        for (const char* name : {"VEXA_LOOP_DEVICES", "VEXA_APPLY", "VEXA_JOURNAL"})
            ::unsetenv(name);
    }
};

} // namespace rw::test
