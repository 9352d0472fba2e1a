// Reads the machine file's document into typed objects and checks every rule of the file:
// field types and ranges, unique ids and handles, references that exist, masters that belong
// to their volume's array.
#include "simulated/Machine.h"

#include "base/text.h"
#include "shared/ActionTable.h"
#include "simulated/JsonReader.h"
#include "simulated/JsonWriter.h"
#include "vexa/RecordLayout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>

namespace vexa::detail {
namespace {

// Since this never returns, the code after a failed check can use the value without an else
// branch.
[[noreturn]] void fail(std::string where, std::string reason) {
    throw MachineError{std::move(where), std::move(reason)};
}

// A field path such as "disks[2].partitions[0]", written out only when a message names it.
class Path {
public:
    explicit Path(std::string_view top) : key_(top) {}
    // A path holds a pointer to its parent and a view of its key, copying neither. The parent must
    // therefore outlive it, which is why the readers keep each level in a named local. Temporaries
    // in one expression, as in (path / "id").str(), last until that expression ends.
    Path(const Path& parent, std::string_view key) : parent_(&parent), key_(key) {}
    Path(const Path& parent, std::size_t index) : parent_(&parent), index_(index) {}

    // Goes up to the top and adds one step per level on the way back. The top "disks", then index
    // 2, then key "portNumber" gives "disks[2].portNumber". An index of kNone marks a step made
    // from a key.
    std::string str() const {
        if (!parent_)
            return std::string(key_);
        std::string out = parent_->str();
        if (index_ != kNone)
            return out + "[" + std::to_string(index_) + "]";
        return out.empty() ? std::string(key_) : out + "." + std::string(key_);
    }
    Path operator/(std::string_view key) const { return Path(*this, key); }
    Path operator[](std::size_t index) const { return Path(*this, index); }

private:
    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = kNone;
};

const Value* field(const Value& obj, std::string_view key) {
    return obj.find(key);
}

// The members of an object that a reader knows, found in one pass over its members:
// at(k) is the value of keys[k], or null.
template <std::size_t N> class Fields {
public:
    // Members with an unknown name are passed over, and if a name occurs twice the later one wins.
    // The pointers lead into the object's own member array, so they hold only as long as that
    // array does.
    Fields(const Value& obj, const std::array<std::string_view, N>& keys) {
        for (const Member& m : obj.object())
            for (std::size_t k = 0; k < N; ++k)
                if (m.keySize == keys[k].size() &&
                    std::memcmp(m.key, keys[k].data(), m.keySize) == 0) {
                    at_[k] = &m.value;
                    break;
                }
    }
    const Value* at(std::size_t k) const { return at_[k]; }

private:
    std::array<const Value*, N> at_{};
};

// An absent member gives the fallback, but a member that is present with another type is an error
// and never falls back.
bool readBool(const Value* v, std::string_view key, const Path& path, bool fallback) {
    if (!v)
        return fallback;
    if (!v->isBoolean())
        fail((path / key).str(), "must be true or false");
    return v->boolean;
}
bool readBool(const Value& obj, std::string_view key, const Path& path, bool fallback) {
    return readBool(field(obj, key), key, path, fallback);
}

// The type is checked before the number is taken out, then the range, with `max` itself allowed.
// Callers pass the limit of their target type, such as 255 for a byte, so their narrowing casts
// lose nothing.
std::uint64_t readUnsigned(const Value* v, std::string_view key, const Path& path,
                           std::uint64_t fallback, std::uint64_t max) {
    if (!v)
        return fallback;
    if (!v->isUnsigned())
        fail((path / key).str(), "must be a whole number from 0 to " + std::to_string(max));
    const auto n = v->asUnsigned();
    if (n > max)
        fail((path / key).str(), "must be a whole number from 0 to " + std::to_string(max) +
                                     " (is " + std::to_string(n) + ")");
    return n;
}
std::uint64_t readUnsigned(const Value& obj, std::string_view key, const Path& path,
                           std::uint64_t fallback, std::uint64_t max) {
    return readUnsigned(field(obj, key), key, path, fallback, max);
}

template <typename Object>
std::uint32_t readU32(const Object& obj, std::string_view key, const Path& path,
                      std::uint32_t fallback) {
    // `Object` may be an object to search or a pointer to a member already found; the matching
    // readUnsigned() overload is picked by its type. The limit makes the cast exact.
    return static_cast<std::uint32_t>(
        readUnsigned(obj, key, path, fallback, std::numeric_limits<std::uint32_t>::max()));
}

std::string readString(const Value* v, std::string_view key, const Path& path) {
    if (!v)
        return {};
    if (!v->isText())
        fail((path / key).str(), "must be a text");
    return std::string(v->str());
}
std::string readString(const Value& obj, std::string_view key, const Path& path) {
    return readString(field(obj, key), key, path);
}

// An id has no fallback: a missing id and an empty one both fail, so every object read has a name
// that messages and references can use.
std::string readId(const Value* v, const Path& path) {
    if (!v)
        fail((path / "id").str(), "is missing");
    if (!v->isText() || v->size == 0)
        fail((path / "id").str(), "must be a non-empty text");
    return std::string(v->str());
}
std::string readId(const Value& obj, const Path& path) {
    return readId(field(obj, "id"), path);
}

// `room` is the length of the record that the patches apply to. Each patch is checked on its own,
// so patches may overlap, and they keep the order of the file.
std::vector<Patch> readPatches(const Value* v, const Path& path, std::uint32_t room) {
    std::vector<Patch> patches;
    if (!v)
        return patches;
    const Path where = path / "patch";
    if (!v->isList())
        fail(where.str(), "must be a list of {\"offset\": N, \"hex\": \"...\"}");
    for (std::size_t i = 0; i < v->size; ++i) {
        const Value& p = v->items[i];
        const Path at = where[i];
        if (!p.isObject())
            fail(at.str(), "must be an object {\"offset\": N, \"hex\": \"...\"}");
        if (!field(p, "offset"))
            fail((at / "offset").str(), "is missing");
        Patch patch;
        // The offset must lie inside the record, so even a patch without bytes cannot start at its
        // end.
        patch.offset = static_cast<std::uint32_t>(readUnsigned(p, "offset", at, 0, room - 1));
        const Value* hex = field(p, "hex");
        if (!hex || !hex->isText())
            fail((at / "hex").str(), "must be a text of hexadecimal digits");
        const std::string_view text = hex->str();
        // An odd length is refused first, because the loop below reads two digits at a time and
        // would otherwise reach past the text.
        if (text.size() % 2 != 0)
            fail((at / "hex").str(), "must have an even number of hexadecimal digits");
        for (std::size_t k = 0; k < text.size(); k += 2) {
            const int hi = rw::text::hexDigitValue(text[k]);
            const int lo = rw::text::hexDigitValue(text[k + 1]);
            if (hi < 0 || lo < 0)
                fail((at / "hex").str(), "must hold only hexadecimal digits");
            // Two digits make one byte, the high one first: "3f" gives 3 * 16 + 15 = 63.
            patch.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        // The end may touch the end of the record but not pass it. In a record of 16 bytes, offset
        // 14 with two bytes ends at 16 and fits; with three it would end at 17 and fails.
        if (patch.offset + patch.bytes.size() > room)
            fail(at.str(), "runs past the end of the " + std::to_string(room) + "-byte record");
        patches.push_back(std::move(patch));
    }
    return patches;
}
std::vector<Patch> readPatches(const Value& obj, const Path& path, std::uint32_t room) {
    return readPatches(field(obj, "patch"), path, room);
}

// Fetches a top-level list and makes sure that each item is an object, so the readers can look up
// members of the items without checking again. An absent section counts as an empty list, and
// callers need no null test.
const Value& section(const Value& doc, std::string_view key) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Value empty = [] {
        Value v;
        v.kind = Value::Kind::List;
        return v;
    }();
    const Value* v = field(doc, key);
    if (!v)
        return empty;
    const Path where(key);
    if (!v->isList())
        fail(where.str(), "must be a list");
    for (std::size_t i = 0; i < v->size; ++i)
        if (!v->items[i].isObject())
            fail(where[i].str(), "must be an object");
    return *v;
}

// The partitions of a disk: checked, and with `out` also read into it. `v` is the disk's
// "partitions" member, or null.
void readPartitions(const Value* v, const Path& path, std::vector<sim::Partition>* out) {
    if (!v)
        return;
    const Path where = path / "partitions";
    if (!v->isList())
        fail(where.str(), "must be a list of partitions");
    // Both uses run the same checks. A null `out` only skips the storing, so a list accepted when
    // the disk is read is accepted again when it is asked for.
    if (out)
        out->reserve(v->size);
    for (std::size_t i = 0; i < v->size; ++i) {
        const Value& p = v->items[i];
        const Path at = where[i];
        if (!p.isObject())
            fail(at.str(), "must be an object with \"logicalDisks\"");
        // A partition without "logicalDisks" is allowed and still takes its place in the result,
        // with an empty list.
        sim::Partition part;
        if (const Value* lds = field(p, "logicalDisks")) {
            const Path ldWhere = at / "logicalDisks";
            if (!lds->isList())
                fail(ldWhere.str(), "must be a list of logical disks");
            if (out)
                part.logicalDisks.reserve(lds->size);
            for (std::size_t k = 0; k < lds->size; ++k) {
                const Value& ld = lds->items[k];
                const Path ldAt = ldWhere[k];
                if (!ld.isObject())
                    fail(ldAt.str(),
                         "must be an object with \"label\", \"deviceId\", \"fileSystem\"");
                static constexpr std::array<std::string_view, 3> kKeys{"label", "deviceId",
                                                                       "fileSystem"};
                const Fields f(ld, kKeys);
                // This check runs whether or not anything is stored, so the readString() calls
                // below find either a text or an absent member, which becomes an empty text.
                for (std::size_t key = 0; key < kKeys.size(); ++key)
                    if (f.at(key) && !f.at(key)->isText())
                        fail((ldAt / kKeys[key]).str(), "must be a text");
                if (out)
                    part.logicalDisks.push_back({readString(f.at(0), kKeys[0], ldAt),
                                                 readString(f.at(1), kKeys[1], ldAt),
                                                 readString(f.at(2), kKeys[2], ldAt)});
            }
        }
        if (out)
            out->push_back(std::move(part));
    }
}

// Returns 0 for an unknown name, which readFaults() takes as a refusal. The global qualifiers are
// needed because this namespace has its own types named Disk and Volume, which would hide the
// constants.
std::int32_t kindByName(std::string_view name) {
    if (name == "MemberDisk")
        return ::MemberDisk;
    if (name == "Disk")
        return ::Disk;
    if (name == "ArrayMember")
        return ::ArrayMember;
    if (name == "Volume")
        return ::Volume;
    return 0;
}

// These names serve error paths and must match the section keys in the document, or messages would
// point to a field that does not exist. The return after the switch is not reached for any
// enumerator.
const char* sectionName(Type t) {
    switch (t) {
    case Type::Port:
        return "ports";
    case Type::Disk:
        return "disks";
    case Type::Array:
        return "arrays";
    case Type::Volume:
        return "volumes";
    }
    return "";
}

// Handles of every object, in file order, for the checks that span the sections.
struct Entry {
    Type type;
    std::size_t indexInSection;
    // Points into the typed object, so that assignHandles() can store the number there. The object
    // vectors must not grow while entries exist.
    VexaHandle* handle;
    // The item's own "handle" member, or null when the file gives none and one has to be assigned.
    const Value* explicitHandle;
};

class Builder {
public:
    // A builder serves for one machine: build() moves the finished machine out of it.
    explicit Builder(std::shared_ptr<Document> doc) { m_.doc = std::move(doc); }

