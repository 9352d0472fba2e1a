// The exported entry points, driven in-process through a recording front end: the guard's
// refusals (nested on the same thread, from another process, after a killed holder), the
// pre-checks with their messages, the page sets and captions, the results, and what the
// caller's arguments may do.
#include "HeldChild.h"
#include "entry/RecordingFrontEnd.h"
#include "entry/WizardData.h"
#include "entry/wizardGuard.h"
#include "lib/TandoWiz.h"
#include "platform/resources/Module.h"
#include "platform/ui/Styles.h"
#include "platform/ui/Window.h"
#include "resources/resourceIds.h"
#include "support/Machines.h"
#include "support/TempMachine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace machines = rw::test::machines;
using rw::ui::Sheet;

// Expected when the guard refuses a call. It matches because SetUp selects the C locale; the
// German part of the satellite test compares with the loaded module's string instead.
const char* const kBusyText =
    "Please close or complete the open wizard before launching a new wizard.";
// Two pre-checks share this text: the create wizard's refusals, and converting a RAID 1 volume
// while another volume exists elsewhere on the machine.
const char* const kCannotCreateText =
    "A recovery volume cannot be created due to one of the following reasons:\n- There are not "
    "enough available non-RAID hard drives.\n- The current number of volumes is the maximum "
    "that can be created.\n- The available non-RAID hard drives have different encryption "
    "states.";
const char* const kTwoVolumesText =
    "This volume cannot be modified. The array has more than one RAID 1 volume.";

// Gives the four exports one call shape. Create takes only the parent window, while the others
// also need a volume name, which the lambdas below fill in. The name doubles as the key for
// machineFor.
struct Entry {
    const char* name;
    const char* wizardName; // the caption of its refusals
    std::function<std::int32_t(void* parent)> call;
};

// The four entry points, each on a volume its wizard accepts on the machine of `machineFor`.
const std::vector<Entry>& entries() {
    // The order is part of the contract: RecordIsBegunForEachMode pairs entry i with row i of its
    // own table, so a reordering here must be repeated there.
    static const std::vector<Entry> all = {
        {"TandoWizCreate", "Create Recovery Volume Wizard",
         [](void* parent) { return TandoWizCreate(parent); }},
        {"TandoWizModify", "Modify Recovery Volume Wizard",
         [](void* parent) { return TandoWizModify("Backup", parent); }},
        {"TandoWizConvertRAID1ToTando", "Convert RAID Volume Wizard",
         [](void* parent) { return TandoWizConvertRAID1ToTando("Mirror", parent); }},
        {"TandoWizConvertTandoToRAID1", "Convert Recovery Volume Wizard",
         [](void* parent) { return TandoWizConvertTandoToRAID1("Backup", parent); }},
    };
    return all;
}

// Pairs an entry point with a machine that has the volume named in its lambda: "Mirror" for the
// RAID 1 conversion, "Backup" for the two wizards that start from a recovery volume.
nlohmann::json machineFor(const std::string& entry) {
    if (entry == "TandoWizCreate")
        return machines::disks(3);
    if (entry == "TandoWizConvertRAID1ToTando")
        return machines::raid1Alone();
    // Reached by any name not matched above, so a new entry point lands on the recovery machine
    // unless it gets a branch of its own.
    return machines::recoveryAlone();
}

// Counts the open descriptors through the proc file system. The iterator's own descriptor is among
// them, so the number is only meaningful when compared with another call's result.
int openFdCount() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Tests call useMachine before an entry point, then read what frontEnd recorded. TearDown runs
// before the members are destroyed, so its guard check still happens in the environment of the
// test's last machine.
class ExportsTest : public ::testing::Test {
protected:
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both must go before LANG can decide the
    // language. This also undoes the German setting that the satellite test leaves behind.
    void SetUp() override {
        rw::clearWizardRecord();
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", "C", 1);
    }
    void TearDown() override {
        // Whatever the path, the guard is free again once the call has returned.
        rw::WizardGuard after = rw::acquireWizardGuard(rw::kWizardGuardName);
        EXPECT_EQ(after.result, rw::kWizardGuardOwned);
        // Checked besides the result because an owned result can come without a handle, as it does
        // for a null guard name. Here the named guard itself must have been free.
        EXPECT_TRUE(after.handle.held());
        rw::clearWizardRecord();
        TandoWizSetInstallDir(nullptr);
    }

