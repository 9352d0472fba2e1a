// The single-pass reader of machine files: whatever it reads, it reads exactly as the general
// parser does (values, order, and the kind of every number); whatever it leaves alone, the
// general parser gets.
#include "simulated/JsonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::detail {
namespace {

std::unique_ptr<Document> read(const std::string& text) {
    return readPlainJson(std::make_shared<const FileText>(text));
}

// Same structure, same order, same kind of every value (unsigned, signed, text, ...).
void expectSameTree(const Json& a, const Json& b, const std::string& at) {
    ASSERT_EQ(a.type(), b.type()) << at;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << at;
        auto ia = a.begin();
        auto ib = b.begin();
        for (; ia != a.end(); ++ia, ++ib) {
            ASSERT_EQ(ia.key(), ib.key()) << at;
            expectSameTree(ia.value(), ib.value(), at + "." + ia.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << at;
        for (std::size_t i = 0; i < a.size(); ++i)
            expectSameTree(a[i], b[i], at + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a, b) << at;
    }
}

TEST(PlainJsonReader, ReadsWhatTheGeneralParserReads) {
    const std::vector<std::string> texts = {
        "{}",
        " \n\t{ } \r\n",
        "[]",
        "[1, 2 ,3]",
        "{\"b\": 1, \"a\": 2, \"c\": {\"z\": [true, false, null]}}",
        "{\"n\": 0, \"neg\": -5, \"negZero\": -0, \"big\": 18446744073709551615,"
        " \"min\": -9223372036854775808, \"max\": 9223372036854775807}",
        "{\"s\": \"plain\", \"e\": \"q\\\" b\\\\ s\\/ \\b\\f\\n\\r\\t\", \"empty\": \"\"}",
        "{\"disks\": [{\"id\": \"d0\", \"handle\": 1001, \"partitions\": [{\"logicalDisks\": "
        "[{\"label\": \"Data\", \"deviceId\": \"X:\"}]}]}]}",
        "\"top\"",
        "42",
        "[[[[[[[[[[]]]]]]]]]]",
    };
    for (const std::string& text : texts) {
        const std::unique_ptr<Document> doc = read(text);
        ASSERT_TRUE(doc) << text;
        expectSameTree(doc->toJson(doc->root), Json::parse(text), text);
    }
}

TEST(PlainJsonReader, LeavesEverythingElseToTheGeneralParser) {
    const std::vector<std::string> texts = {
        // The general parser's own cases: it alone decides what they mean.
        "{\"f\": 1.5}", "{\"f\": 1e3}", "{\"f\": -2E-1}", "{\"big\": 18446744073709551616}",
        "{\"neg\": -9223372036854775809}", "{\"u\": \"\\u00e9\"}", "{\"u\": \"caf\xc3\xa9\"}",
        "{\"a\": 1, \"a\": 2}", "\xef\xbb\xbf{}", std::string(100, '[') + std::string(100, ']'),
        // Broken texts: the general parser names the place.
        "", " ", "{", "{\"a\" 1}", "{\"a\": 1,}", "[1,]", "[1 2]", "{a: 1}", "{\"a\": 01}",
        "{\"a\": -}", "{\"a\": tru}", "{\"a\": nul}", "{} x", "{\"a\": \"tab\there\"}",
        "{\"a\": \"open", "{\"a\": \"\\x\"}", "/* note */ {}", "{\"a\": +1}", "[.5]"};
    for (const std::string& text : texts)
        EXPECT_FALSE(read(text)) << text;
}

} // namespace
} // namespace vexa::detail
