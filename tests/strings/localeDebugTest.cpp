// LocaleDebug: where it is read from, which root wins, and that it is read once per process.
#include "TestEnvironment.h"
#include "support/ParamName.h"

#include "platform/resources/Module.h"
#include "strings/strLoad.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using rw::test::TestSettings;

// The text pointers are borrowed, so what they point to must outlive the test run; the strings
// defined below at namespace scope do.
struct Case {
    const char* name;
    const char* machine; // registry file contents; null: no file
    const char* user;
    std::uint32_t expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes, pointer values included.
void PrintTo(const Case& c, std::ostream* out) {
    *out << rw::test::paramName(c.name);
}

class LocaleDebugRoots : public ::testing::TestWithParam<Case> {};

const std::string kKey = "[SOFTWARE\\Zentar\\Zentar Corvane Console]\n";

TEST_P(LocaleDebugRoots, SettingAsRead) {
    const Case& c = GetParam();
    TestSettings settings;
    if (c.machine)
        settings.writeMachine(c.machine);
    if (c.user)
        settings.writeUser(c.user);
    // Made only after both files are written, because the setting is read when the first loader is
    // constructed. The TestSettings constructor has already dropped any value left by an earlier
    // test.
    StringLoader loader(nullptr);
    EXPECT_EQ(rw::localeDebugSetting(), c.expected);

    rw::res::ResourceSet set;
    set.strings[3] = "t";
    rw::res::Module m("/m.rc", set);
    // Any nonzero setting turns the decoration on, so 0x31 and 0x0102 must give the same text as
    // 1.
    EXPECT_STREQ(loader.load(3, &m), c.expected ? "[t (#3,m.rc)]" : "t");
}

// These must stay below kKey: namespace-scope objects in one source file are initialized in order
// of definition.
const std::string kUserOne = kKey + "\"LocaleDebug\"=dword:00000001\n";
const std::string kMachineZero = kKey + "\"LocaleDebug\"=dword:00000000\n";
// A string counts by its character code, not its digits: "1" is expected as 0x31, which is 49.
const std::string kMachineString = kKey + "\"LocaleDebug\"=\"1\"\n";
// The first byte is the lowest: 0x02 + 0x01 * 256 = 0x0102, which is 258.
const std::string kUserHex = kKey + "\"LocaleDebug\"=hex:02,01\n";
const std::string kOtherKey = "[SOFTWARE\\Zentar\\Other]\n\"LocaleDebug\"=dword:00000001\n";
const std::string kOtherValue = kKey + "\"Other\"=dword:00000001\n";
const std::string kMachineTooLong = kKey + "\"LocaleDebug\"=\"" + std::string(300, '1') + "\"\n";
const std::string kMachineBroken = kKey + "\"LocaleDebug\"=dword:xyz\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleDebugRoots,
    ::testing::Values(Case{"NoFiles", nullptr, nullptr, 0},
                      Case{"OnlyUnderTheUserRoot", nullptr, kUserOne.c_str(), 1},
                      Case{"MachineZeroHidesUserOne", kMachineZero.c_str(), kUserOne.c_str(), 0},
                      Case{"StringOneCounts", kMachineString.c_str(), nullptr, 0x31},
                      Case{"BinaryIsReadLittleEndian", nullptr, kUserHex.c_str(), 0x0102},
                      Case{"MachineFileWithoutTheKey", kOtherKey.c_str(), kUserOne.c_str(), 1},
                      Case{"MachineKeyWithoutTheValue", kOtherValue.c_str(), kUserOne.c_str(), 1},
                      // Errors other than "not found" stop the search and leave it off.
                      Case{"MachineValueTooLong", kMachineTooLong.c_str(), kUserOne.c_str(), 0},
                      Case{"MachineValueUnreadable", kMachineBroken.c_str(), kUserOne.c_str(), 0}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Each loader is destroyed at once, so a value that persists must live outside the loaders.
TEST(LocaleDebugOnce, ReadAtTheFirstLoaderOnly) {
    TestSettings settings;
    settings.writeUser(kUserOne);
    { StringLoader first(nullptr); }
    EXPECT_EQ(rw::localeDebugSetting(), 1u);
    settings.writeUser(kKey + "\"LocaleDebug\"=dword:00000000\n");
    { StringLoader second(rw::res::ownModule()); }
    EXPECT_EQ(rw::localeDebugSetting(), 1u); // a later change is not seen
    // Forgets the value held for the process, so the third loader reads the rewritten file and
    // gets 0.
    rw::resetLocaleDebugForTests();
    { StringLoader third(nullptr); }
    EXPECT_EQ(rw::localeDebugSetting(), 0u);
}

} // namespace