    // The old machine goes first: its destructor clears the variables the new one sets (the
    // machine file, the journal and the guard folder of the test).
    void useMachine(const nlohmann::json& m) {
        machine_.reset();
        machine_ = std::make_unique<rw::test::TempMachine>(m);
    }

    // Registers itself as the process's front end when constructed. Being declared first, it is
    // destroyed last, after the machine and the console window.
    rw::test::RecordingFrontEnd frontEnd;
    rw::ui::ConsoleWindow console;
    // Null until useMachine is called. Tests that loop over entry points replace it in each round,
    // so one round's changes to the machine do not reach the next.
    std::unique_ptr<rw::test::TempMachine> machine_;
};

// What one entry point should show. The entry is matched by name against entries(), and pages
// holds the class names in page order, as runSheet records them.
struct SheetCase {
    const char* entry;
    const char* caption;
    std::vector<std::string> pages;
};

// No user action is set, so runSheet cancels the sheet right after its start page. The sheet then
// closes with ID_WIZCANCEL, while the export returns -1: the two results are checked separately.
TEST_F(ExportsTest, EachWizardOpensItsSheetAndCancelGivesMinusOne) {
    const std::vector<SheetCase> cases = {
        {"TandoWizCreate",
         "Create Tando Volume",
         {"FirstPage", "SecondPage", "ThirdPage", "FourthPage", "OutroPage"}},
        {"TandoWizModify",
         "Modify Tando Volume",
         {"FirstPage", "SecondPageModTando", "FourthPage", "OutroPage"}},
        {"TandoWizConvertRAID1ToTando",
         "Convert RAID1 to Tando Volume",
         {"FirstPage", "SecondPage", "ThirdPage", "FourthPage", "OutroPage"}},
        {"TandoWizConvertTandoToRAID1",
         "Convert RAID1 to Tando Volume",
         {"FirstPage", "SecondPageConvTando", "OutroPage"}},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.entry);
        for (const Entry& e : entries()) {
            // Wrapping one side in std::string compares the characters; two plain char pointers
            // would be compared by address.
            if (c.entry != std::string(e.name))
                continue;
            useMachine(machineFor(e.name));
            // The front end outlives the rounds, so the list is emptied to make sheets[0] the
            // sheet of this call.
            frontEnd.sheets.clear();
            EXPECT_EQ(e.call(&console), -1);
            ASSERT_EQ(frontEnd.sheets.size(), 1u);
            EXPECT_EQ(frontEnd.sheets[0].caption, c.caption);
            EXPECT_EQ(frontEnd.sheets[0].pageClasses, c.pages);
            EXPECT_EQ(frontEnd.sheets[0].result, rw::ui::ID_WIZCANCEL);
            // Messages are not cleared between rounds, so this covers the earlier calls as well as
            // the current one.
            EXPECT_TRUE(frontEnd.messages.empty());
        }
    }
}

TEST_F(ExportsTest, RecordIsBegunForEachMode) {
    struct Want {
        std::int32_t mode, kind;
        const char* name;
    };
    // Rows follow the order of entries(). Row 1, for example, is TandoWizModify: mode 1, kind 5
    // and the volume name "Backup" that its lambda passes. Create has no volume yet, hence the
    // empty name.
    const Want wants[] = {{0, 6, ""}, {1, 5, "Backup"}, {2, 1, "Mirror"}, {3, 0, "Backup"}};
    for (std::size_t i = 0; i < entries().size(); ++i) {
        const Entry& e = entries()[i];
        SCOPED_TRACE(e.name);
        useMachine(machineFor(e.name));
        rw::wizardRecord()->swapRequested = 7; // left from an earlier run: cleared
        bool ran = false;
        // The record is examined while the sheet is open, in the middle of the run. The lambda
        // refers to locals of this round, which works because the next round replaces it before
        // calling another wizard.
        frontEnd.user = [&](Sheet&) {
            ran = true;
            const rw::WizardData* r = rw::wizardRecord();
            EXPECT_EQ(r->wizardMode, wants[i].mode);
            EXPECT_EQ(r->volumeKind, wants[i].kind);
            EXPECT_STREQ(r->volumeName, wants[i].name);
            EXPECT_EQ(r->resourceModule, rw::res::ownModule());
            EXPECT_EQ(r->swapRequested, 0);
            EXPECT_NE(r->strings, nullptr);
        };
        e.call(nullptr);
        // Without this flag, a call refused before its sheet opened would skip the checks inside
        // the lambda and the test would still pass.
        EXPECT_TRUE(ran);
    }
}

