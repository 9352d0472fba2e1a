// The files of the library's own resources, built into the library by rw_own_resources:
// the resource script first (when there is one), then the files it names, each under the name
// the script uses for it. The list ends with an entry whose name is null.
#pragma once

#include <cstddef>

namespace rw::res::embedded {

struct File {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

extern const File files[];
extern const std::size_t fileCount;

} // namespace rw::res::embedded