    // `base` and `edited`: the machine the document was edited from, and what the edit touched;
    // the ports and the disks it did not touch are taken from `base` as they are.
    Machine build(const Machine* base = nullptr, const Edited* edited = nullptr) {
        // Checked before anything else, since every later step looks up members of the root.
        const Value& root = m_.doc->root;
        if (!root.isObject())
            fail("(top level)", "must be a JSON object with \"system\", \"ports\", \"disks\", "
                                "\"arrays\", \"volumes\"");
        readSystem();
        // Sections are read in a fixed order (references point from disks to ports, from
        // arrays to disks, from volumes to arrays), handles are assigned in file order.
        reserve();
        // Both pointers are null for a plain build. If the edited document no longer fits the
        // base, everything is read from the document instead, so the reuse is only a shortcut.
        if (base && edited && reusable(*base, *edited)) {
            reusePorts(*base);
            reuseDisks(*base, *edited);
        } else {
            readPorts();
            readDisks();
        }
        readArrays();
        readVolumes();
        readFaults();
        // The order of these steps matters. Handles must be final before derive() indexes them,
        // and they go into the document last, when every check that can reject the machine has
        // passed. A refused document has thus not been changed by the builder.
        assignHandles();
        derive();
        writeHandlesIntoDocument();
        // The move is explicit because a data member, unlike a local variable, is not moved on
        // return by itself.
        return std::move(m_);
    }

private:
    const Value& root() const { return m_.doc->root; }