TEST_F(ExportsTest, FinishGivesTheButtonOnlyForTheCreateWizard) {
    frontEnd.user = [](Sheet& sheet) {
        // The buttons are posted, not set at once, so the queue has to be dispatched before Finish
        // can be pressed.
        sheet.postWizardButtons(rw::ui::PSWIZB_BACK | rw::ui::PSWIZB_FINISH);
        sheet.dispatchPosted();
        // A failed ASSERT leaves only this lambda. The sheet would then still be open and runSheet
        // would cancel it, so the result check below would fail too.
        ASSERT_TRUE(sheet.pressFinish());
    };
    for (const Entry& e : entries()) {
        SCOPED_TRACE(e.name);
        useMachine(machineFor(e.name));
        frontEnd.sheets.clear();
        const std::int32_t result = e.call(&console);
        ASSERT_EQ(frontEnd.sheets.size(), 1u);
        EXPECT_EQ(frontEnd.sheets[0].result, rw::ui::ID_WIZFINISH);
        // All four sheets close with ID_WIZFINISH, but only the create wizard hands that on: 12325
        // is 0x3025, its value in the Windows headers. The other three return -1, just as they do
        // after a cancel.
        EXPECT_EQ(result, e.name == std::string("TandoWizCreate") ? 12325 : -1);
    }
}

// runSheet returns -1 before it records or starts anything. TearDown then confirms that this early
// way out has released the guard too.
TEST_F(ExportsTest, SheetThatCannotBeShownGivesMinusOne) {
    frontEnd.canShowSheets = false;
    for (const Entry& e : entries()) {
        useMachine(machineFor(e.name));
        EXPECT_EQ(e.call(&console), -1) << e.name;
    }
}

// The outer wizard is always Create. The nested call is made from inside its sheet, on the same
// thread, once for each entry point.
TEST_F(ExportsTest, NestedCallIsRefusedWithItsOwnCaptionAndLeavesTheOpenWizardAlone) {
    useMachine(machines::disks(3));
    for (const Entry& nested : entries()) {
        SCOPED_TRACE(nested.name);
        frontEnd.messages.clear();
        frontEnd.sheets.clear();
        bool ran = false;
        frontEnd.user = [&](Sheet& sheet) {
            ran = true;
            rw::WizardData before;
            // Copies the record byte by byte, so the comparison after the nested call notices a
            // change in any field without naming the fields. This needs WizardData to stay
            // trivially copyable.
            std::memcpy(&before, rw::wizardRecord(), sizeof before);
            // Taken while the outer wizard already holds its guard, so only a descriptor leaked by
            // the nested call can change the count.
            const int fds = openFdCount();
            EXPECT_EQ(nested.call(&console), -1);
            EXPECT_EQ(std::memcmp(&before, rw::wizardRecord(), sizeof before), 0)
                << "the open wizard's record is untouched";
            EXPECT_EQ(openFdCount(), fds) << "the refused call keeps no guard handle";
            ASSERT_EQ(frontEnd.messages.size(), 1u);
            const rw::test::ShownMessage& m = frontEnd.messages[0];
            EXPECT_EQ(m.text, kBusyText);
            EXPECT_EQ(m.caption, nested.wizardName);
            EXPECT_EQ(m.style, 16u);
            EXPECT_EQ(m.owner, &console);
            EXPECT_TRUE(sheet.isOpen()) << "the open wizard goes on";
            // Index 0 is the start page: the refusal has not moved the outer sheet on.
            EXPECT_EQ(sheet.activeIndex(), 0);
        };
        // This -1 comes from the cancel that runSheet performs once the lambda returns, not from a
        // refusal. The flag and the sheet count below prove that the outer wizard did open.
        EXPECT_EQ(TandoWizCreate(&console), -1);
        EXPECT_TRUE(ran);
        EXPECT_EQ(frontEnd.sheets.size(), 1u) << "no second sheet";
    }
}

