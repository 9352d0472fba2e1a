// What the Qt window tests share: a machine of their own (file, journal, guard folder), the
// library's English texts unless a test asks for a language, the Qt front end installed, the
// console's window, and a player that presses the real buttons.
#pragma once

#include "frontends/qt/QtFrontEnd.h"
#include "frontends/qt/SheetDialog.h"
#include "lib/TandoWiz.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/Window.h"
#include "qt/QtPlayer.h"
#include "support/MachineBuilder.h"
#include "support/TempMachine.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace rw::test::qt {

using nlohmann::json;

struct Disk {
    std::string id;
    std::uint32_t handle;
    int port;
    std::uint32_t capacityMb;
    bool system = false;
};

// Drives on ports of their own (d0 the system drive with a partition), no array, no volume.
inline json machineOf(const std::vector<Disk>& disks, bool largeVolumeSupport = true) {
    MachineBuilder m;
    m.system({{"maxVolumes", 4},
              {"largeVolumeSupport", largeVolumeSupport},
              {"sameEncryptionRequired", false}});
    for (const Disk& d : disks) {
        m.port("p" + d.id, {{"number", d.port}});
        m.disk(d.id, "p" + d.id,
               {{"handle", d.handle},
                {"portNumber", d.port},
                {"subPortNumber", 0},
                {"model", "MODEL-" + d.id},
                {"serial", "SER-" + d.id},
                {"capacityMb", d.capacityMb},
                {"generation", 3},
                {"system", d.system},
                {"state", 128},
                {"partitions", d.system ? onePartition("System", "C:") : json::array()}});
    }
    return m;
}

// A system drive and three free drives of about 1 TB.
inline json fourDrives() {
    return machineOf({{"d0", 100, 0, 476940, true},
                      {"d1", 101, 1, 953869},
                      {"d2", 102, 2, 953869},
                      {"d3", 103, 3, 953869}});
}

// Adds a recovery volume (level 5) or a RAID 1 volume over d1 and d2, d1 the master.
inline void addVolume(json& m, const std::string& name, int raidLevel, int policy = 2) {
    m["arrays"].push_back(
        arrayObject("a0", {"d1", "d2"}, {{"handle", 200}, {"name", "Array_0000"}, {"state", 1}}));
    json v =
        volumeObject("v0", name, "a0", raidLevel,
                     {{"handle", 300}, {"state", 1}, {"sizeMb", 953869}, {"updatePolicy", policy}});
    if (raidLevel == 5)
        v["master"] = "d1";
    m["volumes"].push_back(v);
}

// A temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/rwqt-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        path_ = made != nullptr ? made : "/tmp";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class QtWizardTest : public ::testing::Test {
protected:
    void SetUp() override { ui::setFrontEnd(&frontEnd_); }
    void TearDown() override {
        ui::setFrontEnd(nullptr);
        TandoWizSetInstallDir(nullptr);
        machine_.reset();
    }

    void useMachine(const json& m, const char* language = "C") {
        machine_ = std::make_unique<TempMachine>(m);
        ::setenv("LC_ALL", language, 1);
    }
    // Language modules beside the test program (bin/), as after installing.
    void useInstalledModules() {
        const char* bin = std::getenv("RW_BIN_DIR");
        TandoWizSetInstallDir(bin != nullptr ? bin : "");
    }
    TempMachine& machine() { return *machine_; }

    std::vector<json> journal(const std::string& action) const {
        return machine_->journalOf(action);
    }

    // The wizard window that is open now (the player's steps run while one is).
    rw::qt::SheetDialog& sheet() { return *frontEnd_.activeSheet(); }

    // Top-level windows still shown.
    static int visibleWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                ++n;
        return n;
    }

    rw::qt::QtFrontEnd frontEnd_;
    ui::ConsoleWindow console_;

private:
    std::unique_ptr<TempMachine> machine_;
};

} // namespace rw::test::qt
