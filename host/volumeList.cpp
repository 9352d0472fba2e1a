/*
 * Reads the volumes from the driver library, handles first and then each record's name and RAID
 * level, and finds them by exact name; every listing is read afresh.
 */
#include "host/volumeList.h"

#include "vexa/RecordLayout.h"
#include "vexa/Vexa.h"

#include <array>

namespace rw::host {

namespace L = vexa::layout;

std::vector<ListedVolume> listVolumes() {
    Vexa vexa(false);
    std::array<VexaHandle, L::kMemberSlots> buffer{};
    std::uint32_t bytes = static_cast<std::uint32_t>(buffer.size() * sizeof(VexaHandle));
    if (vexa.getHandles(buffer.data(), &bytes, Volume, 0, -1, -1) != 0)
        return {};
    std::uint32_t count = vexa.getCount(Volume, 0, -1, -1);
    // The count comes from a second call, so it is held to the slots the buffer has.
    if (count > buffer.size())
        count = static_cast<std::uint32_t>(buffer.size());
    std::vector<ListedVolume> volumes;
    std::array<std::uint8_t, L::kObjectRecordSize> record{};
    for (std::uint32_t i = 0; i < count; ++i) {
        // Cleared for each volume, so that nothing of the previous record is left in it.
        record.fill(0);
        L::writeU32(record.data(), L::object::size, L::kObjectRecordSize);
        if (vexa.getTable(ObjectTable, record.data(), buffer[i]) != 0)
            continue;
        volumes.push_back(ListedVolume{buffer[i], L::readText(record.data(), L::object::volumeName),
                                       L::readU32(record.data(), L::object::raidLevel)});
    }
    return volumes;
}

// The pointer leads into `volumes` and holds only while that vector lives unchanged; the first
// match wins.
const ListedVolume* findListed(const std::vector<ListedVolume>& volumes, const std::string& name) {
    for (const auto& v : volumes)
        if (v.name == name)
            return &v;
    return nullptr;
}

bool volumeListed(const std::string& name) {
    return findListed(listVolumes(), name) != nullptr;
}

} // namespace rw::host