    void readSystem() {
        const Value* s = field(root(), "system");
        // Without the section the defaults of SystemInfo stand; they are the same as the fallbacks
        // below, so both must be changed together.
        if (!s)
            return;
        const Path path("system");
        if (!s->isObject())
            fail("system", "must be an object");
        m_.system.maxVolumes = readU32(*s, "maxVolumes", path, 2);
        m_.system.largeVolumeSupport = readBool(*s, "largeVolumeSupport", path, true);
        m_.system.sameEncryptionRequired = readBool(*s, "sameEncryptionRequired", path, false);
        // The system record has a size of its own, so its patches are bounded by that and not by
        // the object record size.
        m_.system.patches = readPatches(*s, path, vexa::layout::kSystemRecordSize);
    }

    // Room for every object at once: ids are viewed in the typed objects, which must not move.
    void reserve() {
        const std::size_t ports = listSize("ports"), disks = listSize("disks"),
                          arrays = listSize("arrays"), volumes = listSize("volumes");
        // A short std::string keeps its characters inside itself, so growing one of these vectors
        // would leave the views in ids_ pointing to old memory. References from emplace_back()
        // also rely on this.
        m_.ports.reserve(ports);
        m_.disks.reserve(disks);
        m_.arrays.reserve(arrays);
        m_.volumes.reserve(volumes);
        ids_.reserve(ports + disks + arrays + volumes);
        m_.diskByDriveNumber.reserve(disks);
    }
    std::size_t listSize(std::string_view key) const {
        const Value* v = field(root(), key);
        // A section of the wrong type counts as 0 here without an error; section() reports it when
        // its reader gets there.
        return v && v->isList() ? v->size : 0;
    }

    // Every id of the machine, to the object that has it.
    void noteId(std::string_view id, Type type, std::size_t index) {
        // Ids share one map across all four kinds, so a disk and an array cannot both be called
        // "A1". On a duplicate the emplace leaves the first owner in place, and the message names
        // both: the later object as the culprit, the earlier one as the owner.
        auto [owner, fresh] = ids_.emplace(id, ObjectRef{type, index});
        if (!fresh)
            fail((Path(sectionName(type))[index] / "id").str(),
                 "\"" + std::string(id) + "\" is already the id of " +
                     Path(sectionName(owner->type))[owner->index].str());
    }
    // The index of the object of `type` whose id is `id`.
    const std::size_t* indexOf(std::string_view id, Type type) const {
        const ObjectRef* r = ids_.find(id);
        // An id that belongs to another kind counts as not found. A disk whose "port" is the id of
        // an array is therefore told that it names no port.
        return r && r->type == type ? &r->index : nullptr;
    }

