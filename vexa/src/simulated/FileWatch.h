// Tells whether a file has been changed since the watch began, without reading it: the kernel
// queues an event for every write, attribute change, rename or removal of the watched file.
// Every watch of the process is a watch descriptor on one inotify instance that stays open to
// the end of the process (FileWatch.cpp says why).
#pragma once

#include <cstdint>
#include <string>

namespace vexa::detail {

class FileWatch {
public:
    FileWatch() = default;
    // Watches the file now at `path`. A watch that cannot be set up reports every check as
    // changed, so callers fall back to reading the file.
    explicit FileWatch(const std::string& path);
    ~FileWatch();
    FileWatch(FileWatch&& other) noexcept;
    FileWatch& operator=(FileWatch&& other) noexcept;
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // True while no change of the file has been seen since the watch began; once a change is
    // seen, false for good.
    bool unchanged();

private:
    int wd_ = -1;                 // the watch descriptor; -1: no watch
    std::uint64_t events_ = 0;    // events seen for it when this watch began
    std::uint64_t overflows_ = 0; // lost-event reports of the instance when it began
    bool changed_ = false;
};

} // namespace vexa::detail
