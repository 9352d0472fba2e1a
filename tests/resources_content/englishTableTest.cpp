// The library's own English string table: every text the wizard quotes, exactly, and nothing else.
#include "resources/resourceIds.h"
#include "resources_content/englishTexts.h"
#include "resources_content/shippedModules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rw::test {
namespace {

// Goes from the quoted texts to the module, so it finds missing and altered texts; the test after
// it covers ids that are too many.
TEST(EnglishTable, HoldsEveryTextByteForByte) {
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    for (const QuotedText& quoted : kEnglishTexts) {
        const std::string* text = module->findString(quoted.id);
        // A missing text is noted and skipped, so one run lists all of them.
        if (text == nullptr) {
            ADD_FAILURE() << "text " << quoted.id << " is missing";
            continue;
        }
        // The comparison includes the length, so a lost trailing blank is a failure even though it
        // is hard to see in the message.
        EXPECT_EQ(*text, quoted.text) << "text " << quoted.id;
    }
}

// Collects the ids on both sides and compares them as sets, which finds an id present on only one
// side whatever the order of the tables.
TEST(EnglishTable, HoldsNoOtherIdAndNoCreateRecoveryDriveSubtitle) {
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    std::set<int> expected;
    for (const QuotedText& quoted : kEnglishTexts) {
        expected.insert(quoted.id);
    }
    std::set<int> actual;
    for (const auto& entry : module->resources().strings) {
        actual.insert(entry.first);
    }
    EXPECT_EQ(actual, expected);
    // The missing subtitle is checked through both ways of reading a text: the lookup gives null
    // and the copying call gives a length of 0.
    EXPECT_EQ(module->findString(text::kRecoveryDriveSubtitle), nullptr);
    char buffer[64] = {'x'};
    EXPECT_EQ(module->loadString(text::kRecoveryDriveSubtitle, buffer, sizeof buffer), 0);
}

TEST(EnglishTable, KeepsTrailingBlanksAndControlCharacters) {
    // The texts whose exact ends and inner tabs are easiest to lose on the way into the table.
    rw::res::Module* module = shippedModule(kEnglishScript);
    ASSERT_NE(module, nullptr);
    // length counts all bytes, blanks at either end included, and last is the final byte.
    struct Case {
        int id;
        std::size_t length;
        char last;
    };
    // The partition format has 13 bytes only if its closing blank is kept. The encrypted suffix
    // ends in a letter but begins with a blank, so there the length of 12 is what shows that the
    // start is intact.
    const Case cases[] = {{text::kPartitionEntryFormat, 13, ' '},
                          {text::kUpdatePolicyIntro, 134, ' '},
                          {text::kConvertRecoveryDriveSubtitle, 69, ' '},
                          {text::kEncryptedSuffix, 12, 'd'}};
    for (const Case& c : cases) {
        const std::string* text = module->findString(c.id);
        ASSERT_NE(text, nullptr) << c.id;
        EXPECT_EQ(text->size(), c.length) << c.id;
        EXPECT_EQ(text->back(), c.last) << c.id;
    }
    const std::string* completion = module->findString(203);
    ASSERT_NE(completion, nullptr);
    // Searches for real line breaks and tabs. Had the table kept a backslash followed by a letter,
    // this stretch would not be found.
    EXPECT_NE(completion->find("volume:\n\n- Volume Name:\t %s\n- Update Policy:\t %s"),
              std::string::npos);
    const std::string* intro = module->findString(148);
    ASSERT_NE(intro, nullptr);
    EXPECT_NE(intro->find("Zentar(R) Velora Technology"), std::string::npos);
    // The intro contains line breaks but no backslash of its own, so one found here would be an
    // escape left as it was written.
    EXPECT_EQ(intro->find('\\'), std::string::npos); // escapes are decoded
}

} // namespace
} // namespace rw::test