    // The edit kept the ports and the number of disks, and names only disks that exist.
    bool reusable(const Machine& base, const Edited& edited) const {
        // Going through section() also repeats the check that both are lists of objects, which
        // reuse would otherwise skip.
        const Value& ports = section(root(), "ports");
        const Value& disks = section(root(), "disks");
        if (ports.size != base.ports.size() || disks.size != base.disks.size())
            return false;
        // An empty list of edited disks passes, and then every disk comes from the base. The bound
        // matters because reuseDisks() indexes with these numbers unchecked.
        return std::all_of(edited.disks.begin(), edited.disks.end(),
                           [&](std::size_t i) { return i < base.disks.size(); });
    }

    void reusePorts(const Machine& base) {
        // The copy brings the readFails marks along, and readFaults() only ever sets them. This is
        // right only as long as an edit leaves the faults alone, as Edited demands. Handles are
        // copied too, but assignHandles() writes them all again.
        m_.ports = base.ports;
        for (std::size_t i = 0; i < m_.ports.size(); ++i)
            noteId(m_.ports[i].id, Type::Port, i);
    }

    // The disks of `base`, those the edit touched read again from the document; membership
    // and master marks are derived again from the arrays and volumes.
    void reuseDisks(const Machine& base, const Edited& edited) {
        m_.disks = base.disks;
        const Value& list = section(root(), "disks");
        for (std::size_t i : edited.disks) {
            // The slot is emptied first because readDisk() leaves the port and the partitions as
            // they are when the document lacks them; the values of the base would otherwise
            // survive their removal.
            m_.disks[i] = vexa::detail::Disk{};
            // Without the spanning checks, since the ids and drive numbers of the other disks are
            // not noted yet. The loop below notes all of them in index order.
            readDisk(list.items[i], i, false, m_.disks[i]);
        }
        for (std::size_t i = 0; i < m_.disks.size(); ++i) {
            vexa::detail::Disk& d = m_.disks[i];
            // readArrays() takes an array already set to mean that the disk is in two arrays, so a
            // membership left from the base would be refused. The master mark is only ever set to
            // true later and has to start out false.
            d.array = kNone;
            d.masterDisk = false;
            noteId(d.id, Type::Disk, i);
            noteDriveNumber(d, i);
        }
    }

    void readPorts() {
        const Value& list = section(root(), "ports");
        const Path ports("ports");
        for (std::size_t i = 0; i < list.size; ++i) {
            static constexpr std::array<std::string_view, 6> kKeys{
                "id", "external", "subPort", "recoveryPreferred", "number", "patch"};
            const Fields f(list.items[i], kKeys);
            const Path path = ports[i];
            Port& p = m_.ports.emplace_back();
            p.id = readId(f.at(0), path);
            // Noted only once the id is in its final place, because the map keeps a view of p.id
            // and not a copy.
            noteId(p.id, Type::Port, i);
            p.external = readBool(f.at(1), kKeys[1], path, false);
            p.subPort = readBool(f.at(2), kKeys[2], path, false);
            p.recoveryPreferred = readBool(f.at(3), kKeys[3], path, false);
            // The range of "number" is checked, but the result is dropped: Port has no field for
            // it.
            readUnsigned(f.at(4), kKeys[4], path, 0, 255);
            p.patches = readPatches(f.at(5), path, vexa::layout::kObjectRecordSize);
        }
    }

