// The string loader: texts by id, fresh copies, the caller's buffer, the decoration, and the
// current resource module while a loader lives.
#include "TestEnvironment.h"

#include "platform/resources/Module.h"
#include "resources/resourceIds.h"
#include "strings/strLoad.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using rw::res::Module;
using rw::res::ResourceSet;

// Builds a module from strings held in memory, so the path only has to be a plausible name: its
// last part is what the decoration shows, "/m.rc" giving "m.rc". Loaders keep a pointer to the
// module, so it must outlive them.
Module makeModule(const std::string& path, std::map<int, std::string> strings) {
    ResourceSet set;
    set.strings = std::move(strings);
    return Module(path, std::move(set));
}

class Loader : public ::testing::Test {
protected:
    // Call this before making the loader, as the tests here do, so that the setting is in place
    // when the loader first needs it.
    void decorationOn() { settings.writeUser(settings.keyWith("\"LocaleDebug\"=dword:00000001")); }

    rw::test::TestSettings settings;
    // Id 6 holds printf signs to show that texts are not used as formats, id 8 is present but
    // empty, and id 7 is left out on purpose.
    Module texts = makeModule("/opt/raidwiz/DEU/RaidWizTando_DEU.rc",
                              {{5, "Laufwerk"}, {6, "100%s %d"}, {8, ""}});
};

TEST_F(Loader, LoadGivesAFreshCopyOwnedByTheLoaderEachTime) {
    StringLoader loader(&texts);
    const char* first = loader.load(5);
    const char* second = loader.load(5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The first pointer is still read after the second load, so a loader must keep its earlier
    // copies and not reuse one buffer.
    EXPECT_NE(first, second);
    EXPECT_STREQ(first, "Laufwerk");
    EXPECT_STREQ(second, "Laufwerk");
    EXPECT_STREQ(loader.load(6), "100%s %d"); // texts are data, never formats
}

TEST_F(Loader, MissingOrEmptyTextIsNullAndZero) {
    StringLoader loader(&texts);
    // Id 7 is absent and id 8 is empty; callers get null for both and cannot tell them apart.
    EXPECT_EQ(loader.load(7), nullptr);
    EXPECT_EQ(loader.load(8), nullptr);
    char buffer[256] = "untouched";
    EXPECT_EQ(loader.loadInto(&texts, 7, buffer, sizeof buffer), 0);
    EXPECT_STREQ(loader.load(5), "Laufwerk"); // later loads still work
}

TEST_F(Loader, ModuleOrElseFallbackOrElseNothing) {
    Module other = makeModule("/x/other.rc", {{5, "Other"}});
    StringLoader withModule(&texts);
    // The second argument is used only by a loader that has no module of its own; both modules
    // have id 5, so the text shows which one was asked.
    EXPECT_STREQ(withModule.load(5, &other), "Laufwerk"); // the loader's own module first
    StringLoader withoutModule(nullptr);
    EXPECT_STREQ(withoutModule.load(5, &other), "Other");
    EXPECT_EQ(withoutModule.load(5), nullptr);
}

TEST_F(Loader, TheCreateRecoveryDriveSubtitleIsMissingFromTheOwnTableDecoratedOrNot) {
    // The plain pass must come first: the settings file written by decorationOn() stays in place
    // for the rest of the test.
    for (bool decorated : {false, true}) {
        SCOPED_TRACE(decorated ? "decoration on" : "decoration off");
        rw::resetLocaleDebugForTests();
        if (decorated)
            decorationOn();
        StringLoader loader(rw::res::ownModule());
        EXPECT_EQ(rw::localeDebugSetting(), decorated ? 1u : 0u);
        // A missing text stays null when decoration is on; it does not turn into a pair of
        // brackets around nothing.
        EXPECT_EQ(loader.load(rw::ids::text::kRecoveryDriveSubtitle), nullptr);
        char buffer[256];
        EXPECT_EQ(loader.loadInto(rw::res::ownModule(), rw::ids::text::kRecoveryDriveSubtitle,
                                  buffer, sizeof buffer),
                  0);
    }
}

TEST_F(Loader, DecoratedTextNamesIdAndModuleFile) {
    decorationOn();
    StringLoader loader(&texts);
    EXPECT_STREQ(loader.load(5), "[Laufwerk (#5,RaidWizTando_DEU.rc)]");
    // A module whose path is unknown is named "ERROR".
    Module nameless = makeModule("", {{9, "x"}});
    // The loader has no module, so the name shown comes from the module that supplied the text.
    StringLoader withoutModule(nullptr);
    EXPECT_STREQ(withoutModule.load(9, &nameless), "[x (#9,ERROR)]");
    // A '%' in a text stays as it is.
    EXPECT_STREQ(loader.load(6), "[100%s %d (#6,RaidWizTando_DEU.rc)]");
}

TEST_F(Loader, LibrarysOwnTextDecoratedWithTheLibrarysFileName) {
    decorationOn();
    StringLoader loader(rw::res::ownModule());
    const char* title = loader.load(rw::ids::text::kCreateWizardName);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::string(title),
              "[Create Recovery Volume Wizard (#176," + rw::res::ownModule()->fileName() + ")]");
}

