// readRegistryValue over the settings files: result codes, the in/out size, and the .reg form.
#include "TestEnvironment.h"

#include "strings/registryFuncs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using rw::RegistryRoot;
using rw::test::TestSettings;

// The key is written without its root, since readRegistryValue takes the root as a separate
// argument.
constexpr const char* kKey = "SOFTWARE\\Zentar\\Zentar Corvane Console";

// Taking ints lets a list mix numbers and character literals without narrowing errors; values must
// lie in 0 to 255, or the cast drops their high bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// The output members hold the result of the latest read() only, so a test has to check type, size
// and data before it reads again.
class RegistryRead : public ::testing::Test {
protected:
    // The outputs are first filled with values no case expects (0xAA bytes, type 99), so a result
    // left over from an earlier call cannot pass. The capacity must not exceed 64, the real size
    // of data.
    long read(RegistryRoot root, const char* key, const char* name, std::uint32_t capacity) {
        std::memset(data, 0xAA, sizeof data);
        size = capacity;
        type = 99;
        return rw::readRegistryValue(root, key, name, &type, data, &size);
    }
    // Meaningful only after a read that returned 0, when size has become the length of the value;
    // after a failure it can still be the capacity passed in.
    std::vector<std::uint8_t> stored() const { return {data, data + size}; }

    TestSettings settings;
    std::uint8_t data[64] = {};
    std::uint32_t size = 0;
    std::uint32_t type = 0;
};

TEST_F(RegistryRead, ValueForms) {
    // Once the C++ escapes are resolved, quotes and backslashes inside Text are each preceded by
    // one backslash in the file. The Bytes line ends in a backslash, which joins it to the
    // indented line below, giving 01, 02, 03 as one value.
    settings.writeUser("Windows Registry Editor Version 5.00\n\n"
                       "[SOFTWARE\\Zentar\\Zentar Corvane Console]\n"
                       "; a comment\n"
                       "\"Number\"=dword:0000a0f1\n"
                       "\"Text\"=\"say \\\"hi\\\" \\\\ there\"\n"
                       "\"Bytes\"=hex:01,02,\\\n"
                       "  03\n"
                       "\"Typed\"=hex(b):01,00,00,00,00,00,00,00\n"
                       "@=\"default\"\n");
    struct Case {
        const char* name;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    };
    const std::string text = "say \"hi\" \\ there";
    std::vector<std::uint8_t> textBytes(text.begin(), text.end());
    // A string value is stored with its terminating zero, which counts in the size: 16 characters
    // give 17 bytes.
    textBytes.push_back(0);
    // A dword is stored lowest byte first, so 0000a0f1 becomes F1 A0 00 00. The empty name asks
    // for the key's default value, which the file writes as "@".
    const Case cases[] = {
        {"Number", rw::settings::REG_DWORD, bytes({0xF1, 0xA0, 0, 0})},
        {"Text", rw::settings::REG_SZ, textBytes},
        {"Bytes", rw::settings::REG_BINARY, bytes({1, 2, 3})},
        {"Typed", 0xB, bytes({1, 0, 0, 0, 0, 0, 0, 0})},
        {"", rw::settings::REG_SZ, bytes({'d', 'e', 'f', 'a', 'u', 'l', 't', 0})},
        {"nUmBeR", rw::settings::REG_DWORD, bytes({0xF1, 0xA0, 0, 0})}, // names: any case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, c.name, 64), 0);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(stored(), c.data);
        // read() filled the buffer with 0xAA, so a zero here was written by the call. Indexing
        // with size is in bounds because the longest value, 17 bytes, is well below 64.
        EXPECT_EQ(data[size], 0); // the rest of the buffer is zeroed
        EXPECT_EQ(data[63], 0);
    }
}

// The results are Windows error numbers: 0 success, 2 not found, 87 invalid parameter, 234 more
// data.
TEST_F(RegistryRead, ResultCodesAndSizes) {
    // Only the machine file is written, so the first read below, on the user root, meets a root
    // that has no file.
    settings.writeMachine(TestSettings::keyWith("\"LocaleDebug\"=dword:00000001"));
    // Missing file, key and value are all "not found".
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "LocaleDebug", 64), 2);
    // A parent of an existing key is not itself a key with values, and the search does not go down
    // into subkeys.
    EXPECT_EQ(read(RegistryRoot::LocalMachine, "SOFTWARE\\Zentar", "LocaleDebug", 64), 2);
    EXPECT_EQ(read(RegistryRoot::LocalMachine, kKey, "Missing", 64), 2);
    // Too small a buffer: more data, nothing stored, size unchanged.
    EXPECT_EQ(read(RegistryRoot::LocalMachine, kKey, "LocaleDebug", 3), 234);
    // The dword needs 4 bytes and 3 were offered; the fill byte is still there, so not even a part
    // of the value was copied.
    EXPECT_EQ(data[0], 0xAA);
    // Exactly large enough.
    EXPECT_EQ(read(RegistryRoot::LocalMachine, kKey, "LocaleDebug", 4), 0);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(stored(), bytes({1, 0, 0, 0}));
    // No data buffer: the length only.
    std::uint32_t length = 0;
    // The type pointer may be null as well: a caller can ask for the length alone, then allocate.
    EXPECT_EQ(rw::readRegistryValue(RegistryRoot::LocalMachine, kKey, "LocaleDebug", nullptr,
                                    nullptr, &length),
              0);
    EXPECT_EQ(length, 4u);
    // A buffer without a size is refused rather than written blindly.
    EXPECT_EQ(rw::readRegistryValue(RegistryRoot::LocalMachine, kKey, "LocaleDebug", nullptr, data,
                                    nullptr),
              87);
}