    // One disk as the document describes it. With `check`, also the checks that span the disks
    // (unique id and drive number) at the points where a reading in file order meets them;
    // without, the caller makes them afterwards. `d` is where the disk stays (its id is viewed).
    void readDisk(const Value& o, std::size_t i, bool check, vexa::detail::Disk& d) {
        // These positions index kKeys, so both must keep the same order. kDriveNumber is 12, and
        // kKeys[12] is "driveNumber"; a name added to one has to be added to the other at the same
        // place.
        enum : std::size_t {
            kId,
            kPort,
            kPortNumber,
            kSubPortNumber,
            kModel,
            kSerial,
            kCapacity,
            kGeneration,
            kSystem,
            kSizeNotReported,
            kEncrypted,
            kState,
            kDriveNumber,
            kPartitions,
            kPatch,
            kCount
        };
        static constexpr std::array<std::string_view, kCount> kKeys{
            "id",        "port",       "portNumber",  "subPortNumber", "model",
            "serial",    "capacityMb", "generation",  "system",        "sizeNotReported",
            "encrypted", "state",      "driveNumber", "partitions",    "patch"};
        const Fields f(o, kKeys);
        const Path disks("disks");
        const Path path = disks[i];
        d.id = readId(f.at(kId), path);
        if (check)
            noteId(d.id, Type::Disk, i);
        if (const Value* port = f.at(kPort)) {
            if (!port->isText())
                fail((path / "port").str(), "must be the id of a port");
            // Works because the ports were noted before any disk is read. A disk without a "port"
            // member keeps kNone.
            const std::size_t* at = indexOf(port->str(), Type::Port);
            if (!at)
                fail((path / "port").str(), "names no port (\"" + std::string(port->str()) + "\")");
            d.port = *at;
        }
        d.portNumber = static_cast<std::uint8_t>(
            readUnsigned(f.at(kPortNumber), kKeys[kPortNumber], path, 0, 255));
        d.subPortNumber = static_cast<std::uint8_t>(
            readUnsigned(f.at(kSubPortNumber), kKeys[kSubPortNumber], path, 0, 255));
        d.model = readString(f.at(kModel), kKeys[kModel], path);
        d.serial = readString(f.at(kSerial), kKeys[kSerial], path);
        d.capacityMb = readU32(f.at(kCapacity), kKeys[kCapacity], path, 0);
        d.generation = readU32(f.at(kGeneration), kKeys[kGeneration], path, 0);
        d.system = readBool(f.at(kSystem), kKeys[kSystem], path, false);
        d.sizeNotReported = readBool(f.at(kSizeNotReported), kKeys[kSizeNotReported], path, false);
        d.encrypted = readBool(f.at(kEncrypted), kKeys[kEncrypted], path, false);
        d.state = readU32(f.at(kState), kKeys[kState], path, vexa::layout::kStateNormal);
        // The default is the disk's place in the list, and it takes part in the uniqueness check
        // like a written number. If disks[0] has drive number 1 and disks[1] has none, both come
        // to 1 and disks[1] is refused.
        d.driveNumber =
            readU32(f.at(kDriveNumber), kKeys[kDriveNumber], path, static_cast<std::uint32_t>(i));
        if (check)
            noteDriveNumber(d, i);
        // Checked now, read when asked for (partitionsOf); the value stays in the document.
        readPartitions(f.at(kPartitions), path, nullptr);
        if (f.at(kPartitions))
            d.partitions = *f.at(kPartitions);
        d.patches = readPatches(f.at(kPatch), path, vexa::layout::kObjectRecordSize);
    }

    void noteDriveNumber(const vexa::detail::Disk& d, std::size_t i) {
        // The map belongs to the machine and stays in use after the build, so this both checks for
        // duplicates and fills the lookup by drive number.
        auto [owner, fresh] = m_.diskByDriveNumber.emplace(d.driveNumber, i);
        if (!fresh)
            fail((Path("disks")[i] / "driveNumber").str(),
                 std::to_string(d.driveNumber) + " is already the drive number of disks[" +
                     std::to_string(*owner) + "]");
    }

    void readDisks() {
        const Value& list = section(root(), "disks");
        // The element is added first and filled in place, so that the id is viewed where it stays.
        for (std::size_t i = 0; i < list.size; ++i)
            readDisk(list.items[i], i, true, m_.disks.emplace_back());
    }

    void readArrays() {
        const Value& list = section(root(), "arrays");
        const Path arrays("arrays");
        for (std::size_t i = 0; i < list.size; ++i) {
            const Value& o = list.items[i];
            const Path path = arrays[i];
            Array& a = m_.arrays.emplace_back();
            a.id = readId(o, path);
            noteId(a.id, Type::Array, i);
            a.name = readString(o, "name", path);
            a.state = readU32(o, "state", path, 1);
            // An array without "members" is allowed and simply has none.
            if (const Value* ms = field(o, "members")) {
                const Path where = path / "members";
                if (!ms->isList())
                    fail(where.str(), "must be a list of disk ids");
                for (std::size_t k = 0; k < ms->size; ++k) {
                    const Value& id = ms->items[k];
                    if (!id.isText())
                        fail(where[k].str(), "must be the id of a disk");
                    const std::size_t* disk = indexOf(id.str(), Type::Disk);
                    if (!disk)
                        fail(where[k].str(), "names no disk (\"" + std::string(id.str()) + "\")");
                    // A reference, so that the test and the later assignment use the same field of
                    // the disk. It also catches a disk listed twice in one array, and the message
                    // then names that array itself.
                    auto& owner = m_.disks[*disk].array;
                    if (owner != kNone)
                        fail(where[k].str(), "disk \"" + std::string(id.str()) +
                                                 "\" already belongs to array \"" +
                                                 m_.arrays[owner].id + "\"");
                    owner = i;
                    // Members are kept as indexes into the disks, in the order of the file.
                    a.members.push_back(*disk);
                }
            }
            a.patches = readPatches(o, path, vexa::layout::kObjectRecordSize);
        }
    }

