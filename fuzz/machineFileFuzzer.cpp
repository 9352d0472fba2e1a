// The machine file reader: any text either gives a machine or is refused with a MachineError
// (no other exception, no crash). A machine that was read is saved and read again, and that
// second machine must be the same, object for object and handle for handle, and save to the
// same text, and so must a rebuild of it from itself. Underneath, the one-pass JSON reader
// must give exactly the general parser's document or leave the text to it, and the writer must
// write any document byte for byte as the general serializer does.
#include "fuzz/FuzzCheck.h"

#include "simulated/JsonReader.h"
#include "simulated/JsonWriter.h"
#include "simulated/Machine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace {

using namespace vexa::detail;

bool samePatches(const std::vector<Patch>& a, const std::vector<Patch>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].offset != b[i].offset || a[i].bytes != b[i].bytes)
            return false;
    return true;
}

bool samePartitions(const std::vector<vexa::sim::Partition>& a,
                    const std::vector<vexa::sim::Partition>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i].logicalDisks;
        const auto& y = b[i].logicalDisks;
        if (x.size() != y.size())
            return false;
        for (std::size_t k = 0; k < x.size(); ++k)
            if (x[k].label != y[k].label || x[k].deviceId != y[k].deviceId ||
                x[k].fileSystem != y[k].fileSystem)
                return false;
    }
    return true;
}

void checkSame(const Machine& a, const Machine& b) {
    RW_FUZZ_CHECK(a.system.maxVolumes == b.system.maxVolumes);
    RW_FUZZ_CHECK(a.system.largeVolumeSupport == b.system.largeVolumeSupport);
    RW_FUZZ_CHECK(a.system.sameEncryptionRequired == b.system.sameEncryptionRequired);
    RW_FUZZ_CHECK(samePatches(a.system.patches, b.system.patches));

    RW_FUZZ_CHECK(a.ports.size() == b.ports.size());
    for (std::size_t i = 0; i < a.ports.size(); ++i) {
        const Port& x = a.ports[i];
        const Port& y = b.ports[i];
        RW_FUZZ_CHECK(x.id == y.id && x.handle == y.handle && x.external == y.external &&
                      x.subPort == y.subPort && x.recoveryPreferred == y.recoveryPreferred &&
                      x.readFails == y.readFails && samePatches(x.patches, y.patches));
    }
    RW_FUZZ_CHECK(a.disks.size() == b.disks.size());
    for (std::size_t i = 0; i < a.disks.size(); ++i) {
        const vexa::detail::Disk& x = a.disks[i];
        const vexa::detail::Disk& y = b.disks[i];
        RW_FUZZ_CHECK(x.id == y.id && x.handle == y.handle && x.port == y.port &&
                      x.portNumber == y.portNumber && x.subPortNumber == y.subPortNumber);
        RW_FUZZ_CHECK(x.model == y.model && x.serial == y.serial && x.capacityMb == y.capacityMb &&
                      x.generation == y.generation && x.system == y.system &&
                      x.sizeNotReported == y.sizeNotReported && x.encrypted == y.encrypted &&
                      x.state == y.state && x.driveNumber == y.driveNumber);
        RW_FUZZ_CHECK(samePartitions(partitionsOf(x), partitionsOf(y)));
        RW_FUZZ_CHECK(x.readFails == y.readFails && samePatches(x.patches, y.patches));
        RW_FUZZ_CHECK(x.array == y.array && x.masterDisk == y.masterDisk);
    }
    RW_FUZZ_CHECK(a.arrays.size() == b.arrays.size());
    for (std::size_t i = 0; i < a.arrays.size(); ++i) {
        const Array& x = a.arrays[i];
        const Array& y = b.arrays[i];
        RW_FUZZ_CHECK(x.id == y.id && x.handle == y.handle && x.name == y.name &&
                      x.state == y.state && x.members == y.members && x.readFails == y.readFails &&
                      samePatches(x.patches, y.patches) && x.volumeCount == y.volumeCount);
    }
    RW_FUZZ_CHECK(a.volumes.size() == b.volumes.size());
    for (std::size_t i = 0; i < a.volumes.size(); ++i) {
        const vexa::detail::Volume& x = a.volumes[i];
        const vexa::detail::Volume& y = b.volumes[i];
        RW_FUZZ_CHECK(x.id == y.id && x.handle == y.handle && x.name == y.name &&
                      x.array == y.array && x.raidLevel == y.raidLevel && x.state == y.state &&
                      x.sizeMb == y.sizeMb && x.updatePolicy == y.updatePolicy &&
                      x.master == y.master && x.readFails == y.readFails &&
                      samePatches(x.patches, y.patches));
    }
    RW_FUZZ_CHECK(a.faults.systemReadFails == b.faults.systemReadFails);
    RW_FUZZ_CHECK(a.faults.listFails == b.faults.listFails);
    RW_FUZZ_CHECK(a.faults.getHandleFails == b.faults.getHandleFails);
    RW_FUZZ_CHECK(a.faults.actionFails == b.faults.actionFails);
    RW_FUZZ_CHECK(a.faults.partitionServiceDown == b.faults.partitionServiceDown);

    RW_FUZZ_CHECK(a.byHandle.size() == b.byHandle.size());
    a.byHandle.forEach([&b](VexaHandle handle, const ObjectRef& ref) {
        const ObjectRef* other = b.find(handle);
        RW_FUZZ_CHECK(other != nullptr && other->type == ref.type && other->index == ref.index);
    });
    RW_FUZZ_CHECK(a.highestHandle == b.highestHandle);
    RW_FUZZ_CHECK(a.diskByDriveNumber == b.diskByDriveNumber);
}

