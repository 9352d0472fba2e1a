// Linked into every test program: tells the tests where the sources and the built programs are
// (RW_SOURCE_DIR, RW_BIN_DIR), unless the caller's environment says so already.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        ::setenv("RW_SOURCE_DIR", RW_TEST_SOURCE_DIR, 0);
        ::setenv("RW_BIN_DIR", RW_TEST_BIN_DIR, 0);
    }
};

const TestEnvironment environment;

} // namespace