    void readVolumes() {
        const Value& list = section(root(), "volumes");
        const Path volumes("volumes");
        for (std::size_t i = 0; i < list.size; ++i) {
            const Value& o = list.items[i];
            const Path path = volumes[i];
            vexa::detail::Volume& v = m_.volumes.emplace_back();
            v.id = readId(o, path);
            noteId(v.id, Type::Volume, i);
            v.name = readString(o, "name", path);
            const Value* arr = field(o, "array");
            if (!arr)
                fail((path / "array").str(), "is missing");
            if (!arr->isText())
                fail((path / "array").str(), "must be the id of an array");
            // Unlike a disk's port, a volume's array is required, so v.array is a valid index in
            // every volume that has been read; derive() uses it without a test.
            const std::size_t* array = indexOf(arr->str(), Type::Array);
            if (!array)
                fail((path / "array").str(),
                     "names no array (\"" + std::string(arr->str()) + "\")");
            v.array = *array;
            v.raidLevel = readU32(o, "raidLevel", path, 1);
            v.state = readU32(o, "state", path, 1);
            v.sizeMb = readU32(o, "sizeMb", path, 0);
            v.updatePolicy = readU32(o, "updatePolicy", path, 0);
            if (const Value* master = field(o, "master")) {
                if (!master->isText())
                    fail((path / "master").str(), "must be the id of a disk");
                const std::size_t* d = indexOf(master->str(), Type::Disk);
                if (!d)
                    fail((path / "master").str(),
                         "names no disk (\"" + std::string(master->str()) + "\")");
                // Relies on readArrays() having set the membership of every disk. A disk in no
                // array has kNone, which never equals v.array, so it is refused as well.
                if (m_.disks[*d].array != v.array)
                    fail((path / "master").str(), "disk \"" + std::string(master->str()) +
                                                      "\" is not a member of array \"" +
                                                      m_.arrays[v.array].id + "\"");
                v.master = *d;
            }
            v.patches = readPatches(o, path, vexa::layout::kObjectRecordSize);
        }
    }

    // Looks in all four kinds, since ids are unique across them, and returns a pointer to the flag
    // itself for the caller to set. Null means that no object has this id.
    bool* readFailsFlag(std::string_view id) {
        const ObjectRef* r = ids_.find(id);
        if (!r)
            return nullptr;
        switch (r->type) {
        case Type::Port:
            return &m_.ports[r->index].readFails;
        case Type::Disk:
            return &m_.disks[r->index].readFails;
        case Type::Array:
            return &m_.arrays[r->index].readFails;
        case Type::Volume:
            return &m_.volumes[r->index].readFails;
        }
        return nullptr;
    }

    void readFaults() {
        const Value* f = field(root(), "faults");
        if (!f)
            return;
        const Path faults("faults");
        if (!f->isObject())
            fail("faults", "must be an object");
        if (const Value* rf = field(*f, "readFails")) {
            const Path where("faults.readFails");
            if (!rf->isList())
                fail(where.str(), "must be a list of object ids");
            for (std::size_t k = 0; k < rf->size; ++k) {
                const Value& id = rf->items[k];
                // An item that is not a text and an unknown id end in the same message.
                bool* flag = id.isText() ? readFailsFlag(id.str()) : nullptr;
                if (!flag)
                    fail(where[k].str(), "names no object of the machine");
                *flag = true;
            }
        }
        m_.faults.systemReadFails = readBool(*f, "systemReadFails", faults, false);
        if (const Value* lf = field(*f, "listFails")) {
            const Path where("faults.listFails");
            if (!lf->isList())
                fail(where.str(), "must be a list of kinds");
            for (std::size_t k = 0; k < lf->size; ++k) {
                const Value& name = lf->items[k];
                // An item that is not a text becomes 0, the same as an unknown name, so one check
                // handles both.
                const std::int32_t kind = name.isText() ? kindByName(name.str()) : 0;
                if (kind == 0)
                    fail(where[k].str(),
                         "must be \"Disk\", \"MemberDisk\", \"ArrayMember\" or \"Volume\"");
                // The kinds are kept in a set, so naming one twice changes nothing.
                m_.faults.listFails.insert(kind);
            }
        }
        m_.faults.getHandleFails = readBool(*f, "getHandleFails", faults, false);
        if (const Value* af = field(*f, "actionFails")) {
            if (!af->isObject())
                fail("faults.actionFails", "must be an object of action names and codes");
            for (const Member& entry : af->object()) {
                const std::string name(entry.name());
                const Value& code = entry.value;
                const std::string at = "faults.actionFails." + name;
                if (!actionNamed(name))
                    fail(at, "is not an action (" + actionNameList() + ")");
                // The range is tested before the cast narrows the number: 2147483648 is refused,
                // while -2147483648 is accepted. Zero is refused too.
                if (!code.isInteger() || code.asSigned() == 0 ||
                    code.asSigned() < std::numeric_limits<std::int32_t>::min() ||
                    code.asSigned() > std::numeric_limits<std::int32_t>::max())
                    fail(at, "must be a non-zero 32-bit error code");
                m_.faults.actionFails[name] = static_cast<_Error>(code.asSigned());
            }
        }
        m_.faults.partitionServiceDown = readBool(*f, "partitionServiceDown", faults, false);
    }