TEST_F(ExportsTest, RefusalOwnerIsTheCallersWindowAndItsReadingDirection) {
    useMachine(machines::disks(3));
    rw::ui::ConsoleWindow rtlConsole(rw::ui::WS_EX_LAYOUTRTL);
    // Two refusals within one open wizard, recorded in call order. This machine has no volume
    // "Backup", which does not matter because the guard refuses before the name is looked up.
    frontEnd.user = [&](Sheet&) {
        TandoWizModify("Backup", nullptr);
        TandoWizModify("Backup", &rtlConsole);
    };
    TandoWizCreate(&console);
    ASSERT_EQ(frontEnd.messages.size(), 2u);
    EXPECT_EQ(frontEnd.messages[0].owner, nullptr);
    EXPECT_EQ(frontEnd.messages[0].style, 16u);
    EXPECT_EQ(frontEnd.messages[1].owner, &rtlConsole);
    // The owner's right-to-left layout adds the 0x180000 bits to the ordinary refusal style of 16.
    // The call without an owner above gets the plain 16.
    EXPECT_EQ(frontEnd.messages[1].style, 16u | 0x180000u);
}

// A wizard opened in a child process, held open until the parent lets it go.
class WizardInChild {
public:
    WizardInChild()
        : child_([](const auto& report, const auto& hold) {
              // Built inside the child's action, so that the child's wizard talks to this front
              // end and not to the fixture's.
              rw::test::RecordingFrontEnd childFrontEnd;
              childFrontEnd.user = [&](Sheet&) {
                  // Sent from within the open sheet, so once the parent has read it the child
                  // already holds the guard. hold() then keeps both sheet and guard until the
                  // parent lets go.
                  report('r');
                  hold();
              };
              const std::int32_t result = TandoWizCreate(nullptr);
              // A refused call would return -1 as well; the one recorded sheet is what shows that
              // the child's wizard really opened.
              return result == -1 && childFrontEnd.sheets.size() == 1 ? 0 : 1;
          }) {}
    bool open() { return child_.reported() >= 0; }
    // Lets the child's wizard close (cancel); its exit status, 0 when it ran as expected.
    int finish() { return child_.release(); }
    void kill9() { child_.kill9(); }

private:
    rw::test::HeldChild child_;
};

TEST_F(ExportsTest, WizardOpenInAnotherProcessRefusesEveryEntryPoint) {
    useMachine(machines::disks(3)); // the refused calls never reach the machine
    // Started after useMachine so that the child inherits the same guard folder variable. With
    // different scopes the two processes would claim different guards and nothing would be
    // refused.
    WizardInChild child;
    ASSERT_TRUE(child.open());
    for (const Entry& e : entries()) {
        SCOPED_TRACE(e.name);
        frontEnd.messages.clear();
        frontEnd.sheets.clear();
        rw::WizardData before;
        // This is the parent's own record. Finding it unchanged afterwards shows that the refusal
        // comes before a run is begun.
        std::memcpy(&before, rw::wizardRecord(), sizeof before);
        EXPECT_EQ(e.call(&console), -1);
        EXPECT_TRUE(frontEnd.sheets.empty());
        ASSERT_EQ(frontEnd.messages.size(), 1u);
        EXPECT_EQ(frontEnd.messages[0].text, kBusyText);
        EXPECT_EQ(frontEnd.messages[0].caption, e.wizardName);
        EXPECT_EQ(std::memcmp(&before, rw::wizardRecord(), sizeof before), 0);
    }
    // Taking the exit status means the child has ended, so its guard is free before the next call
    // claims it.
    EXPECT_EQ(child.finish(), 0) << "the child's wizard ran on and closed normally";
    frontEnd.messages.clear();
    EXPECT_EQ(TandoWizCreate(&console), -1);
    // The return value cannot tell a refusal from a cancelled wizard, since both give -1. The
    // recorded sheet can.
    EXPECT_EQ(frontEnd.sheets.size(), 1u) << "once the other wizard closed, ours opens";
}

TEST_F(ExportsTest, WizardKilledWithSigkillDoesNotLockOutTheNext) {
    useMachine(machines::disks(3));
    WizardInChild child;
    ASSERT_TRUE(child.open());
    // Proves first that the child really holds the guard; otherwise the success after the kill
    // would show nothing.
    EXPECT_EQ(TandoWizCreate(&console), -1);
    ASSERT_EQ(frontEnd.messages.size(), 1u);
    EXPECT_TRUE(frontEnd.sheets.empty());
    // SIGKILL gives the child no chance to close its sheet or run destructors, so the guard must
    // come free through the end of the process alone.
    child.kill9();
    frontEnd.messages.clear();
    EXPECT_EQ(TandoWizCreate(&console), -1);
    EXPECT_TRUE(frontEnd.messages.empty());
    EXPECT_EQ(frontEnd.sheets.size(), 1u);
}

