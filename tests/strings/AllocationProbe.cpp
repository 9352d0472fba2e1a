/*
 * Replaces the program's global array new and delete with malloc and free. Between start and stop,
 * the nothrow form notes each size in a fixed array and can return null at one chosen index; the
 * throwing form is never recorded.
 */
#include "AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {

constexpr int kMaxRecorded = 1024;
bool watching = false;
int failIndex = -1;
int recorded = 0;
std::size_t sizes[kMaxRecorded];

void* allocate(std::size_t size) {
    // malloc(0) may return null, which would pass for a failed allocation, so a zero-length array
    // asks for one byte.
    void* p = std::malloc(size ? size : 1);
    return p;
}

} // namespace

namespace rw::test {

void startAllocationProbe(int failAt) {
    recorded = 0;
    failIndex = failAt;
    watching = true;
}

std::vector<std::size_t> stopAllocationProbe() {
    watching = false;
    return std::vector<std::size_t>(sizes, sizes + recorded);
}

} // namespace rw::test

// Every array form is replaced, so that allocation and release always match.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (watching && recorded < kMaxRecorded) {
        const int index = recorded;
        sizes[recorded++] = size;
        if (index == failIndex)
            return nullptr;
    }
    return allocate(size);
}
void* operator new[](std::size_t size) {
    void* p = allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
