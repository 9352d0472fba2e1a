// The stand-in for the system's management instrumentation service: a thread initialisation,
// process security, a locator that connects to a namespace, and the two association queries
// over a physical drive's partitions and their logical disks. Texts cross it as UTF-16, as they
// do with the real service. Answers come from the driver library's backend: the simulated
// machine's partitions (its fault partitionServiceDown makes the namespace unreachable), or the
// partitions of this Linux machine's drives.
#pragma once

#include "base/text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rw::mgmt {

// Status codes: negative means failure.
using Status = std::int32_t;
inline constexpr Status S_OK = 0;
inline constexpr Status S_FALSE = 1;
inline constexpr Status E_FAIL = static_cast<Status>(0x80004005u);
inline constexpr Status E_INVALIDARG = static_cast<Status>(0x80070057u);
inline constexpr Status RPC_E_TOO_LATE = static_cast<Status>(0x80010119u);
inline constexpr Status RPC_E_CHANGED_MODE = static_cast<Status>(0x80010106u);
inline constexpr Status WBEM_E_NOT_FOUND = static_cast<Status>(0x80041002u);
inline constexpr Status WBEM_E_INVALID_QUERY = static_cast<Status>(0x80041017u);
inline constexpr Status WBEM_E_TRANSPORT_FAILURE = static_cast<Status>(0x80041015u);
inline constexpr bool failed(Status s) {
    return s < 0;
}

inline constexpr std::uint32_t kApartmentThreaded = 2;
inline constexpr std::int32_t kForwardOnly = 0x20;
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// Per-thread initialisation: S_OK the first time on a thread, S_FALSE when it already was
// (each success must be undone by one uninitializeThread).
Status initializeThread(std::uint32_t model);
void uninitializeThread();
// The process's default security: S_OK the first time, RPC_E_TOO_LATE once it is set.
Status initializeSecurity();

class ClassObject {
public:
    virtual ~ClassObject() = default;
    // The property's value; nothing for a property without a value. WBEM_E_NOT_FOUND for a
    // property the object does not have.
    virtual Status get(const std::u16string& name, std::optional<std::u16string>& value) const = 0;
};

class Enumerator {
public:
    virtual ~Enumerator() = default;
    // Appends at most `count` further objects to `objects` and sets `returned`; S_OK when
    // `count` came back, S_FALSE when fewer did.
    virtual Status next(std::uint32_t timeout, std::uint32_t count,
                        std::vector<std::unique_ptr<ClassObject>>& objects,
                        std::uint32_t& returned) = 0;
};

class Services {
public:
    virtual ~Services() = default;
    virtual Status setProxyBlanket(std::uint32_t authnService, std::uint32_t authzService,
                                   std::uint32_t authnLevel, std::uint32_t impLevel) = 0;
    virtual Status execQuery(const std::u16string& language, const std::u16string& query,
                             std::int32_t flags, std::unique_ptr<Enumerator>& enumerator) = 0;
};

class Locator {
public:
    virtual ~Locator() = default;
    virtual Status connectServer(const std::u16string& nameSpace,
                                 std::unique_ptr<Services>& services) = 0;
};

Status createLocator(std::unique_ptr<Locator>& locator);

// What the service has been asked so far in this process, for tests of the connection's life
// cycle.
struct Statistics {
    int threadInits = 0;   // successful initializeThread calls
    int threadUninits = 0; // uninitializeThread calls
    int locators = 0;      // locators created
    int connects = 0;      // connectServer calls, successful or not
    int queries = 0;       // execQuery calls
};
Statistics statistics();

// UTF-8 (the system code page) to UTF-16 and back; a malformed byte becomes U+FFFD.
inline std::u16string toUtf16(const std::string& text) {
    return text::utf8ToUtf16(text);
}
inline std::string fromUtf16(const std::u16string& text) {
    return text::utf16ToUtf8(text);
}

} // namespace rw::mgmt
