// The checked formatter, with the format and the arguments from the input: the first byte picks
// the argument types (up to three of int, unsigned, double and text, or the exact lists the
// callers pass), then come the argument values, the size of the caller's buffer and the format.
// A format either gives a text within its room or is refused, quickly (libFuzzer's timeout and
// memory limit stop a format that builds gigabytes); into a caller's buffer the formatter
// writes exactly the text that fits its room, with its terminator, and otherwise leaves the
// buffer as it was.
#include "fuzz/FuzzCheck.h"
#include "present/formatResource.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxArgText = 64;
constexpr std::size_t kMaxCapacity = 512;

// The doubles the callers pass are capacities in GB of 32-bit megabyte counts (and the tests'
// fractions); printing doubles near 1e308 exactly is the library's work, not ours, and costs
// a thousand times more.
double capacityGb(FuzzedDataProvider& in) {
    return in.ConsumeFloatingPointInRange<double>(-1e7, 1e7);
}

template <class... Args> void check(FuzzedDataProvider& in, const Args&... args) {
    const std::size_t capacity = in.ConsumeIntegralInRange<std::size_t>(1, kMaxCapacity);
    const std::string format = in.ConsumeRemainingBytesAsString();

    // A control's text stays within its room.
    const std::optional<std::string> forControl = rw::formatResource(format.c_str(), args...);
    if (forControl)
        RW_FUZZ_CHECK(forControl->size() < rw::kTextRoom);

    const std::optional<std::string> text =
        rw::formatResourceWithin(capacity, format.c_str(), args...);
    std::vector<char> buffer(capacity, '\x5A');
    const bool wrote = rw::formatResourceInto(buffer.data(), capacity, format.c_str(), args...);
    RW_FUZZ_CHECK(wrote == text.has_value());
    if (wrote) {
        RW_FUZZ_CHECK(text->size() < capacity);
        RW_FUZZ_CHECK(std::memcmp(buffer.data(), text->data(), text->size()) == 0);
        RW_FUZZ_CHECK(buffer[text->size()] == '\0');
        // What fits the smaller room fits a control's too, as the same text.
        RW_FUZZ_CHECK(forControl == text);
    } else {
        for (char c : buffer)
            RW_FUZZ_CHECK(c == '\x5A');
    }
    RW_FUZZ_CHECK(!rw::formatResource(static_cast<const char*>(nullptr), args...).has_value());
    RW_FUZZ_CHECK(!rw::formatResourceInto(nullptr, capacity, format.c_str(), args...));
}

// Up to three more arguments of the four kinds, chosen by the input.
template <class... Args> void withArguments(FuzzedDataProvider& in, int room, const Args&... args) {
    if constexpr (sizeof...(Args) < 3) {
        if (room > 0) {
            switch (in.ConsumeIntegralInRange<int>(0, 4)) {
            case 0:
                return withArguments(in, room - 1, args..., in.ConsumeIntegral<int>());
            case 1:
                return withArguments(in, room - 1, args..., in.ConsumeIntegral<unsigned>());
            case 2:
                return withArguments(in, room - 1, args..., capacityGb(in));
            case 3:
                return withArguments(in, room - 1, args...,
                                     in.ConsumeRandomLengthString(kMaxArgText));
            default:
                break;
            }
        }
    }
    check(in, args...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: { // a drive on a port with sub-ports
        const auto port = in.ConsumeIntegral<unsigned>();
        const auto subPort = in.ConsumeIntegral<unsigned>();
        const std::string model = in.ConsumeRandomLengthString(kMaxArgText);
        const std::string serial = in.ConsumeRandomLengthString(kMaxArgText);
        check(in, port, subPort, model, serial, capacityGb(in), "");
        break;
    }
    case 1: { // a drive on a plain port
        const auto port = in.ConsumeIntegral<unsigned>();
        const std::string model = in.ConsumeRandomLengthString(kMaxArgText);
        const std::string serial = in.ConsumeRandomLengthString(kMaxArgText);
        check(in, port, model, serial, capacityGb(in));
        break;
    }
    default:
        withArguments(in, 3);
        break;
    }
    return 0;
}