    // Explicit handles first; the others get the lowest free numbers from kFirstHandle on, in
    // the order the objects stand in the file.
    void assignHandles() {
        // Filled by going through the root's own members, so the order is that of the sections in
        // the file and not the fixed order in which they were read. If "disks" stands before
        // "ports", the disks get the lower automatic handles.
        std::vector<Entry> entries;
        entries.reserve(m_.ports.size() + m_.disks.size() + m_.arrays.size() + m_.volumes.size());
        for (const Member& section : root().object()) {
            const Value& list = section.value;
            if (!list.isList())
                continue;
            // The section's objects were read from this list, one for each item.
            auto add = [&](Type type, auto& objects) {
                for (std::size_t i = 0; i < list.size; ++i)
                    entries.push_back(
                        {type, i, &objects[i].handle, field(list.items[i], "handle")});
            };
            const std::string_view key = section.name();
            if (key == "ports")
                add(Type::Port, m_.ports);
            else if (key == "disks")
                add(Type::Disk, m_.disks);
            else if (key == "arrays")
                add(Type::Array, m_.arrays);
            else if (key == "volumes")
                add(Type::Volume, m_.volumes);
        }
        // The handle's owner, by its entry; its field path is written out only for a message.
        auto pathOf = [](const Entry& e) {
            return (Path(sectionName(e.type))[e.indexInSection] / "handle").str();
        };
        // Keeps pointers to entries, which is possible because `entries` is complete by now and
        // does not grow again.
        HandleMap<const Entry*, kFirstHandle> used;
        used.reserve(entries.size());
        // Needs a pass of its own: otherwise an automatic number could take one that a later
        // object claims explicitly. With 1002 written on the last of four objects, the others get
        // 1001, 1003 and 1004.
        for (const Entry& e : entries) {
            if (!e.explicitHandle)
                continue;
            const Value& h = *e.explicitHandle;
            if (!h.isUnsigned() || h.asUnsigned() == 0 || h.asUnsigned() > 0xFFFFFFFFu)
                fail(pathOf(e), "must be a whole number from 1 to 4294967295");
            const auto value = static_cast<VexaHandle>(h.asUnsigned());
            // In this pass each stored owner is a real entry, so the message can follow the
            // pointer. Null owners are added only by the pass below.
            auto [owner, fresh] = used.emplace(value, &e);
            if (!fresh)
                fail(pathOf(e),
                     std::to_string(value) + " is already the handle of " + pathOf(**owner));
            *e.handle = value;
        }
        VexaHandle next = kFirstHandle;
        for (const Entry& e : entries) {
            if (e.explicitHandle)
                continue;
            // `next` only moves up, so numbers already passed are not looked at again, and
            // explicit handles are stepped over wherever they lie.
            while (used.contains(next))
                ++next;
            *e.handle = next;
            used.emplace(next, nullptr);
            ++next;
        }
    }

    void derive() {
        m_.byHandle.reserve(m_.ports.size() + m_.disks.size() + m_.arrays.size() +
                            m_.volumes.size());
        // Handles are unique after assignHandles(), so no object displaces another here. The
        // highest one is kept for freshHandle(), which would otherwise have to search.
        auto add = [this](VexaHandle h, Type t, std::size_t i) {
            m_.byHandle.emplace(h, ObjectRef{t, i});
            m_.highestHandle = std::max(m_.highestHandle, h);
        };
        for (std::size_t i = 0; i < m_.ports.size(); ++i)
            add(m_.ports[i].handle, Type::Port, i);
        for (std::size_t i = 0; i < m_.disks.size(); ++i)
            add(m_.disks[i].handle, Type::Disk, i);
        for (std::size_t i = 0; i < m_.arrays.size(); ++i)
            add(m_.arrays[i].handle, Type::Array, i);
        for (std::size_t i = 0; i < m_.volumes.size(); ++i) {
            const auto& v = m_.volumes[i];
            add(v.handle, Type::Volume, i);
            // Arrays are read anew in each build, after a partial edit too, so the count starts
            // from 0.
            ++m_.arrays[v.array].volumeCount;
            // Only a volume of level 5 marks its master disk. A master named by a volume of
            // another level is checked and kept, but leaves the mark false.
            if (v.raidLevel == 5 && v.master != kNone)
                m_.disks[v.master].masterDisk = true;
        }
    }

    // Every object gets its handle in the document, right after its id, so that a later edit
    // of the file (a disk added in front) does not move the handles of the others.
    void writeHandlesIntoDocument() {
        Document& doc = *m_.doc;
        auto put = [&doc](std::string_view key, auto& objects) {
            // Items and typed objects share the same index, since the objects were read from, or
            // matched in number against, this list.
            Value* list = doc.root.find(key);
            if (!list)
                return;
            bool changed = false;
            for (std::size_t i = 0; i < objects.size(); ++i) {
                Value& o = list->items[i];
                const Value handle = Document::number(objects[i].handle);
                // An explicit handle was taken from this member, so it normally matches and
                // nothing is edited. A section whose objects all have their handles stays
                // unchanged, and the writer can still copy it from the text.
                if (Value* h = o.find("handle")) {
                    if (h->kind == Value::Kind::Unsigned &&
                        h->unsignedNumber == handle.unsignedNumber)
                        continue;
                    *doc.edit(o, "handle") = handle;
                    changed = true;
                    continue;
                }
                // The members up to the id, the handle, the rest (every object has an id).
                std::uint32_t id = 0;
                // Finds the place of the id, which need not be the first member.
                while (id < o.size && o.members[id].name() != "id")
                    ++id;
                if (id == o.size)
                    continue;
                // A new array with one more place is made, as the old one has no gap. For the
                // members id, port, state the id is at 0: one member is copied, the handle goes to
                // 1, and the remaining two go to 2 and 3.
                Member* out = doc.newMembers(o.size + 1);
                std::memcpy(static_cast<void*>(out), o.members, (id + 1) * sizeof(Member));
                out[id + 1] = handleMember(handle);
                std::memcpy(static_cast<void*>(out + id + 2), o.members + id + 1,
                            (o.size - id - 1) * sizeof(Member));
                // Switched over only after both copies, which still read from the old array. The
                // copied members keep their flags and text positions, so the writer can go on
                // taking them from the source.
                o.members = out;
                ++o.size;
                changed = true;
            }
            // The writer copies a verbatim section whole, without looking at its items, and would
            // leave the new handles out. A section changed inside is therefore passed to edit() as
            // well.
            if (changed)
                doc.edit(doc.root, key);
        };
        put("ports", m_.ports);
        put("disks", m_.disks);
        put("arrays", m_.arrays);
        put("volumes", m_.volumes);
    }

