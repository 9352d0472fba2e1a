// The console's window over a Linux machine (the Linux backend chosen for the whole program,
// over the md fixture trees): while md arrays keep the create wizard closed, Create is disabled
// and both its tool tip and the status bar name the arrays, in the console's language; without
// an array the window opens as it does on any machine.
#include "frontends/qt/ConsoleWindow.h"
#include "host/Console.h"
#include "qt/QtApplication.h"
#include "qt/QtWizardTest.h"
#include "support/LinuxBackendChosen.h"

#include <QAction>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace rw::test::qt {
namespace {

namespace fs = std::filesystem;
using rw::script::EntryPoint;

const rw::test::LinuxBackendChosen chosen;
const bool registered = registerQtApplication();

class ConsoleOverLinux : public QtWizardTest {
protected:
    void SetUp() override {
        QtWizardTest::SetUp();
        // Device nodes stand in as small empty files: libblkid reads them and finds nothing.
        fs::create_directories(dev_.path() + "/dev");
        for (const char* node : {"sda", "sda1", "sdb", "sdc", "md0"})
            std::ofstream(dev_.path() + "/dev/" + node) << std::string(4096, '\0');
        ::setenv("VEXA_DEV_ROOT", (dev_.path() + "/dev").c_str(), 1);
        ::setenv("VEXA_STATE_DIR", (dev_.path() + "/state").c_str(), 1);
    }
    void TearDown() override {
        for (const char* name : {"VEXA_SYSFS_ROOT", "VEXA_PROC_ROOT", "VEXA_ETC_ROOT",
                                 "VEXA_UDEV_DATA", "VEXA_DEV_ROOT", "VEXA_STATE_DIR"})
            ::unsetenv(name);
        QtWizardTest::TearDown();
    }
    static void useFixture(const std::string& name, const char* language) {
        const std::string root = std::string(RW_LINUX_FIXTURES) + "/" + name;
        ::setenv("VEXA_SYSFS_ROOT", (root + "/sys").c_str(), 1);
        ::setenv("VEXA_PROC_ROOT", (root + "/proc").c_str(), 1);
        ::setenv("VEXA_ETC_ROOT", (root + "/etc").c_str(), 1);
        ::setenv("VEXA_UDEV_DATA", (root + "/udev").c_str(), 1);
        ::setenv("LC_ALL", language, 1);
    }

private:
    TempFolder dev_;
};

TEST_F(ConsoleOverLinux, NamesTheMdArraysThatKeepCreateClosed) {
    struct Case {
        const char* language;
        const char* note;
    };
    const Case cases[] = {
        {"C", "The Create Recovery Volume Wizard opens only while the system has no volume, and "
              "md arrays exist here: md0 (md0, raid1). It refuses even when drives are free."},
        {"de_DE.UTF-8",
         "Der Assistent zum Erstellen eines Wiederherstellungsvolumes öffnet sich nur, solange "
         "das System kein Volume hat, und hier gibt es md-Arrays: md0 (md0, raid1). Er lehnt "
         "auch bei freien Laufwerken ab."},
    };
    for (const Case& c : cases) {
        useFixture("continuous", c.language);
        useInstalledModules();
        host::Console console(host::ParentChoice::Window);
        rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
        const QString note = QString::fromUtf8(c.note);
        ASSERT_NE(window.table()->topLevelItem(0), nullptr);
        ASSERT_EQ(window.table()->topLevelItem(0)->childCount(), 1) << "md0 is listed a volume";
        EXPECT_FALSE(window.action(EntryPoint::Create)->isEnabled()) << c.language;
        EXPECT_EQ(window.action(EntryPoint::Create)->toolTip(), note) << c.language;
        EXPECT_EQ(window.statusText(), note) << c.language;
    }
}

TEST_F(ConsoleOverLinux, WithoutAnArrayOpensReady) {
    useFixture("no-md", "C");
    host::Console console(host::ParentChoice::Window);
    rw::qt::ConsoleWindow window(console, frontEnd_, nullptr);
    EXPECT_EQ(window.table()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(window.statusText(), QStringLiteral("Ready"));
    EXPECT_TRUE(window.action(EntryPoint::Create)->isEnabled()) << "two free drives";
    EXPECT_EQ(window.action(EntryPoint::Create)->toolTip(),
              QStringLiteral("Create Recovery Volume"));
}

} // namespace
} // namespace rw::test::qt