TEST_F(ExportsTest, CreateIsRefusedWhenNoRecoveryVolumeCanBeMade) {
    nlohmann::json withVolume =
        machines::withArray(nlohmann::json::array({machines::volume("v0", "Mirror", 1)}), 4);
    const std::vector<std::pair<const char*, nlohmann::json>> cases = {
        {"no usable drives", machines::disks(0)},
        {"only the system drive", machines::disks(1)},
        {"maxVolumes reached", machines::disks(3, 0)},
        {"a volume exists", withVolume},
    };
    for (const auto& [what, m] : cases) {
        SCOPED_TRACE(what);
        useMachine(m);
        frontEnd.messages.clear();
        frontEnd.sheets.clear();
        rw::clearWizardRecord();
        // Planted values that a started run would overwrite: Create begins its record with an
        // empty name and mode 0, so finding "Sentinel" and 3 afterwards shows the pre-check came
        // first.
        std::strcpy(rw::wizardRecord()->volumeName, "Sentinel");
        rw::wizardRecord()->wizardMode = 3;
        EXPECT_EQ(TandoWizCreate(&console), -1);
        EXPECT_TRUE(frontEnd.sheets.empty());
        ASSERT_EQ(frontEnd.messages.size(), 1u);
        EXPECT_EQ(frontEnd.messages[0].text, kCannotCreateText);
        EXPECT_EQ(frontEnd.messages[0].caption, "Create Recovery Volume Wizard");
        EXPECT_EQ(frontEnd.messages[0].style, 16u);
        EXPECT_EQ(frontEnd.messages[0].owner, &console);
        EXPECT_STREQ(rw::wizardRecord()->volumeName, "Sentinel") << "the run never began";
        EXPECT_EQ(rw::wizardRecord()->wizardMode, 3);
    }
}