std::optional<Machine> read(const std::string& text) {
    try {
        return parseMachine(std::make_shared<const FileText>(text));
    } catch (const MachineError& e) {
        RW_FUZZ_CHECK(!e.where.empty() && !e.reason.empty());
        return std::nullopt;
    }
}

void checkJson(const std::string& text) {
    std::optional<Json> general;
    try {
        general = Json::parse(text);
    } catch (const Json::exception&) {
    }
    if (const auto plain = readPlainJson(std::make_shared<const FileText>(text))) {
        RW_FUZZ_CHECK(general.has_value());
        const Json read = plain->toJson(plain->root);
        RW_FUZZ_CHECK(read == *general);
        RW_FUZZ_CHECK(read.dump() == general->dump());
    }
    if (general) {
        Document doc;
        doc.root = doc.fromJson(*general);
        std::string written;
        writeJson(doc, written);
        RW_FUZZ_CHECK(written == general->dump(2, ' ', false, Json::error_handler_t::replace));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkJson(text);
    const std::optional<Machine> first = read(text);
    if (!first)
        return 0;
    // Every object has a handle, and no two share one.
    RW_FUZZ_CHECK(first->byHandle.size() == first->ports.size() + first->disks.size() +
                                                first->arrays.size() + first->volumes.size());
    RW_FUZZ_CHECK(!first->byHandle.contains(0));

    // Rebuilding from the machine itself, with no disk edited or with every disk edited, gives
    // the machine that reading its document whole gives.
    // The document is read again from the machine's text so that each rebuild gets its own.
    auto copyOf = [&first] {
        auto doc = std::make_unique<Document>();
        doc->root = doc->fromJson(first->doc->toJson(first->doc->root));
        return doc;
    };
    checkSame(*first, rebuildMachine(copyOf(), *first, Edited{}));
    Edited everyDisk;
    for (std::size_t i = 0; i < first->disks.size(); ++i)
        everyDisk.disks.push_back(i);
    checkSame(*first, rebuildMachine(copyOf(), *first, everyDisk));

    const std::string saved(renderMachine(*first).view());
    const std::optional<Machine> second = read(saved);
    RW_FUZZ_CHECK(second.has_value());
    checkSame(*first, *second);
    RW_FUZZ_CHECK(renderMachine(*second).view() == saved);
    return 0;
}