    static Member handleMember(const Value& handle) {
        // Static, because the member keeps only a pointer to the key and outlives this call.
        static constexpr std::string_view kKey = "handle";
        Member m;
        m.key = kKey.data();
        m.keySize = static_cast<std::uint32_t>(kKey.size());
        m.plainKey = true;
        m.value = handle;
        return m;
    }

    Machine m_;
    // The keys are views of the id texts inside m_, so the map is of use only while those objects
    // stay where they are.
    FlatMap<std::string_view, ObjectRef> ids_;
};

} // namespace

VexaHandle Machine::freshHandle() const {
    VexaHandle highest = highestHandle;
    // Raises the start to 1000 when all handles are lower, so a machine whose highest handle is 7,
    // or one without objects, gets 1001. With 1010 as the highest the result is 1011.
    if (highest < kFirstHandle - 1)
        highest = kFirstHandle - 1;
    if (highest < 0xFFFFFFFFu)
        return highest + 1;
    // One more than the largest 32-bit number would wrap to 0, which is not a valid handle, so the
    // search starts again from the bottom.
    VexaHandle h = kFirstHandle;
    while (byHandle.contains(h))
        ++h;
    return h;
}

std::vector<sim::Partition> partitionsOf(const Disk& d) {
    std::vector<sim::Partition> parts;
    // A disk without the member gives an empty list. The value passed these same checks when the
    // disk was read, so the path is there only to satisfy the reader and does not name the disk.
    if (d.partitions.isList())
        readPartitions(&d.partitions, Path("disks"), &parts);
    return parts;
}

Machine buildMachine(std::shared_ptr<Document> doc) {
    // The builder is a temporary: its id map goes away with it, and only the machine remains.
    return Builder(std::move(doc)).build();
}

Machine rebuildMachine(std::shared_ptr<Document> doc, const Machine& base, const Edited& edited) {
    return Builder(std::move(doc)).build(&base, &edited);
}

namespace {

// "line L, column C" of the byte at `at` of `text`.
std::string lineAndColumn(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's message without its "[json.exception...] parse error at ...: " prefix.
std::string parserReason(std::string reason) {
    // Cuts after the first ": ", but only in messages that speak of a parse error, since other
    // messages may hold a colon that belongs to the reason.
    if (auto p = reason.find(": ");
        p != std::string::npos && reason.find("parse error") != std::string::npos)
        reason = reason.substr(p + 2);
    // Removes the bracketed name for messages that the first step left alone, such as a number
    // overflow. After a cut above, the text no longer starts with that bracket.
    if (auto q = reason.find("] "); q != std::string::npos && reason.starts_with("["))
        reason = reason.substr(q + 2);
    return reason;
}

} // namespace

Machine parseMachine(std::shared_ptr<const FileText> source) {
    // The usual file in one pass; the general parser for the rest and for every error.
    if (std::unique_ptr<Document> plain = readPlainJson(source))
        return buildMachine(std::move(plain));
    const std::string_view text = source->view();
    Json doc;
    try {
        // On a syntax error the parser reports a byte counted from 1, or 0 for no position; the
        // handler takes one off to get an index for lineAndColumn().
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // Line and column of the byte where parsing stopped.
        throw MachineError{lineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1),
                           "not valid JSON: " + parserReason(e.what())};
    } catch (const Json::out_of_range& e) {
        // A number too large for a double ("number overflow parsing '1e999'"): the message
        // names the number, not where it stands, so it is looked up in the text.
        const std::string reason = parserReason(e.what());
        std::size_t at = 0;
        const std::size_t open = reason.find('\'');
        const std::size_t close = reason.rfind('\'');
        if (open != std::string::npos && close > open)
            at = text.find(reason.substr(open + 1, close - open - 1));
        throw MachineError{lineAndColumn(text, at == std::string::npos ? 0 : at),
                           "not valid JSON: " + reason};
    }
    auto general = std::make_unique<Document>();
    // This document is built from parsed values and is not given the source text, unlike the one
    // from readPlainJson().
    general->root = general->fromJson(doc);
    return buildMachine(std::move(general));
}

FileText renderMachine(const Machine& m) {
    const auto& source = m.doc->sourceText();
    // About the size of the text read, with room for what a change adds.
    FileText text =
        FileText::withRoom(source ? source->size() + source->size() / 8 + 4096 : 64 * 1024);
    writeJson(*m.doc, text);
    // The writer does not end the text with a line break, so one is added here. Room comes first,
    // then the byte just past the end, then the size that takes it in.
    text.grow(text.size() + 1);
    text.data()[text.size()] = '\n';
    text.setSize(text.size() + 1);
    return text;
}

} // namespace vexa::detail
