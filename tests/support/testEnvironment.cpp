// Linked into every test program: tells the tests where the sources and the built programs are
// (RW_SOURCE_DIR, RW_BIN_DIR), unless the caller's environment says so already, and gives
// each test process (with the programs it starts) a private scope of the one-wizard guard, so
// that tests running side by side, or a wizard a person has open, never refuse each other.
// Each test process also starts from one locale, whatever the build machine's: no LC_ALL,
// LC_MESSAGES or LANGUAGE, and LANG=C.UTF-8 (English texts, UTF-8 characters), so that a test
// that wants another language sets it itself (tests/support/README.md).
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        ::setenv("RW_SOURCE_DIR", RW_TEST_SOURCE_DIR, 0);
        ::setenv("RW_BIN_DIR", RW_TEST_BIN_DIR, 0);
        const std::string scope = "/tmp/rw-test-guard-" + std::to_string(::getpid());
        ::setenv("RAIDWIZ_GUARD_DIR", scope.c_str(), 0);
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            ::unsetenv(name);
        ::setenv("LANG", "C.UTF-8", 1);
    }
};

const TestEnvironment environment;

} // namespace
