#include "linux/FstabCheck.h"

#include "base/shownText.h"
#include "base/text.h"
#include "linux/Files.h"
#include "linux/MachineReader.h"
#include "linux/Mounts.h"

#include <sstream>

namespace vexa::lnx {

namespace {

bool startsWith(const std::string& text, std::string_view head) {
    return text.compare(0, head.size(), head) == 0;
}

// The first field of an fstab line (what it mounts), octal escapes decoded; empty for a blank
// line or a comment.
std::string sourceField(const std::string& line) {
    std::istringstream in(line);
    std::string field;
    in >> field;
    if (field.empty() || field[0] == '#')
        return {};
    return unescapeMountField(field);
}

// A drive whose whole device is an md member (attached, detached or of an array that is not
// assembled): its own partitions are the mirrored table's, reached past the array.
bool wholeDriveMember(const Drive& d) {
    return d.type == "linux_raid_member" || (!d.mdMember.empty() && d.mdMember == d.name);
}

// The partition of `d` that `source` names, or nullptr. `/dev/disk/by-*` links of udev are
// taken as the tag they stand for.
const BlockPartition* named(const Drive& d, const Machine& m, std::string source) {
    const std::pair<const char*, const char*> links[] = {{"/dev/disk/by-uuid/", "UUID="},
                                                         {"/dev/disk/by-label/", "LABEL="},
                                                         {"/dev/disk/by-partlabel/", "PARTLABEL="},
                                                         {"/dev/disk/by-partuuid/", "PARTUUID="}};
    for (const auto& [link, tag] : links)
        if (startsWith(source, link))
            source = tag + source.substr(std::string_view(link).size());
    for (const BlockPartition& p : d.partitions) {
        if (startsWith(source, "UUID=")) {
            if (sameUuid(p.uuid, source.substr(5)))
                return &p;
        } else if (startsWith(source, "LABEL=")) {
            if (!p.label.empty() && p.label == rw::text::shownText(source.substr(6)))
                return &p;
        } else if (startsWith(source, "PARTUUID=")) {
            // A partition's id is taken in either case, as mount takes it.
            if (!p.partUuid.empty() && rw::text::equalsIgnoringAsciiCase(
                                           p.partUuid, rw::text::shownText(source.substr(9))))
                return &p;
        } else if (startsWith(source, "PARTLABEL=")) {
            if (!p.partLabel.empty() && p.partLabel == rw::text::shownText(source.substr(10)))
                return &p;
        } else if (startsWith(source, "/dev/")) {
            if (source == "/dev/" + p.name || kernelNameOf(source, m.settings.devRoot) == p.name)
                return &p;
        }
    }
    return nullptr;
}

} // namespace

std::vector<std::string> fstabWarnings(const Machine& m, const std::string& fstabText) {
    std::vector<std::string> out;
    std::istringstream lines(fstabText);
    std::string line;
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        const std::string source = sourceField(line);
        if (source.empty())
            continue;
        for (const Drive& d : m.drives) {
            if (!wholeDriveMember(d))
                continue;
            const BlockPartition* p = named(d, m, source);
            if (!p)
                continue;
            const std::string array = !d.mdArray.empty() ? d.mdArray : d.foreignArray;
            out.push_back(rw::text::shownText(m.settings.etcRoot + "/fstab") + " line " +
                          std::to_string(number) + " mounts " + rw::text::shownText(source) +
                          ", the partition " + rw::text::shownText(p->name) + " of " +
                          rw::text::shownText(d.name) + ", a member of " +
                          rw::text::shownText(array) +
                          ": mounted, it is written past the array and the mirror diverges; "
                          "name the array's partition instead");
            break;
        }
    }
    return out;
}

std::vector<std::string> fstabWarnings(const Machine& m) {
    const auto text = readWhole(m.settings.etcRoot + "/fstab");
    return text ? fstabWarnings(m, *text) : std::vector<std::string>();
}

} // namespace vexa::lnx
