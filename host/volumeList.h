// The volumes of the machine as the console lists them: what it offers wizards on, and the
// check that a wizard command names one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rw::host {

struct ListedVolume {
    std::uint32_t handle = 0;
    std::string name;
    std::uint32_t raidLevel = 0; // 1: RAID 1, 5: recovery volume
};

// Read through the driver library's public calls; empty when it lists none.
std::vector<ListedVolume> listVolumes();
bool volumeListed(const std::string& name);
// The listed volume named `name`, or null.
const ListedVolume* findListed(const std::vector<ListedVolume>& volumes, const std::string& name);

} // namespace rw::host
