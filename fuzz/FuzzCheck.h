// What the fuzz harnesses share: a check that stops the run with a message when a property the
// code promises does not hold (libFuzzer then keeps the input that broke it), and the text of
// a project file read at start-up.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rw::fuzz {

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::abort();
}

// The bytes of a file below the source folder, or nothing when it cannot be read.
inline std::vector<std::uint8_t> sourceFile(const std::string& relative) {
    std::ifstream in(std::string(RW_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

} // namespace rw::fuzz

#define RW_FUZZ_CHECK(cond)                                                                        \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::rw::fuzz::fail(#cond, __FILE__, __LINE__);                                           \
    } while (false)
