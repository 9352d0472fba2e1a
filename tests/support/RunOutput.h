// Runs a shell command line and returns what it wrote to standard output.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace rw::test {

inline std::string runOutput(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

} // namespace rw::test
