// What the storage and presentation tests share: their small machine files (on MachineBuilder),
// a front end that records message boxes, and a wizard record set up as a sheet sets it up.
#pragma once

#include "entry/WizardData.h"
#include "platform/resources/Module.h"
#include "platform/resources/ResourceTypes.h"
#include "platform/ui/Control.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "records/FieldText.h"
#include "resources/resourceIds.h"
#include "strings/strLoad.h"
#include "support/MachineBuilder.h"
#include "support/TempMachine.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rw::test {

using nlohmann::json;

inline json port(const std::string& id, std::uint32_t handle, bool external = false,
                 bool subPort = false, bool preferred = false) {
    return portObject(id, {{"handle", handle},
                           {"number", 0},
                           {"external", external},
                           {"subPort", subPort},
                           {"recoveryPreferred", preferred}});
}

// A normal, available, unencrypted, non-system drive; `extra` overrides any field.
inline json disk(const std::string& id, std::uint32_t handle, const std::string& portId,
                 const json& extra = json::object()) {
    json d = diskObject(id, portId,
                        {{"handle", handle},
                         {"portNumber", 0},
                         {"subPortNumber", 0},
                         {"model", "MODEL-" + id},
                         {"serial", "SER-" + id},
                         {"capacityMb", 476940},
                         {"generation", 2},
                         {"system", false},
                         {"sizeNotReported", false},
                         {"encrypted", false},
                         {"state", 128},
                         {"partitions", json::array()}});
    d.merge_patch(extra);
    return d;
}

// A healthy array and volume with explicit handles.
inline json array(const std::string& id, std::uint32_t handle, std::vector<std::string> members) {
    return arrayObject(id, members, {{"handle", handle}, {"name", "Array_" + id}, {"state", 1}});
}
inline json volume(const std::string& id, std::uint32_t handle, const std::string& name, int level,
                   const std::string& arrayId) {
    return volumeObject(
        id, name, arrayId, level,
        {{"handle", handle}, {"state", 1}, {"sizeMb", 476940}, {"updatePolicy", 2}});
}

inline json machine(const json& ports, const json& disks, const json& arrays = json::array(),
                    const json& volumes = json::array(), const json& faults = json::object(),
                    std::uint32_t maxVolumes = 2) {
    return MachineBuilder()
        .system({{"maxVolumes", maxVolumes},
                 {"largeVolumeSupport", true},
                 {"sameEncryptionRequired", false}})
        .add("ports", ports)
        .add("disks", disks)
        .add("arrays", arrays)
        .add("volumes", volumes)
        .faults(faults);
}

// The library's own English text `id`.
inline std::string ownText(int id) {
    const std::string* text = res::ownModule()->findString(id);
    return text ? *text : std::string();
}

struct Message {
    ui::Window* owner;
    std::string text, caption;
    std::uint32_t style;
    std::string detail; // what the box shows below its text
};

// Records every message box and answers it with `answer`. Text is measured as 6 pixels a
// byte, list rows are 16 pixels high.
class RecordingFrontEnd : public ui::FrontEnd {
public:
    int runSheet(ui::Sheet&) override { return -1; }
    int messageBox(ui::Window* owner, const std::string& text, const std::string& caption,
                   std::uint32_t style, const std::string& detail = {}) override {
        messages.push_back({owner, text, caption, style, detail});
        return answer;
    }
    int textWidth(const ui::Font*, const std::string& text) const override {
        return 6 * static_cast<int>(text.size());
    }
    int listRowHeight() const override { return 16; }
    int listHeaderHeight() const override { return 20; }

    std::vector<Message> messages;
    int answer = ui::IDOK;
};

// Installs a RecordingFrontEnd for the life of the object.
class FrontEndScope {
public:
    FrontEndScope() { ui::setFrontEnd(&frontEnd); }
    ~FrontEndScope() { ui::setFrontEnd(nullptr); }
    FrontEndScope(const FrontEndScope&) = delete;
    FrontEndScope& operator=(const FrontEndScope&) = delete;
    RecordingFrontEnd frontEnd;
};

// A cleared wizard record with the library's own module and a string loader on it, as the
// sheet leaves it; restored to no loader afterwards.
class WizardScope {
public:
    explicit WizardScope(std::int32_t mode = kModeCreate, bool withLoader = true) {
        clearWizardRecord();
        data().resourceModule = res::ownModule();
        data().wizardMode = mode;
        if (withLoader) {
            loader = std::make_unique<StringLoader>(res::ownModule());
            data().strings = loader.get();
        }
    }
    ~WizardScope() {
        data().strings = nullptr;
        loader.reset();
        clearWizardRecord();
    }
    WizardScope(const WizardScope&) = delete;
    WizardScope& operator=(const WizardScope&) = delete;

    static WizardData& data() { return *wizardRecord(); }
    static void setName(const std::string& name) { setFieldText(data().volumeName, name); }
    std::unique_ptr<StringLoader> loader;
};

// Standalone controls, as a page's layout would make them.
inline res::ControlTemplate comboLayout() {
    res::ControlTemplate t;
    t.kind = res::ControlKind::Combo;
    t.id = ids::control::nameAndMaster::kDriveList;
    t.className = "ComboBox";
    t.width = 200;
    t.height = 100;
    t.style = res::CBS_DROPDOWNLIST | res::CBS_SORT | res::WS_VISIBLE;
    return t;
}
inline res::ControlTemplate listLayout(int width = 200, int height = 160) {
    res::ControlTemplate t;
    t.kind = res::ControlKind::List;
    t.id = ids::control::nameAndMaster::kProperties;
    t.className = "SysListView32";
    t.width = width;
    t.height = height;
    t.style = res::LVS_REPORT | res::WS_VISIBLE | res::WS_BORDER;
    return t;
}

} // namespace rw::test