TEST_F(ExportsTest, ConvertRaid1RefusesWithoutASheet) {
    nlohmann::json twoInArray = machines::withArray(nlohmann::json::array(
        {machines::volume("v0", "Mirror", 1), machines::volume("v1", "Mirror2", 1)}));
    // The second volume lies in another array, a1. That gives the general refusal text, whereas
    // two volumes within one array give the text about the array.
    nlohmann::json otherElsewhere = machines::raid1Alone();
    otherElsewhere["arrays"].push_back(
        {{"id", "a1"}, {"name", "Array_0001"}, {"members", nlohmann::json::array({"d3"})}});
    otherElsewhere["volumes"].push_back(machines::volume("v1", "Other", 0, "a1"));
    // The faults list ids whose reading fails: v0 is the volume, a0 its array. Either one ends the
    // call with -1 and no message.
    nlohmann::json volumeUnreadable = machines::raid1Alone();
    volumeUnreadable["faults"] = {{"readFails", {"v0"}}};
    nlohmann::json arrayUnreadable = machines::raid1Alone();
    arrayUnreadable["faults"] = {{"readFails", {"a0"}}};

    struct Case {
        const char* what;
        nlohmann::json machine;
        const char* name;
        const char* text; // null: no message
    };
    const std::vector<Case> cases = {
        {"two volumes in the array", twoInArray, "Mirror", kTwoVolumesText},
        {"another volume on the machine", otherElsewhere, "Mirror", kCannotCreateText},
        {"volume record unreadable", volumeUnreadable, "Mirror", nullptr},
        {"array record unreadable", arrayUnreadable, "Mirror", nullptr},
        {"no such volume", machines::raid1Alone(), "Nothing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useMachine(c.machine);
        frontEnd.messages.clear();
        frontEnd.sheets.clear();
        EXPECT_EQ(TandoWizConvertRAID1ToTando(c.name, &console), -1);
        EXPECT_TRUE(frontEnd.sheets.empty());
        if (c.text == nullptr) {
            EXPECT_TRUE(frontEnd.messages.empty());
            continue;
        }
        ASSERT_EQ(frontEnd.messages.size(), 1u);
        EXPECT_EQ(frontEnd.messages[0].text, c.text);
        EXPECT_EQ(frontEnd.messages[0].caption, "Convert RAID Volume Wizard");
        EXPECT_EQ(frontEnd.messages[0].style, 16u);
        EXPECT_EQ(frontEnd.messages[0].owner, &console);
    }
}

TEST_F(ExportsTest, VolumeNameArgumentNeverOverflowsTheRecord) {
    useMachine(machines::recoveryAlone());
    // With its terminating NUL this takes 260 bytes, the most the record's name field accepts. One
    // character more must be refused, not cut short.
    const std::string longest(259, 'n');
    const std::string tooLong(260, 'n');
    const std::vector<std::function<std::int32_t(const char*)>> calls = {
        [&](const char* n) { return TandoWizModify(n, &console); },
        [&](const char* n) { return TandoWizConvertRAID1ToTando(n, &console); },
        [&](const char* n) { return TandoWizConvertTandoToRAID1(n, &console); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        // The cast gives both list elements the type const char*; a bare nullptr beside c_str()
        // would leave the list without a common type.
        for (const char* refused : {static_cast<const char*>(nullptr), tooLong.c_str()}) {
            frontEnd.messages.clear();
            frontEnd.sheets.clear();
            rw::clearWizardRecord();
            std::strcpy(rw::wizardRecord()->volumeName, "Sentinel");
            EXPECT_EQ(calls[i](refused), -1);
            EXPECT_TRUE(frontEnd.sheets.empty());
            EXPECT_TRUE(frontEnd.messages.empty());
            EXPECT_STREQ(rw::wizardRecord()->volumeName, "Sentinel");
        }
    }
    // The longest name that fits is taken whole (no volume has it: the wizard opens empty).
    std::string seen;
    // Copied into a string during the run, so the comparison below covers the whole name as the
    // open wizard saw it.
    frontEnd.user = [&](Sheet&) { seen = rw::wizardRecord()->volumeName; };
    frontEnd.sheets.clear();
    EXPECT_EQ(TandoWizModify(longest.c_str(), &console), -1);
    EXPECT_EQ(frontEnd.sheets.size(), 1u);
    EXPECT_EQ(seen, longest);
}

TEST_F(ExportsTest, SatelliteIsSoughtOnlyForACallerWithAWindow) {
    // The language modules are copied beside the binaries, tests included.
    const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ASSERT_TRUE(std::filesystem::exists(bin + "/DEU/RaidWizTando_DEU.rc"));
    TandoWizSetInstallDir(bin.c_str());
    ::setenv("LANG", "de_DE.UTF-8", 1);
    useMachine(machines::recoveryAlone());

    rw::res::Module* seen = nullptr;
    std::string title;
    frontEnd.user = [&](Sheet& sheet) {
        seen = rw::wizardRecord()->resourceModule;
        title = sheet.page(0)->title();
    };
    // The locale is already German here, yet without a parent window the run stays with the
    // built-in module and its English title.
    TandoWizModify("Backup", nullptr);
    EXPECT_EQ(seen, rw::res::ownModule());
    EXPECT_EQ(title, "Modify Recovery Volume Wizard");

    TandoWizModify("Backup", &console);
    ASSERT_NE(seen, nullptr);
    EXPECT_NE(seen, rw::res::ownModule());
    EXPECT_EQ(seen->fileName(), "RaidWizTando_DEU.rc");
    EXPECT_EQ(title, *seen->findString(rw::ids::text::kModifyWizardName));
    EXPECT_EQ(rw::res::currentResourceModule(), rw::res::ownModule())
        << "the run's module is current only while its sheet lives";

    // The refusal of a nested call speaks the language of the call's own module choice.
    frontEnd.messages.clear();
    // This action leaves seen alone, so it still points to the German module of the previous run,
    // and the expected strings below are read from it.
    frontEnd.user = [&](Sheet&) { TandoWizCreate(&console); };
    TandoWizModify("Backup", &console);
    ASSERT_EQ(frontEnd.messages.size(), 1u);
    EXPECT_EQ(frontEnd.messages[0].text, *seen->findString(rw::ids::text::kWizardAlreadyOpen));
    // The caption names Create, the wizard that was refused, although the one that is open is
    // Modify.
    EXPECT_EQ(frontEnd.messages[0].caption, *seen->findString(rw::ids::text::kCreateWizardName));
}

} // namespace
