// The loader's buffers: capacities of 10, 20, 30 ... and what an allocation failure does.
#include "AllocationProbe.h"
#include "TestEnvironment.h"

#include "platform/resources/Module.h"
#include "strings/strLoad.h"

#include <gtest/gtest.h>

namespace {

using rw::res::Module;

Module makeModule(std::map<int, std::string> strings) {
    rw::res::ResourceSet set;
    set.strings = std::move(strings);
    return Module("/m.rc", std::move(set));
}

class LoaderBuffers : public ::testing::Test {
protected:
    rw::test::TestSettings settings;
    Module m = makeModule({{9, "123456789"},
                           {10, "1234567890"},
                           {19, "1234567890123456789"},
                           {1, "a"},
                           {2, "123456"}});
};

TEST_F(LoaderBuffers, CapacityNeedsTenToSpare) {
    struct Case {
        int id;
        std::vector<std::size_t> allocations; // the tried buffers; the last one is kept
    };
    const Case cases[] = {
        {1, {10, 20}},                       // the first try, 10, is never accepted
        {9, {10, 20}},                       // 9 < 20 - 10
        {10, {10, 20, 30}},                  // 10 is not below 20 - 10
        {19, {10, 20, 30}}, {228, {10, 20}}, // missing: nothing kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        StringLoader loader(&m);
        rw::test::startAllocationProbe();
        const char* text = loader.load(c.id);
        const std::vector<std::size_t> sizes = rw::test::stopAllocationProbe();
        EXPECT_EQ(sizes, c.allocations);
        if (c.id != 228) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text), m.findString(c.id)->c_str());
        } else {
            EXPECT_EQ(text, nullptr);
        }
    }
}

TEST_F(LoaderBuffers, EachLoadAllocatesOnlyItsOwnBuffersAndCopiesNoEarlierText) {
    StringLoader loader(&m);
    const char* first = loader.load(1);
    rw::test::startAllocationProbe();
    std::vector<const char*> texts;
    for (int i = 0; i < 50; ++i)
        texts.push_back(loader.load(2));
    loader.load(228);
    const std::vector<std::size_t> sizes = rw::test::stopAllocationProbe();
    // Two tried buffers a text, however many the loader already holds: no slot array is
    // copied, no text is copied again.
    EXPECT_EQ(sizes.size(), 2u * 51);
    for (std::size_t size : sizes)
        EXPECT_LE(size, 20u);
    EXPECT_STREQ(first, "a");
    for (const char* text : texts)
        EXPECT_STREQ(text, "123456");
}

TEST_F(LoaderBuffers, DecoratedTextMustFitWithItsDecoration) {
    settings.writeUser(settings.keyWith("\"LocaleDebug\"=dword:00000001"));
    StringLoader loader(&m);
    // The room is that of a decorated single space, "[  (#9,m.rc)]": 13 characters. 13 + 9 is
    // not below 20, so 30; then a scratch block of 30 + 261 for the decoration.
    rw::test::startAllocationProbe();
    const char* nine = loader.load(9);
    EXPECT_EQ(rw::test::stopAllocationProbe(), (std::vector<std::size_t>{10, 20, 30, 291}));
    EXPECT_STREQ(nine, "[123456789 (#9,m.rc)]");
    // 13 + 6 = 19 is below 20.
    rw::test::startAllocationProbe();
    const char* six = loader.load(2);
    EXPECT_EQ(rw::test::stopAllocationProbe(), (std::vector<std::size_t>{10, 20, 281}));
    EXPECT_STREQ(six, "[123456 (#2,m.rc)]");
    EXPECT_STREQ(nine, "[123456789 (#9,m.rc)]"); // earlier texts stay valid
}

TEST_F(LoaderBuffers, AllocationFailureGivesNullAndKeepsEarlierTexts) {
    StringLoader loader(&m);
    const char* kept = loader.load(9);
    ASSERT_STREQ(kept, "123456789");
    // A trial buffer, the accepted buffer.
    for (int failAt : {0, 1}) {
        SCOPED_TRACE(failAt);
        rw::test::startAllocationProbe(failAt);
        const char* text = loader.load(1);
        rw::test::stopAllocationProbe();
        EXPECT_EQ(text, nullptr);
        EXPECT_STREQ(kept, "123456789");
    }
    EXPECT_STREQ(loader.load(1), "a");
}

} // namespace
