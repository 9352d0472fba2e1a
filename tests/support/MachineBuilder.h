// The one builder of machine files (docs/machine.md) for tests and benchmarks. Each object
// is its id and the fields a test names; fields left out take the file's defaults. The small
// machines of each test folder are written with it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace rw::test {

// The objects of a machine file: the id (and the references a kind needs) plus `fields`.
inline nlohmann::json portObject(const std::string& id,
                                 const nlohmann::json& fields = nlohmann::json::object()) {
    nlohmann::json o = {{"id", id}};
    o.merge_patch(fields);
    return o;
}
inline nlohmann::json diskObject(const std::string& id, const std::string& port,
                                 const nlohmann::json& fields = nlohmann::json::object()) {
    nlohmann::json o = {{"id", id}, {"port", port}};
    o.merge_patch(fields);
    return o;
}
inline nlohmann::json arrayObject(const std::string& id, const std::vector<std::string>& members,
                                  const nlohmann::json& fields = nlohmann::json::object()) {
    nlohmann::json o = {{"id", id}, {"members", members}};
    o.merge_patch(fields);
    return o;
}
inline nlohmann::json volumeObject(const std::string& id, const std::string& name,
                                   const std::string& array, int raidLevel,
                                   const nlohmann::json& fields = nlohmann::json::object()) {
    nlohmann::json o = {{"id", id}, {"name", name}, {"array", array}, {"raidLevel", raidLevel}};
    o.merge_patch(fields);
    return o;
}

class MachineBuilder {
public:
    using json = nlohmann::json;

    // The system section (replaces what was set before).
    MachineBuilder& system(const json& fields) {
        machine_["system"] = fields;
        return *this;
    }
    MachineBuilder& port(const std::string& id, const json& fields = json::object()) {
        return add("ports", portObject(id, fields));
    }
    MachineBuilder& disk(const std::string& id, const std::string& port,
                         const json& fields = json::object()) {
        return add("disks", diskObject(id, port, fields));
    }
    MachineBuilder& array(const std::string& id, const std::vector<std::string>& members,
                          const json& fields = json::object()) {
        return add("arrays", arrayObject(id, members, fields));
    }
    MachineBuilder& volume(const std::string& id, const std::string& name, const std::string& array,
                           int raidLevel, const json& fields = json::object()) {
        return add("volumes", volumeObject(id, name, array, raidLevel, fields));
    }
    // Whole sections or objects made elsewhere (with the functions above).
    MachineBuilder& add(const char* section, const json& object) {
        if (object.is_array())
            for (const json& o : object)
                machine_[section].push_back(o);
        else
            machine_[section].push_back(object);
        return *this;
    }
    MachineBuilder& faults(const json& faults) {
        machine_["faults"] = faults;
        return *this;
    }

    const json& build() const { return machine_; }
    operator json() const { return machine_; } // NOLINT: a builder reads as its machine

private:
    json machine_ = {{"ports", json::array()},
                     {"disks", json::array()},
                     {"arrays", json::array()},
                     {"volumes", json::array()}};
};

// The partitions of a drive that holds one partition with one logical disk.
inline nlohmann::json onePartition(const std::string& label, const std::string& deviceId,
                                   const std::string& fileSystem = "NTFS") {
    return nlohmann::json::array(
        {{{"logicalDisks",
           nlohmann::json::array(
               {{{"label", label}, {"deviceId", deviceId}, {"fileSystem", fileSystem}}})}}});
}

// A member table of 50 slots as the journal shows it.
inline nlohmann::json memberTable(std::vector<std::uint32_t> handles) {
    handles.resize(50, 0);
    return nlohmann::json(handles);
}

} // namespace rw::test
