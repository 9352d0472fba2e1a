// Settings files and locale variables of a test, in a temporary folder: the local-machine and
// current-user registry files, LC_ALL / LC_MESSAGES / LANG. Everything is put back afterwards,
// and the loaders read LocaleDebug again.
#pragma once

#include "resources/TempFolder.h"

#include "strings/strLoad.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace rw::test {

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Sets `name` (null: unsets it), remembering its first value.
    void set(const std::string& name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    // Only `lang` in force (null: no locale variable at all).
    void locale(const char* lang) {
        set("LC_ALL", nullptr);
        set("LC_MESSAGES", nullptr);
        set("LANG", lang);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class TestSettings {
public:
    TestSettings() {
        env.set("RAIDWIZ_SYSCONFDIR", (folder.path() + "/etc").c_str());
        env.set("XDG_CONFIG_HOME", (folder.path() + "/config").c_str());
        env.locale(nullptr);
        resetLocaleDebugForTests();
    }
    ~TestSettings() { resetLocaleDebugForTests(); }
    TestSettings(const TestSettings&) = delete;
    TestSettings& operator=(const TestSettings&) = delete;

    std::string machineFile() const { return folder.file("etc/raidwiz/registry.reg"); }
    std::string userFile() const { return folder.file("config/raidwiz/registry.reg"); }
    void writeMachine(const std::string& text) const {
        folder.write("etc/raidwiz/registry.reg", text);
    }
    void writeUser(const std::string& text) const {
        folder.write("config/raidwiz/registry.reg", text);
    }

    // The settings key with one value line.
    static std::string keyWith(const std::string& valueLine) {
        return "[SOFTWARE\\Zentar\\Zentar Corvane Console]\n" + valueLine + "\n";
    }

    TempFolder folder;
    ScopedEnv env;
};

} // namespace rw::test
