// Reads the machine file's document into typed objects and checks every rule of the file:
// field types and ranges, unique ids and handles, references that exist, masters that belong
// to their volume's array.
#include "Machine.h"

#include "JsonReader.h"
#include "JsonWriter.h"
#include "base/text.h"
#include "vexa/RecordLayout.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace vexa::detail {
namespace {

// Ends the whole reading at the first broken rule by throwing a MachineError made of the field
// path and the reason. Because it never returns, callers dereference a pointer or use a value
// right after the check without an else branch.
[[noreturn]] void fail(std::string where, std::string reason) {
    throw MachineError{std::move(where), std::move(reason)};
}

std::string member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string element(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// A whole number of at least 0, whether the document was parsed or built in code.
bool isUnsigned(const Json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}

const Json* field(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

bool readBool(const Json& obj, std::string_view key, const std::string& path, bool fallback) {
    const Json* v = field(obj, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        fail(member(path, key), "must be true or false");
    return v->get<bool>();
}

std::uint64_t readUnsigned(const Json& obj, std::string_view key, const std::string& path,
                           std::uint64_t fallback, std::uint64_t max) {
    const Json* v = field(obj, key);
    if (!v)
        return fallback;
    if (!isUnsigned(*v))
        fail(member(path, key), "must be a whole number from 0 to " + std::to_string(max));
    const auto n = v->get<std::uint64_t>();
    if (n > max)
        fail(member(path, key), "must be a whole number from 0 to " + std::to_string(max) +
                                    " (is " + std::to_string(n) + ")");
    return n;
}

std::uint32_t readU32(const Json& obj, std::string_view key, const std::string& path,
                      std::uint32_t fallback) {
    return static_cast<std::uint32_t>(
        readUnsigned(obj, key, path, fallback, std::numeric_limits<std::uint32_t>::max()));
}

std::string readString(const Json& obj, std::string_view key, const std::string& path,
                       const std::string& fallback) {
    const Json* v = field(obj, key);
    if (!v)
        return fallback;
    if (!v->is_string())
        fail(member(path, key), "must be a text");
    return v->get<std::string>();
}

std::string readId(const Json& obj, const std::string& path) {
    const Json* v = field(obj, "id");
    if (!v)
        fail(member(path, "id"), "is missing");
    if (!v->is_string() || v->get_ref<const std::string&>().empty())
        fail(member(path, "id"), "must be a non-empty text");
    return v->get<std::string>();
}

std::vector<Patch> readPatches(const Json& obj, const std::string& path, std::uint32_t room) {
    std::vector<Patch> patches;
    const Json* v = field(obj, "patch");
    if (!v)
        return patches;
    const std::string where = member(path, "patch");
    if (!v->is_array())
        fail(where, "must be a list of {\"offset\": N, \"hex\": \"...\"}");
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& p = (*v)[i];
        const std::string at = element(where, i);
        if (!p.is_object())
            fail(at, "must be an object {\"offset\": N, \"hex\": \"...\"}");
        if (!field(p, "offset"))
            fail(member(at, "offset"), "is missing");
        Patch patch;
        patch.offset = static_cast<std::uint32_t>(readUnsigned(p, "offset", at, 0, room - 1));
        const Json* hex = field(p, "hex");
        if (!hex || !hex->is_string())
            fail(member(at, "hex"), "must be a text of hexadecimal digits");
        const auto& text = hex->get_ref<const std::string&>();
        if (text.size() % 2 != 0)
            fail(member(at, "hex"), "must have an even number of hexadecimal digits");
        for (std::size_t k = 0; k < text.size(); k += 2) {
            const int hi = rw::text::hexDigitValue(text[k]);
            const int lo = rw::text::hexDigitValue(text[k + 1]);
            if (hi < 0 || lo < 0)
                fail(member(at, "hex"), "must hold only hexadecimal digits");
            patch.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        if (patch.offset + patch.bytes.size() > room)
            fail(at, "runs past the end of the " + std::to_string(room) + "-byte record");
        patches.push_back(std::move(patch));
    }
    return patches;
}

const Json& section(const Json& doc, std::string_view key) {
    static const Json empty = Json::array();
    const Json* v = field(doc, key);
    if (!v)
        return empty;
    if (!v->is_array())
        fail(std::string(key), "must be a list");
    for (std::size_t i = 0; i < v->size(); ++i)
        if (!(*v)[i].is_object())
            fail(element(std::string(key), i), "must be an object");
    return *v;
}

std::vector<sim::Partition> readPartitions(const Json& obj, const std::string& path) {
    std::vector<sim::Partition> parts;
    const Json* v = field(obj, "partitions");
    if (!v)
        return parts;
    const std::string where = member(path, "partitions");
    if (!v->is_array())
        fail(where, "must be a list of partitions");
    for (std::size_t i = 0; i < v->size(); ++i) {
        const Json& p = (*v)[i];
        const std::string at = element(where, i);
        if (!p.is_object())
            fail(at, "must be an object with \"logicalDisks\"");
        sim::Partition part;
        if (const Json* lds = field(p, "logicalDisks")) {
            const std::string ldWhere = member(at, "logicalDisks");
            if (!lds->is_array())
                fail(ldWhere, "must be a list of logical disks");
            for (std::size_t k = 0; k < lds->size(); ++k) {
                const Json& ld = (*lds)[k];
                const std::string ldAt = element(ldWhere, k);
                if (!ld.is_object())
                    fail(ldAt, "must be an object with \"label\", \"deviceId\", \"fileSystem\"");
                part.logicalDisks.push_back({readString(ld, "label", ldAt, ""),
                                             readString(ld, "deviceId", ldAt, ""),
                                             readString(ld, "fileSystem", ldAt, "")});
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

std::int32_t kindByName(std::string_view name) {
    if (name == "MemberDisk")
        return ::MemberDisk;
    if (name == "Disk")
        return ::Disk;
    if (name == "ArrayMember")
        return ::ArrayMember;
    if (name == "Volume")
        return ::Volume;
    // Zero means that the name is unknown. readFaults tests for it and reports the error with the
    // path of the list item.
    return 0;
}

// The names that "faults.actionFails" may use. The error message in readFaults spells out the same
// names by hand, so a change here has to be made there too.
const std::set<std::string, std::less<>>& actionNames() {
    static const std::set<std::string, std::less<>> names{
        "CreateVolume",       "CheckName",        "QuerySize",
        "ModifyVolume",       "Rename",           "SwapMasterAndRecovery",
        "SwitchUpdatePolicy", "QueryDriveNumber", "UpdateRecoveryDrive"};
    return names;
}

// Handles and ids of every object, in file order, for the checks that span the sections.
struct Entry {
    const char* sectionName;
    std::size_t indexInSection;
    VexaHandle* handle;
    const Json* explicitHandle;
};

class Builder {
public:
    explicit Builder(Json doc) { m_.doc = std::move(doc); }

    // `base` and `edited`: the machine the document was edited from, and what the edit touched;
    // the ports and the disks it did not touch are taken from `base` as they are.
    Machine build(const Machine* base = nullptr, const Edited* edited = nullptr) {
        if (!m_.doc.is_object())
            fail("(top level)", "must be a JSON object with \"system\", \"ports\", \"disks\", "
                                "\"arrays\", \"volumes\"");
        readSystem();
        // Sections are read in a fixed order (references point from disks to ports, from
        // arrays to disks, from volumes to arrays), handles are assigned in file order.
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
        assignHandles();
        derive();
        writeHandlesIntoDocument();
        return std::move(m_);
    }

private:
    void readSystem() {
        const Json* s = field(m_.doc, "system");
        if (!s)
            return;
        if (!s->is_object())
            fail("system", "must be an object");
        m_.system.maxVolumes = readU32(*s, "maxVolumes", "system", 2);
        m_.system.largeVolumeSupport = readBool(*s, "largeVolumeSupport", "system", true);
        m_.system.sameEncryptionRequired = readBool(*s, "sameEncryptionRequired", "system", false);
        m_.system.patches = readPatches(*s, "system", vexa::layout::kSystemRecordSize);
    }

    void noteId(const std::string& id, const std::string& path) {
        auto [it, fresh] = ids_.emplace(id, path);
        if (!fresh)
            fail(member(path, "id"), "\"" + id + "\" is already the id of " + it->second);
    }

    // The edit kept the ports and the number of disks, and names only disks that exist.
    bool reusable(const Machine& base, const Edited& edited) const {
        const Json& ports = section(m_.doc, "ports");
        const Json& disks = section(m_.doc, "disks");
        if (ports.size() != base.ports.size() || disks.size() != base.disks.size())
            return false;
        return std::all_of(edited.disks.begin(), edited.disks.end(),
                           [&](std::size_t i) { return i < base.disks.size(); });
    }

    void reusePorts(const Machine& base) {
        m_.ports = base.ports;
        for (std::size_t i = 0; i < m_.ports.size(); ++i) {
            noteId(m_.ports[i].id, element("ports", i));
            portIndex_[m_.ports[i].id] = i;
        }
    }

    // The disks of `base`, those the edit touched read again from the document; membership
    // and master marks are derived again from the arrays and volumes.
    void reuseDisks(const Machine& base, const Edited& edited) {
        m_.disks = base.disks;
        const Json& list = section(m_.doc, "disks");
        for (std::size_t i : edited.disks)
            m_.disks[i] = readDisk(list[i], i, nullptr);
        DriveNumbers driveNumbers;
        for (std::size_t i = 0; i < m_.disks.size(); ++i) {
            vexa::detail::Disk& d = m_.disks[i];
            d.array = kNone;
            d.masterDisk = false;
            indexDisk(d, i, driveNumbers);
        }
    }

    void readPorts() {
        const Json& list = section(m_.doc, "ports");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& o = list[i];
            const std::string path = element("ports", i);
            Port p;
            p.id = readId(o, path);
            noteId(p.id, path);
            p.external = readBool(o, "external", path, false);
            p.subPort = readBool(o, "subPort", path, false);
            p.recoveryPreferred = readBool(o, "recoveryPreferred", path, false);
            readUnsigned(o, "number", path, 0, 255);
            p.patches = readPatches(o, path, vexa::layout::kObjectRecordSize);
            portIndex_[p.id] = m_.ports.size();
            m_.ports.push_back(std::move(p));
        }
    }

    // One disk as the document describes it. With `driveNumbers`, also the checks that span
    // the disks (unique id and drive number) at the points where a reading in file order meets
    // them; without, the caller makes them afterwards (indexDisk).
    using DriveNumbers = std::unordered_map<std::uint32_t, std::size_t>;
    vexa::detail::Disk readDisk(const Json& o, std::size_t i, DriveNumbers* driveNumbers) {
        const std::string path = element("disks", i);
        vexa::detail::Disk d;
        d.id = readId(o, path);
        if (driveNumbers)
            noteId(d.id, path);
        if (const Json* port = field(o, "port")) {
            if (!port->is_string())
                fail(member(path, "port"), "must be the id of a port");
            auto it = portIndex_.find(port->get<std::string>());
            if (it == portIndex_.end())
                fail(member(path, "port"), "names no port (\"" + port->get<std::string>() + "\")");
            d.port = it->second;
        }
        d.portNumber = static_cast<std::uint8_t>(readUnsigned(o, "portNumber", path, 0, 255));
        d.subPortNumber = static_cast<std::uint8_t>(readUnsigned(o, "subPortNumber", path, 0, 255));
        d.model = readString(o, "model", path, "");
        d.serial = readString(o, "serial", path, "");
        d.capacityMb = readU32(o, "capacityMb", path, 0);
        d.generation = readU32(o, "generation", path, 0);
        d.system = readBool(o, "system", path, false);
        d.sizeNotReported = readBool(o, "sizeNotReported", path, false);
        d.encrypted = readBool(o, "encrypted", path, false);
        d.state = readU32(o, "state", path, vexa::layout::kStateNormal);
        d.driveNumber = readU32(o, "driveNumber", path, static_cast<std::uint32_t>(i));
        if (driveNumbers)
            noteDriveNumber(d, i, path, *driveNumbers);
        d.partitions = readPartitions(o, path);
        d.patches = readPatches(o, path, vexa::layout::kObjectRecordSize);
        return d;
    }

    void noteDriveNumber(const vexa::detail::Disk& d, std::size_t i, const std::string& path,
                         DriveNumbers& driveNumbers) {
        auto [it, fresh] = driveNumbers.emplace(d.driveNumber, i);
        if (!fresh)
            fail(member(path, "driveNumber"), std::to_string(d.driveNumber) +
                                                  " is already the drive number of disks[" +
                                                  std::to_string(it->second) + "]");
        m_.diskByDriveNumber[d.driveNumber] = i;
    }

    // The checks and indexes that span the disks, for a disk not read by readDisk with them.
    void indexDisk(const vexa::detail::Disk& d, std::size_t i, DriveNumbers& driveNumbers) {
        const std::string path = element("disks", i);
        noteId(d.id, path);
        noteDriveNumber(d, i, path, driveNumbers);
        diskIndex_[d.id] = i;
    }

    void readDisks() {
        const Json& list = section(m_.doc, "disks");
        DriveNumbers driveNumbers;
        m_.disks.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            m_.disks.push_back(readDisk(list[i], i, &driveNumbers));
            diskIndex_[m_.disks.back().id] = i;
        }
    }

    void readArrays() {
        const Json& list = section(m_.doc, "arrays");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& o = list[i];
            const std::string path = element("arrays", i);
            Array a;
            a.id = readId(o, path);
            noteId(a.id, path);
            a.name = readString(o, "name", path, "");
            a.state = readU32(o, "state", path, 1);
            if (const Json* ms = field(o, "members")) {
                const std::string where = member(path, "members");
                if (!ms->is_array())
                    fail(where, "must be a list of disk ids");
                for (std::size_t k = 0; k < ms->size(); ++k) {
                    const Json& id = (*ms)[k];
                    if (!id.is_string())
                        fail(element(where, k), "must be the id of a disk");
                    auto it = diskIndex_.find(id.get<std::string>());
                    if (it == diskIndex_.end())
                        fail(element(where, k),
                             "names no disk (\"" + id.get<std::string>() + "\")");
                    auto& owner = m_.disks[it->second].array;
                    if (owner != kNone)
                        fail(element(where, k),
                             "disk \"" + id.get<std::string>() + "\" already belongs to array \"" +
                                 (owner == m_.arrays.size() ? a.id : m_.arrays[owner].id) + "\"");
                    owner = m_.arrays.size();
                    a.members.push_back(it->second);
                }
            }
            a.patches = readPatches(o, path, vexa::layout::kObjectRecordSize);
            arrayIndex_[a.id] = m_.arrays.size();
            m_.arrays.push_back(std::move(a));
        }
    }

    void readVolumes() {
        const Json& list = section(m_.doc, "volumes");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& o = list[i];
            const std::string path = element("volumes", i);
            vexa::detail::Volume v;
            v.id = readId(o, path);
            noteId(v.id, path);
            v.name = readString(o, "name", path, "");
            const Json* arr = field(o, "array");
            if (!arr)
                fail(member(path, "array"), "is missing");
            if (!arr->is_string())
                fail(member(path, "array"), "must be the id of an array");
            auto it = arrayIndex_.find(arr->get<std::string>());
            if (it == arrayIndex_.end())
                fail(member(path, "array"), "names no array (\"" + arr->get<std::string>() + "\")");
            v.array = it->second;
            v.raidLevel = readU32(o, "raidLevel", path, 1);
            v.state = readU32(o, "state", path, 1);
            v.sizeMb = readU32(o, "sizeMb", path, 0);
            v.updatePolicy = readU32(o, "updatePolicy", path, 0);
            if (const Json* master = field(o, "master")) {
                if (!master->is_string())
                    fail(member(path, "master"), "must be the id of a disk");
                auto d = diskIndex_.find(master->get<std::string>());
                if (d == diskIndex_.end())
                    fail(member(path, "master"),
                         "names no disk (\"" + master->get<std::string>() + "\")");
                if (m_.disks[d->second].array != v.array)
                    fail(member(path, "master"), "disk \"" + master->get<std::string>() +
                                                     "\" is not a member of array \"" +
                                                     m_.arrays[v.array].id + "\"");
                v.master = d->second;
            }
            v.patches = readPatches(o, path, vexa::layout::kObjectRecordSize);
            volumeIndex_[v.id] = m_.volumes.size();
            m_.volumes.push_back(std::move(v));
        }
    }

    bool* readFailsFlag(const std::string& id) {
        if (auto it = portIndex_.find(id); it != portIndex_.end())
            return &m_.ports[it->second].readFails;
        if (auto it = diskIndex_.find(id); it != diskIndex_.end())
            return &m_.disks[it->second].readFails;
        if (auto it = arrayIndex_.find(id); it != arrayIndex_.end())
            return &m_.arrays[it->second].readFails;
        if (auto it = volumeIndex_.find(id); it != volumeIndex_.end())
            return &m_.volumes[it->second].readFails;
        return nullptr;
    }

    void readFaults() {
        const Json* f = field(m_.doc, "faults");
        if (!f)
            return;
        if (!f->is_object())
            fail("faults", "must be an object");
        if (const Json* rf = field(*f, "readFails")) {
            if (!rf->is_array())
                fail("faults.readFails", "must be a list of object ids");
            for (std::size_t k = 0; k < rf->size(); ++k) {
                const Json& id = (*rf)[k];
                bool* flag = id.is_string() ? readFailsFlag(id.get<std::string>()) : nullptr;
                if (!flag)
                    fail(element("faults.readFails", k), "names no object of the machine");
                *flag = true;
            }
        }
        m_.faults.systemReadFails = readBool(*f, "systemReadFails", "faults", false);
        if (const Json* lf = field(*f, "listFails")) {
            if (!lf->is_array())
                fail("faults.listFails", "must be a list of kinds");
            for (std::size_t k = 0; k < lf->size(); ++k) {
                const Json& name = (*lf)[k];
                const std::int32_t kind =
                    name.is_string() ? kindByName(name.get<std::string>()) : 0;
                if (kind == 0)
                    fail(element("faults.listFails", k),
                         "must be \"Disk\", \"MemberDisk\", \"ArrayMember\" or \"Volume\"");
                m_.faults.listFails.insert(kind);
            }
        }
        m_.faults.getHandleFails = readBool(*f, "getHandleFails", "faults", false);
        if (const Json* af = field(*f, "actionFails")) {
            if (!af->is_object())
                fail("faults.actionFails", "must be an object of action names and codes");
            for (const auto& [name, code] : af->items()) {
                const std::string at = "faults.actionFails." + name;
                if (!actionNames().contains(name))
                    fail(at, "is not an action (CreateVolume, CheckName, QuerySize, "
                             "ModifyVolume, Rename, SwapMasterAndRecovery, SwitchUpdatePolicy, "
                             "QueryDriveNumber, UpdateRecoveryDrive)");
                if (!code.is_number_integer() || code.get<std::int64_t>() == 0 ||
                    code.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                    code.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
                    fail(at, "must be a non-zero 32-bit error code");
                m_.faults.actionFails[name] = static_cast<_Error>(code.get<std::int64_t>());
            }
        }
        m_.faults.partitionServiceDown = readBool(*f, "partitionServiceDown", "faults", false);
    }

    // Explicit handles first; the others get the lowest free numbers from kFirstHandle on, in
    // the order the objects stand in the file.
    void assignHandles() {
        std::vector<Entry> entries;
        std::size_t vi = 0, pi = 0, di = 0, ai = 0;
        for (const auto& [key, list] : m_.doc.items()) {
            if (!list.is_array())
                continue;
            for (std::size_t i = 0; i < list.size(); ++i) {
                const Json* h = field(list[i], "handle");
                if (key == "ports")
                    entries.push_back({"ports", i, &m_.ports[pi++].handle, h});
                else if (key == "disks")
                    entries.push_back({"disks", i, &m_.disks[di++].handle, h});
                else if (key == "arrays")
                    entries.push_back({"arrays", i, &m_.arrays[ai++].handle, h});
                else if (key == "volumes")
                    entries.push_back({"volumes", i, &m_.volumes[vi++].handle, h});
            }
        }
        // The handle's owner, by its entry; its field path is written out only for a message.
        auto pathOf = [](const Entry& e) {
            return member(element(e.sectionName, e.indexInSection), "handle");
        };
        std::unordered_map<VexaHandle, const Entry*> used;
        used.reserve(entries.size());
        for (const Entry& e : entries) {
            if (!e.explicitHandle)
                continue;
            const Json& h = *e.explicitHandle;
            if (!isUnsigned(h) || h.get<std::uint64_t>() == 0 ||
                h.get<std::uint64_t>() > 0xFFFFFFFFu)
                fail(pathOf(e), "must be a whole number from 1 to 4294967295");
            const auto value = static_cast<VexaHandle>(h.get<std::uint64_t>());
            auto [it, fresh] = used.emplace(value, &e);
            if (!fresh)
                fail(pathOf(e),
                     std::to_string(value) + " is already the handle of " + pathOf(*it->second));
            *e.handle = value;
        }
        VexaHandle next = kFirstHandle;
        for (const Entry& e : entries) {
            if (e.explicitHandle)
                continue;
            while (used.contains(next))
                ++next;
            *e.handle = next;
            used.emplace(next, nullptr);
            ++next;
        }
    }

    void derive() {
        auto add = [this](VexaHandle h, Type t, std::size_t i) { m_.byHandle[h] = {t, i}; };
        for (std::size_t i = 0; i < m_.ports.size(); ++i)
            add(m_.ports[i].handle, Type::Port, i);
        for (std::size_t i = 0; i < m_.disks.size(); ++i)
            add(m_.disks[i].handle, Type::Disk, i);
        for (std::size_t i = 0; i < m_.arrays.size(); ++i)
            add(m_.arrays[i].handle, Type::Array, i);
        for (std::size_t i = 0; i < m_.volumes.size(); ++i) {
            const auto& v = m_.volumes[i];
            add(v.handle, Type::Volume, i);
            ++m_.arrays[v.array].volumeCount;
            if (v.raidLevel == 5 && v.master != kNone)
                m_.disks[v.master].masterDisk = true;
        }
    }

    // Every object gets its handle in the document, right after its id, so that a later edit
    // of the file (a disk added in front) does not move the handles of the others.
    void writeHandlesIntoDocument() {
        auto put = [this](const char* key, auto& objects) {
            auto it = m_.doc.find(key);
            if (it == m_.doc.end())
                return;
            for (std::size_t i = 0; i < objects.size(); ++i) {
                Json& o = (*it)[i];
                if (o.contains("handle")) {
                    o["handle"] = objects[i].handle;
                    continue;
                }
                // The keys are unique already: appended in order, without a lookup for each.
                auto& fields = o.get_ref<Json::object_t&>();
                Json rebuilt = Json::object();
                auto& out =
                    static_cast<Json::object_t::Container&>(rebuilt.get_ref<Json::object_t&>());
                out.reserve(fields.size() + 1);
                for (auto& [k, v] : fields) {
                    out.emplace_back(k, std::move(v));
                    if (k == "id")
                        out.emplace_back("handle", objects[i].handle);
                }
                o = std::move(rebuilt);
            }
        };
        put("ports", m_.ports);
        put("disks", m_.disks);
        put("arrays", m_.arrays);
        put("volumes", m_.volumes);
    }

    Machine m_;
    std::unordered_map<std::string, std::string> ids_;
    std::unordered_map<std::string, std::size_t> portIndex_, diskIndex_, arrayIndex_, volumeIndex_;
};

} // namespace

VexaHandle Machine::freshHandle() const {
    VexaHandle highest = 0;
    for (const auto& [h, ref] : byHandle)
        highest = std::max(highest, h);
    if (highest < kFirstHandle - 1)
        highest = kFirstHandle - 1;
    if (highest < 0xFFFFFFFFu)
        return highest + 1;
    VexaHandle h = kFirstHandle;
    while (byHandle.contains(h))
        ++h;
    return h;
}

Machine buildMachine(Json doc) {
    return Builder(std::move(doc)).build();
}

Machine rebuildMachine(Json doc, const Machine& base, const Edited& edited) {
    return Builder(std::move(doc)).build(&base, &edited);
}

namespace {

// "line L, column C" of the byte at `at` of `text`.
std::string lineAndColumn(const std::string& text, std::size_t at) {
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
    // Cuts at the first ": ", which ends the position in a parse error. The test for "parse error"
    // keeps other messages whole, since a colon in them may belong to the reason.
    if (auto p = reason.find(": ");
        p != std::string::npos && reason.find("parse error") != std::string::npos)
        reason = reason.substr(p + 2);
    // Serves messages of another kind, such as number overflow, which have the bracketed prefix
    // but no position. After the first cut the bracket is normally gone, so this does nothing.
    if (auto q = reason.find("] "); q != std::string::npos && reason.starts_with("["))
        reason = reason.substr(q + 2);
    return reason;
}

} // namespace

Machine parseMachine(const std::string& text) {
    // The usual file in one pass; the general parser for the rest and for every error.
    if (std::optional<Json> plain = readPlainJson(text))
        return buildMachine(std::move(*plain));
    Json doc;
    try {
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
    return buildMachine(std::move(doc));
}

std::string renderMachine(const Machine& m) {
    std::string text;
    text.reserve(64 * 1024);
    writeJson(m.doc, text);
    text += '\n';
    return text;
}

} // namespace vexa::detail
