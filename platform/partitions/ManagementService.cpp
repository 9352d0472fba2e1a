/*
 * Answers two fixed WQL association queries from the partition lists of the vexa backend. A caller
 * goes from createLocator through connectServer to execQuery, and reads the result from the
 * enumerator. The DeviceID that the drive query returns is the key for the partition query, so
 * partitionName and parsePartitionName must stay exact inverses. Counters and the security flag
 * are shared by the whole process, while the initialisation depth belongs to each thread.
 */
#include "platform/partitions/ManagementService.h"

#include "base/text.h"
#include "vexa/Backend.h"

#include <charconv>
#include <map>
#include <string_view>
#include <utility>

namespace rw::mgmt {

namespace {

Statistics stats;
// Counts the initialisations still open on this thread; every thread starts at 0, so each gets its
// own first S_OK.
thread_local int threadInitDepth = 0;
bool securitySet = false;

constexpr Status WBEM_E_INVALID_NAMESPACE = static_cast<Status>(0x8004100Eu);
constexpr Status WBEM_E_INVALID_QUERY_TYPE = static_cast<Status>(0x80041018u);

constexpr std::string_view kDriveQueryHead = "ASSOCIATORS OF {Win32_DiskDrive.DeviceID='";
constexpr std::string_view kDriveQueryTail = "'} WHERE AssocClass = Win32_DiskDriveToDiskPartition";
constexpr std::string_view kPartitionQueryHead = "ASSOCIATORS OF {Win32_DiskPartition.DeviceID='";
constexpr std::string_view kPartitionQueryTail =
    "'} WHERE AssocClass = Win32_LogicalDiskToPartition";
// Unescaped this reads \\.\PHYSICALDRIVE, and it is compared with case; the drive number must
// follow directly.
constexpr std::string_view kDrivePathHead = "\\\\.\\PHYSICALDRIVE";

// The text between `head` and `tail` when `query` is exactly head + text + tail.
std::optional<std::string> between(std::string_view query, std::string_view head,
                                   std::string_view tail) {
    // The length test comes first: it keeps head and tail from overlapping in a short query, and
    // keeps the subtraction below from wrapping. An empty middle is accepted and gives an empty
    // string.
    if (query.size() < head.size() + tail.size() || query.substr(0, head.size()) != head ||
        query.substr(query.size() - tail.size()) != tail)
        return std::nullopt;
    return std::string(query.substr(head.size(), query.size() - head.size() - tail.size()));
}

// A whole decimal number, nothing before or after it.
std::optional<std::uint32_t> number(std::string_view text) {
    std::uint32_t value = 0;
    // Demanding a digit first turns away empty text, signs and blanks before from_chars sees them.
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" fails because parsing stops before the end, and "4294967296" fails because it does not
    // fit in 32 bits.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "Disk #<d>, Partition #<p>", the service's name of a partition.
std::string partitionName(std::uint32_t drive, std::size_t index) {
    return "Disk #" + std::to_string(drive) + ", Partition #" + std::to_string(index);
}

// Takes apart what partitionName builds: "Disk #1, Partition #0" gives the pair 1 and 0. Spelling
// and spacing must match exactly.
std::optional<std::pair<std::uint32_t, std::size_t>> parsePartitionName(std::string_view name) {
    constexpr std::string_view kDisk = "Disk #";
    constexpr std::string_view kPartition = ", Partition #";
    if (name.substr(0, kDisk.size()) != kDisk)
        return std::nullopt;
    // The name is known to start with "Disk #", which holds no comma, so the match lies at or
    // after its end and the length computed below cannot wrap.
    const std::size_t comma = name.find(kPartition);
    if (comma == std::string_view::npos)
        return std::nullopt;
    const auto drive = number(name.substr(kDisk.size(), comma - kDisk.size()));
    const auto index = number(name.substr(comma + kPartition.size()));
    if (!drive || !index)
        return std::nullopt;
    return std::make_pair(*drive, static_cast<std::size_t>(*index));
}

// Turns an empty backend text into a property that exists without a value, so that get reports
// S_OK with nothing in it instead of WBEM_E_NOT_FOUND.
std::optional<std::u16string> valueOf(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return toUtf16(text);
}

// An object as a map from property name to optional value. A missing key and a key without a value
// are different answers, and names are matched with case.
class PropertyObject : public ClassObject {
public:
    void put(std::u16string name, std::optional<std::u16string> value) {
        properties_[std::move(name)] = std::move(value);
    }
    Status get(const std::u16string& name, std::optional<std::u16string>& value) const override {
        const auto found = properties_.find(name);
        // On this path the caller's value is left as it was, so the status has to be checked
        // before value is read.
        if (found == properties_.end())
            return WBEM_E_NOT_FOUND;
        value = found->second;
        return S_OK;
    }

private:
    std::map<std::u16string, std::optional<std::u16string>> properties_;
};

// A forward-only result: the objects found when the query ran.
class ListEnumerator : public Enumerator {
public:
    explicit ListEnumerator(std::vector<std::unique_ptr<ClassObject>> objects)
        : objects_(std::move(objects)) {}
    // The timeout is ignored because the objects were all gathered beforehand. With three objects
    // and a count of 2, the calls return 2 with S_OK, then 1 with S_FALSE, then 0 with S_FALSE.
    Status next(std::uint32_t, std::uint32_t count,
                std::vector<std::unique_ptr<ClassObject>>& objects,
                std::uint32_t& returned) override {
        returned = 0;
        while (returned < count && next_ < objects_.size()) {
            // Ownership passes to the caller and leaves an empty slot behind; next_ only moves
            // forward, so that slot is not visited again.
            objects.push_back(std::move(objects_[next_++]));
            ++returned;
        }
        return returned == count ? S_OK : S_FALSE;
    }

private:
    std::vector<std::unique_ptr<ClassObject>> objects_;
    std::size_t next_ = 0;
};

// A path that does not parse, or a drive the backend has no list for, gives an empty list. The
// query then succeeds with no objects rather than failing.
std::vector<std::unique_ptr<ClassObject>> partitionsOf(const std::string& devicePath) {
    std::vector<std::unique_ptr<ClassObject>> found;
    if (devicePath.substr(0, kDrivePathHead.size()) != kDrivePathHead)
        return found;
    const auto drive = number(std::string_view(devicePath).substr(kDrivePathHead.size()));
    if (!drive)
        return found;
    const auto partitions = vexa::partitionsOfDrive(*drive);
    if (!partitions)
        return found;
    for (std::size_t i = 0; i < partitions->size(); ++i) {
        auto object = std::make_unique<PropertyObject>();
        // The partition number is the position in the backend's list, counted from 0.
        // logicalDisksOf uses it as an index into a list it fetches anew, so a name stays
        // meaningful only while the backend keeps the same order.
        object->put(u"DeviceID", toUtf16(partitionName(*drive, i)));
        found.push_back(std::move(object));
    }
    return found;
}

std::vector<std::unique_ptr<ClassObject>> logicalDisksOf(const std::string& partition) {
    std::vector<std::unique_ptr<ClassObject>> found;
    const auto name = parsePartitionName(partition);
    if (!name)
        return found;
    const auto partitions = vexa::partitionsOfDrive(name->first);
    // The list may be shorter than when the name was made, or the name may come from elsewhere, so
    // the index is checked before use.
    if (!partitions || name->second >= partitions->size())
        return found;
    for (const vexa::sim::LogicalDisk& disk : (*partitions)[name->second].logicalDisks) {
        auto object = std::make_unique<PropertyObject>();
        object->put(u"VolumeName", valueOf(disk.label));
        object->put(u"DeviceID", valueOf(disk.deviceId));
        object->put(u"FileSystem", valueOf(disk.fileSystem));
        found.push_back(std::move(object));
    }
    return found;
}

class SimulatedServices : public Services {
public:
    Status setProxyBlanket(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
        return S_OK;
    }
    Status execQuery(const std::u16string& language, const std::u16string& query, std::int32_t,
                     std::unique_ptr<Enumerator>& enumerator) override {
        ++stats.queries;
        // Cleared before any check, so that each failing return leaves the caller with a null
        // enumerator.
        enumerator.reset();
        if (!text::equalsIgnoringAsciiCase(language, u"WQL"))
            return WBEM_E_INVALID_QUERY_TYPE;
        // The service state is tested before the query text: while the service is down, even a
        // malformed query reports the transport failure.
        if (vexa::partitionServiceDown())
            return WBEM_E_TRANSPORT_FAILURE;
        const std::string text = fromUtf16(query);
        std::vector<std::unique_ptr<ClassObject>> objects;
        if (const auto path = between(text, kDriveQueryHead, kDriveQueryTail))
            objects = partitionsOf(*path);
        else if (const auto partition = between(text, kPartitionQueryHead, kPartitionQueryTail))
            objects = logicalDisksOf(*partition);
        else
            return WBEM_E_INVALID_QUERY;
        enumerator = std::make_unique<ListEnumerator>(std::move(objects));
        return S_OK;
    }
};

class SimulatedLocator : public Locator {
public:
    Status connectServer(const std::u16string& nameSpace,
                         std::unique_ptr<Services>& services) override {
        ++stats.connects;
        services.reset();
        // The case of ASCII letters does not matter, so "root\cimv2" connects too.
        if (!text::equalsIgnoringAsciiCase(nameSpace, u"ROOT\\CIMV2"))
            return WBEM_E_INVALID_NAMESPACE;
        if (vexa::partitionServiceDown())
            return WBEM_E_TRANSPORT_FAILURE;
        services = std::make_unique<SimulatedServices>();
        return S_OK;
    }
};

} // namespace

Status initializeThread(std::uint32_t model) {
    if (model != kApartmentThreaded)
        return E_INVALIDARG;
    ++stats.threadInits;
    // The old depth decides the status: 0 gives S_OK, anything higher S_FALSE. Both count as
    // success and raise the depth.
    return threadInitDepth++ == 0 ? S_OK : S_FALSE;
}

void uninitializeThread() {
    ++stats.threadUninits;
    // A surplus call is still counted in the statistics but cannot take the depth below 0, which
    // would spoil the next S_OK.
    if (threadInitDepth > 0)
        --threadInitDepth;
}

Status initializeSecurity() {
    // Nothing in here clears the flag again, so one success holds until the process ends.
    if (securitySet)
        return RPC_E_TOO_LATE;
    securitySet = true;
    return S_OK;
}

Status createLocator(std::unique_ptr<Locator>& locator) {
    ++stats.locators;
    locator = std::make_unique<SimulatedLocator>();
    return S_OK;
}

// Hands out a copy, so a snapshot does not change with later calls.
Statistics statistics() {
    return stats;
}

} // namespace rw::mgmt