TEST_F(Loader, LoadIntoDecoratesOnlyWhenTheDecoratedFormFits) {
    decorationOn();
    Module m = makeModule("/m.rc", {{7, "abc"}});
    // The room counted for the decoration is that of a one-space text, "[  (#7,m.rc)]": 13.
    // A text is decorated when 13 + its length is below the capacity.
    struct Case {
        // The capacity includes the terminator, the result does not.
        int capacity;
        int result;
        const char* text;
    };
    // For "abc" the sum is 13 + 3 = 16. At 17 the decorated form is used and 15 is returned. At 16
    // the text stays plain, although 15 characters and a terminator would just fill the buffer. At
    // 3 only two letters and the terminator fit.
    const Case cases[] = {
        {256, 15, "[abc (#7,m.rc)]"},
        {17, 15, "[abc (#7,m.rc)]"},
        {16, 3, "abc"}, // 13 + 3 is not below 16: plain
        {15, 3, "abc"}, // would lose its terminator
        {4, 3, "abc"},
        {3, 2, "ab"}, // cut by the buffer, never decorated
    };
    StringLoader loader(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // Larger than the largest capacity, 256, so that the byte just past the capacity can be
        // checked without leaving the array.
        char buffer[300];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(loader.loadInto(&m, 7, buffer, c.capacity), c.result);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.capacity], 'x'); // nothing written past the capacity
    }
}

TEST_F(Loader, LoadIntoWithoutDecorationCopiesWhatFits) {
    StringLoader loader(nullptr);
    // Exactly the 8 letters of "Laufwerk" and a terminator. With a capacity of 5 the copy is cut
    // to 4 letters and still terminated.
    char buffer[9];
    EXPECT_EQ(loader.loadInto(&texts, 5, buffer, 9), 8);
    EXPECT_STREQ(buffer, "Laufwerk");
    EXPECT_EQ(loader.loadInto(&texts, 5, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Lauf");
    // A null module, a null buffer and a zero capacity each give 0, the same answer as a missing
    // text.
    EXPECT_EQ(loader.loadInto(nullptr, 5, buffer, 5), 0);
    EXPECT_EQ(loader.loadInto(&texts, 5, nullptr, 5), 0);
    EXPECT_EQ(loader.loadInto(&texts, 5, buffer, 0), 0);
}

TEST_F(Loader, LongTextsLoadWhole) {
    const std::string longText(4999, 'w');
    Module m = makeModule("/m.rc", {{1, longText}});
    StringLoader loader(&m);
    // Unlike loadInto, load has no caller's buffer to cut the text to, so all 4999 characters must
    // come back.
    EXPECT_EQ(std::string(loader.load(1)), longText);
}

TEST_F(Loader, MakesItsModuleCurrentAndPutsThePreviousOneBack) {
    Module a = makeModule("/a.rc", {});
    Module b = makeModule("/b.rc", {});
    ASSERT_EQ(rw::res::currentResourceModule(), rw::res::ownModule());
    {
        // Each loader remembers the module that was current when it was made and puts that one
        // back when destroyed: inner restores a, not the library's own module. Nested loaders must
        // therefore end in the reverse order of their making.
        StringLoader outer(&a);
        EXPECT_EQ(rw::res::currentResourceModule(), &a);
        {
            StringLoader inner(&b);
            EXPECT_EQ(rw::res::currentResourceModule(), &b);
        }
        EXPECT_EQ(rw::res::currentResourceModule(), &a);
    }
    EXPECT_EQ(rw::res::currentResourceModule(), rw::res::ownModule());
}

TEST_F(Loader, LoaderWithoutModuleLeavesTheCurrentModule) {
    Module a = makeModule("/a.rc", {});
    rw::res::setCurrentResourceModule(&a);
    {
        StringLoader loader(nullptr);
        EXPECT_EQ(rw::res::currentResourceModule(), &a);
        // Reading from a fallback module does not make it current either.
        loader.load(5, &texts);
    }
    EXPECT_EQ(rw::res::currentResourceModule(), &a);
    // The module a is local to this test, so the global pointer to it must be cleared before it is
    // destroyed.
    rw::res::setCurrentResourceModule(nullptr);
}

} // namespace
