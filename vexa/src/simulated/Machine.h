// The simulated machine as the library works with it: the JSON document of the machine file
// and, built from it, typed objects with their handles and the fields derived from the whole
// machine (array membership, volume counts, master marks).
#pragma once

#include "simulated/Document.h"
#include "simulated/FlatMap.h"
#include "vexa/SimulatedMachine.h"
#include "vexa/Vexa.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vexa::detail {

inline constexpr std::size_t kNone = static_cast<std::size_t>(-1);
inline constexpr VexaHandle kFirstHandle = 1001;

struct Patch {
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

struct SystemInfo {
    std::uint32_t maxVolumes = 2;
    bool largeVolumeSupport = true;
    bool sameEncryptionRequired = false;
    std::vector<Patch> patches;
};

struct Port {
    std::string id;
    VexaHandle handle = 0;
    bool external = false;
    bool subPort = false;
    bool recoveryPreferred = false;
    bool readFails = false;
    std::vector<Patch> patches;
};

struct Disk {
    std::string id;
    VexaHandle handle = 0;
    std::size_t port = kNone;
    std::uint8_t portNumber = 0;
    std::uint8_t subPortNumber = 0;
    std::string model;
    std::string serial;
    std::uint32_t capacityMb = 0;
    std::uint32_t generation = 0;
    bool system = false;
    bool sizeNotReported = false;
    bool encrypted = false;
    std::uint32_t state = 128;
    std::uint32_t driveNumber = 0;
    // Its "partitions" member as the document has it (checked when the disk was read; null
    // when absent): a view into the machine's document, read by partitionsOf().
    Value partitions;
    bool readFails = false;
    std::vector<Patch> patches;
    // derived
    std::size_t array = kNone;
    bool masterDisk = false;
};

struct Array {
    std::string id;
    VexaHandle handle = 0;
    std::string name;
    std::uint32_t state = 1;
    std::vector<std::size_t> members; // disk indexes, in order
    bool readFails = false;
    std::vector<Patch> patches;
    // derived
    std::uint32_t volumeCount = 0;
};

struct Volume {
    std::string id;
    VexaHandle handle = 0;
    std::string name;
    std::size_t array = kNone;
    std::uint32_t raidLevel = 1;
    std::uint32_t state = 1;
    std::uint32_t sizeMb = 0;
    std::uint32_t updatePolicy = 0;
    std::size_t master = kNone; // disk index
    bool readFails = false;
    std::vector<Patch> patches;
};

struct Faults {
    bool systemReadFails = false;
    std::set<std::int32_t> listFails; // ObjectKind values
    bool getHandleFails = false;
    std::map<std::string, _Error> actionFails;
    bool partitionServiceDown = false;
};

enum class Type { Port, Disk, Array, Volume };

struct ObjectRef {
    Type type;
    std::size_t index;
};

struct Machine {
    // The file's document, with every handle written in; never null. A change edits it in place
    // under the writers' lock (MachineStore.cpp, updateMachine) instead of copying it, and the
    // machine built after the change shares it: one arena for the document read from the file
    // and what later changes added, freed when the last machine that uses it goes.
    std::shared_ptr<Document> doc;
    SystemInfo system;
    std::vector<Port> ports;
    std::vector<Disk> disks;
    std::vector<Array> arrays;
    std::vector<Volume> volumes;
    Faults faults;
    HandleMap<ObjectRef, kFirstHandle> byHandle;
    FlatMap<std::uint32_t, std::size_t> diskByDriveNumber;
    VexaHandle highestHandle = 0;

    const ObjectRef* find(VexaHandle h) const { return byHandle.find(h); }
    const Disk* disk(VexaHandle h) const {
        const ObjectRef* r = find(h);
        return r && r->type == Type::Disk ? &disks[r->index] : nullptr;
    }
    const Array* array(VexaHandle h) const {
        const ObjectRef* r = find(h);
        return r && r->type == Type::Array ? &arrays[r->index] : nullptr;
    }
    const Volume* volume(VexaHandle h) const {
        const ObjectRef* r = find(h);
        return r && r->type == Type::Volume ? &volumes[r->index] : nullptr;
    }
    // The next handle for a new object: one above the highest in use, or the lowest free one.
    VexaHandle freshHandle() const;
};

// Where a machine file breaks the rules: `where` is "line L, column C" or a field path such as
// "disks[2].portNumber".
struct MachineError {
    std::string where;
    std::string reason;
};

// Builds the machine from a parsed document; throws MachineError when it breaks a rule.
// The returned machine's `doc` is `doc` with every object's handle written in.
Machine buildMachine(std::shared_ptr<Document> doc);

// What a change edited of a machine's document besides the arrays and the volumes (which are
// always read again): the disks whose fields it changed. A change edits nothing else (not the
// system, the ports or the faults, nor the number or order of the disks).
struct Edited {
    std::vector<std::size_t> disks; // indexes in disks[]
};

// buildMachine for `doc` edited from `base`'s document as `edited` says: the same rules are
// checked, but the ports and the disks the edit did not touch are taken from `base` instead of
// being read and checked again. When the document does not fit (another number of ports or
// disks), the whole document is read.
Machine rebuildMachine(std::shared_ptr<Document> doc, const Machine& base, const Edited& edited);

// The partitions of disk `d` of a machine (whose document must be alive).
std::vector<sim::Partition> partitionsOf(const Disk& d);

// Parses the text of a machine file; throws MachineError with the line and column of a
// syntax error, or with the field of a broken rule. The machine's document keeps the text.
Machine parseMachine(std::shared_ptr<const FileText> text);

// The document as it is written to the file.
FileText renderMachine(const Machine& m);

} // namespace vexa::detail