TEST_F(RegistryRead, KeysCompareWithoutCaseAndMayNameTheirRoot) {
    // The first header differs from kKey in three ways: a root name in front, another case, and a
    // trailing backslash. It still has to match. The second stands in the user file but names the
    // machine root.
    settings.writeUser("[HKEY_CURRENT_USER\\software\\zentar\\ZENTAR CORVANE CONSOLE\\]\n"
                       "\"A\"=dword:00000002\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zentar\\Zentar Corvane Console]\n"
                       "\"B\"=dword:00000003\n");
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "A", 64), 0);
    EXPECT_EQ(stored(), bytes({2, 0, 0, 0}));
    // A section of the other root is not this root's key.
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "B", 64), 2);
}

TEST_F(RegistryRead, LaterLinesWinAndDeletionsRemove) {
    // The file is applied from top to bottom. The "[-...]" header drops A and B, and the C line
    // under it creates nothing. The key is then opened again and A becomes 5, while "B"=- deletes
    // a name that is already gone, which must be harmless.
    settings.writeUser("[SOFTWARE\\Zentar\\Zentar Corvane Console]\n"
                       "\"A\"=dword:00000001\n"
                       "\"B\"=dword:00000001\n"
                       "[-SOFTWARE\\Zentar\\Zentar Corvane Console]\n"
                       "\"C\"=dword:00000001\n"
                       "[SOFTWARE\\Zentar\\Zentar Corvane Console]\n"
                       "\"A\"=dword:00000005\n"
                       "\"B\"=-\n");
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "A", 64), 0);
    EXPECT_EQ(stored(), bytes({5, 0, 0, 0}));
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "B", 64), 2);
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "C", 64), 2);
}

// A value that cannot be parsed still counts as present: reading it gives 13 (invalid data), not
// the 2 of a missing name.
TEST_F(RegistryRead, MalformedLinesNeverCrashAndBadValuesAreInvalidData) {
    settings.writeUser("garbage before any key\n[unclosed\n"
                       "[SOFTWARE\\Zentar\\Zentar Corvane Console]\n"
                       "no equals sign\n\"unterminated=dword:1\n"
                       "\"D1\"=dword:123456789\n" // nine digits
                       "\"D2\"=hex:1,zz\n"
                       "\"D3\"=\"open\n"
                       "\"D4\"=qword:1\n"
                       "\"Fine\"=dword:7\n");
    // In turn: too many digits for a dword, a hex item that is not a number, a string without its
    // closing quote, and a type word that is not supported.
    for (const char* name : {"D1", "D2", "D3", "D4"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, name, 64), 13);
    }
    // The bad lines above do not stop the reader, and a dword may have fewer than eight digits:
    // "7" gives 7.
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "Fine", 64), 0);
    EXPECT_EQ(stored(), bytes({7, 0, 0, 0}));
}

TEST_F(RegistryRead, Utf16FileAsTheRegistryEditorWritesIt) {
    std::string utf16 = "\xFF\xFE"; // byte-order mark, then UTF-16LE
    // Each ASCII character becomes its UTF-16LE unit by adding a zero byte, '[' giving 5B 00. This
    // holds only while the text is plain ASCII.
    for (char c : TestSettings::keyWith("\"LocaleDebug\"=dword:00000001")) {
        utf16 += c;
        utf16 += '\0';
    }
    settings.writeUser(utf16);
    EXPECT_EQ(read(RegistryRoot::CurrentUser, kKey, "LocaleDebug", 64), 0);
    EXPECT_EQ(stored(), bytes({1, 0, 0, 0}));
}

TEST_F(RegistryRead, UnreadableFileIsAccessDenied) {
    // Something exists at the path but cannot be read as a file, so the result is 5 (access
    // denied), unlike the 2 for a missing file.
    std::filesystem::create_directories(settings.machineFile()); // a folder, not a file
    EXPECT_EQ(read(RegistryRoot::LocalMachine, kKey, "LocaleDebug", 64), 5);
}

TEST(RegistryFiles, WhereTheTwoRootsLive) {
    rw::test::ScopedEnv env;
    // Null removes a variable, so the defaults are tested first, whatever the caller's environment
    // holds.
    env.set("RAIDWIZ_SYSCONFDIR", nullptr);
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("HOME", "/home/tester");
    // Without the variable: the settings folder the build was configured to install to.
    EXPECT_EQ(rw::settings::registryFilePath(RegistryRoot::LocalMachine),
              std::string(RW_SYSCONFDIR) + "/raidwiz/registry.reg");
    EXPECT_EQ(rw::settings::registryFilePath(RegistryRoot::CurrentUser),
              "/home/tester/.config/raidwiz/registry.reg");
    env.set("RAIDWIZ_SYSCONFDIR", "/opt/etc");
    env.set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(rw::settings::registryFilePath(RegistryRoot::LocalMachine),
              "/opt/etc/raidwiz/registry.reg");
    EXPECT_EQ(rw::settings::registryFilePath(RegistryRoot::CurrentUser),
              "/cfg/raidwiz/registry.reg");
    // A relative path would depend on the working directory, so the result falls back to .config
    // under HOME, as when the variable is not set.
    env.set("XDG_CONFIG_HOME", "relative/cfg"); // not absolute: not used
    EXPECT_EQ(rw::settings::registryFilePath(RegistryRoot::CurrentUser),
              "/home/tester/.config/raidwiz/registry.reg");
}

} // namespace
