// The module layer: string loading, loaded modules and their references, the current module,
// and the library's own module.
#include "TempFolder.h"

#include "platform/resources/Module.h"
#include "platform/resources/ModuleFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>

namespace {

using namespace rw::res;

Module textModule(std::map<int, std::string> strings) {
    ResourceSet set;
    set.strings = std::move(strings);
    return Module("/some/where/RaidWizTando_DEU.rc", std::move(set));
}

TEST(ModuleStrings, LoadStringCopiesAtMostCapacityLessOne) {
    const Module m = textModule({{1, "abcdef"}, {2, ""}});
    struct Case {
        int id;
        int capacity;
        int result;
        const char* text;
    };
    const Case cases[] = {
        {1, 7, 6, "abcdef"}, {1, 100, 6, "abcdef"}, {1, 6, 5, "abcde"},
        {1, 1, 0, ""},       {2, 10, 0, ""},        {3, 10, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.capacity));
        char buffer[128];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(m.loadString(c.id, buffer, c.capacity), c.result);
        EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_EQ(m.loadString(1, nullptr, 10), 0);
    char one = 'x';
    EXPECT_EQ(m.loadString(1, &one, 0), 0);
    EXPECT_EQ(one, 'x'); // a zero capacity writes nothing
}

TEST(ModuleStrings, CutTextEndsOnACharacterBoundary) {
    // "Größe": G r <C3 B6> <C3 9F> e
    const Module m = textModule({{1, "Gr\xC3\xB6\xC3\x9F"
                                     "e"}});
    char buffer[16];
    EXPECT_EQ(m.loadString(1, buffer, 4), 2); // room for 3 bytes would split the 'ö'
    EXPECT_STREQ(buffer, "Gr");
    EXPECT_EQ(m.loadString(1, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Gr\xC3\xB6");
}

TEST(ModuleNames, FileNameIsWhatFollowsTheLastSlash) {
    EXPECT_EQ(textModule({}).fileName(), "RaidWizTando_DEU.rc");
    EXPECT_EQ(Module("plain.rc", {}).fileName(), "plain.rc");
    EXPECT_EQ(Module("", {}).fileName(), "");
}

TEST(LoadedModules, SamePathSharesOneModuleUntilEveryReferenceIsReleased) {
    rw::test::TempFolder folder;
    const std::string path = folder.write("DEU/RaidWizTando_DEU.rc", "STRINGTABLE { 1 \"eins\" }");
    Module* first = loadModule(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->path(), std::filesystem::canonical(path).string());
    EXPECT_EQ(first->fileName(), "RaidWizTando_DEU.rc");
    Module* second = loadModule(folder.path() + "/DEU/../DEU/RaidWizTando_DEU.rc");
    EXPECT_EQ(second, first);

    freeModule(first);
    EXPECT_EQ(*second->findString(1), "eins"); // still held by the second reference
    freeModule(second);

    // Released: loading again reads the file as it is now.
    folder.write("DEU/RaidWizTando_DEU.rc", "STRINGTABLE { 1 \"neu\" }");
    Module* third = loadModule(path);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(*third->findString(1), "neu");
    freeModule(third);
}

// The console's language probe reads a module without keeping it: it answers what loading
// the module and asking its dialog answers, for scripts that load and scripts that do not.
TEST(LoadedModules, DialogLanguageAnswersAsTheLoadedModuleDoes) {
    rw::test::TempFolder folder;
    const std::string scripts[] = {
        "LANGUAGE 7, 1\n102 DIALOGEX 0,0,1,1\nBEGIN\nEND\n",
        "LANGUAGE 7, 1\nSTRINGTABLE { 1 \"a\" }\nLANGUAGE 13, 1\n102 DIALOGEX 0,0,1,1\n"
        "LANGUAGE 9, 1\nBEGIN\n LTEXT \"x\", 1, 1, 1, 1, 1\nEND\n",
        // The first definition of an id keeps it; another language's is passed over.
        "LANGUAGE 12, 1\n102 DIALOGEX 0,0,1,1\nBEGIN\nEND\nLANGUAGE 7, 1\n"
        "102 DIALOGEX 0,0,1,1\nBEGIN\nEND\n",
        "LANGUAGE 12, 1\n103 DIALOGEX 0,0,1,1\nBEGIN\nEND\n", // no dialog 102
        // Broken after the dialog, or by a second string 1 in one language: does not load.
        "LANGUAGE 16, 1\n102 DIALOGEX 0,0,1,1\nBEGIN\nEND\nSTRINGTABLE { 1 \"open }\n",
        "102 DIALOGEX 0,0,1,1\nBEGIN\nEND\nSTRINGTABLE { 1 \"a\" 1 \"b\" }\n",
        "",
    };
    int index = 0;
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        const std::string path = folder.write("m" + std::to_string(index++) + ".rc", script);
        Module* loaded = loadModule(path);
        const DialogTemplate* layout = loaded ? loaded->dialog(102) : nullptr;
        const std::optional<std::uint16_t> expected =
            layout ? std::optional<std::uint16_t>(layout->language) : std::nullopt;
        freeModule(loaded);
        EXPECT_EQ(dialogLanguage(path, 102), expected);
    }
    EXPECT_EQ(dialogLanguage(folder.file("missing.rc"), 102), std::nullopt);

    // A loaded module answers from what it holds, as loading it again would hand it out.
    const std::string path = folder.write("held.rc", scripts[0]);
    Module* held = loadModule(path);
    ASSERT_NE(held, nullptr);
    folder.write("held.rc", "LANGUAGE 9, 1\n102 DIALOGEX 0,0,1,1\nBEGIN\nEND\n");
    EXPECT_EQ(dialogLanguage(path, 102), std::optional<std::uint16_t>(0x0407));
    freeModule(held);
    EXPECT_EQ(dialogLanguage(path, 102), std::optional<std::uint16_t>(0x0409));
}

// A module's path is its file's absolute path with every link resolved, however it is named;
// a path that names no file is made absolute and normal.
TEST(LoadedModules, ModulePathsAreResolvedAsTheFileSystemResolvesThem) {
    rw::test::TempFolder folder;
    const std::string real = folder.write("real/DEU/Shell_DEU.rc", "");
    std::filesystem::create_directory_symlink(folder.file("real"), folder.file("linked"));
    std::filesystem::create_symlink(real, folder.file("real/alias.rc"));
    std::filesystem::create_symlink(folder.file("real/none.rc"), folder.file("real/dangling.rc"));
    const std::string paths[] = {
        real,
        folder.file("linked/DEU/Shell_DEU.rc"),
        folder.file("real/alias.rc"),
        folder.file("linked/DEU/../alias.rc"),
        folder.file("real/dangling.rc"),
        folder.file("linked/DEU/missing.rc"),
        folder.file("nowhere/at/all.rc"),
        folder.file("real/DEU/"),
        "no-such-module.rc",
        "./no-such-module.rc",
        "/no-such-module.rc",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(absoluteModulePath(path), std::filesystem::weakly_canonical(path).string());
    }
    EXPECT_EQ(absoluteModulePath(folder.file("linked/alias.rc")), real);
}

TEST(CurrentModule, StartsAsOwnAndNeverDanglesAfterRelease) {
    EXPECT_EQ(currentResourceModule(), ownModule());
    rw::test::TempFolder folder;
    Module* m = loadModule(folder.write("x.rc", ""));
    ASSERT_NE(m, nullptr);
    setCurrentResourceModule(m);
    EXPECT_EQ(currentResourceModule(), m);
    freeModule(m);
    EXPECT_EQ(currentResourceModule(), ownModule());

    setCurrentResourceModule(nullptr);
    EXPECT_EQ(currentResourceModule(), ownModule());
    freeModule(ownModule()); // never released
    freeModule(nullptr);
    EXPECT_NE(ownModule(), nullptr);
}

TEST(OwnModule, IsTheFileOfThisCodeAndItsScriptParses) {
    // Linked statically into this test, the library's code lives in the test program.
    EXPECT_EQ(ownModule()->path(), std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(ownModule()->fileName(), "resources_tests");
    EXPECT_EQ(ownModuleError(), "");
    if (std::filesystem::exists(std::string(RW_REPO_ROOT) + "/resources/RaidWizTando.rc")) {
        EXPECT_FALSE(ownModule()->resources().strings.empty());
    }
}

} // namespace
