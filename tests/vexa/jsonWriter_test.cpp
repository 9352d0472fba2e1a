// The writer of machine files gives, byte for byte, what the general serializer gives, also for
// a document read from a text whose members it copies as they stand, and after edits of it.
#include "simulated/JsonReader.h"
#include "simulated/JsonWriter.h"
#include "vexa/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vexa::detail {
namespace {

// These documents are built from Json values, with no text behind them to copy, so the writer has
// to spell out each part itself.
TEST(JsonWriter, WritesWhatTheGeneralSerializerWrites) {
    Json unusual = Json::object();
    unusual["escapes"] = "q\" b\\ \b\f\n\r\t \x01 \x1f \x7f";
    unusual["utf8"] = "caf\xc3\xa9 \xe2\x82\xac";
    // The literal is split because \xff followed by b would be read as one longer hex escape.
    // Neither \xff nor a closing \xc3 without its second byte is valid UTF-8, so both must come
    // out as the replacement character.
    unusual["broken utf8"] = "a\xff"
                             "b\xc3";
    unusual["key with \"quote\""] = 1;
    unusual["fraction"] = 2.5;
    unusual["exponent"] = 1e300;
    // The list includes the largest unsigned and the smallest signed 64-bit value. The latter is
    // written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
    unusual["numbers"] = {0, 1u, -1, 18446744073709551615u, -9223372036854775807 - 1};
    unusual["empty"] = {{"object", Json::object()}, {"list", Json::array()}, {"text", ""}};
    unusual["nested"] = Json::array({Json::array({Json::array({nullptr, true, false})})});
    const std::vector<Json> docs = {
        Json::parse(vexa::sim::sampleMachine()),
        unusual,
        Json::object(),
        Json::array(),
        Json("top"),
        Json(7),
    };
    for (const Json& doc : docs) {
        Document d;
        d.root = d.fromJson(doc);
        std::string written;
        writeJson(d, written);
        // The replace handler is needed: with the default one, dump throws on the broken UTF-8
        // above.
        EXPECT_EQ(written, doc.dump(2, ' ', false, Json::error_handler_t::replace));
    }
}

// EXPECT is used because an ASSERT cannot leave a function that returns a value. A refused text
// therefore comes back as null, and callers must assert the pointer before using it.
std::unique_ptr<Document> readText(const std::string& text) {
    auto doc = readPlainJson(std::make_shared<const FileText>(text));
    EXPECT_TRUE(doc) << text;
    return doc;
}

std::string written(const Document& doc) {
    std::string out;
    writeJson(doc, out);
    return out;
}

// Texts as the writer writes them (copied) and spelt otherwise (written anew), each written
// back as the general serializer writes its document.
TEST(JsonWriter, WritesAReadTextAsTheGeneralSerializerWould) {
    const Json sample = Json::parse(vexa::sim::sampleMachine());
    const std::vector<std::string> texts = {
        sample.dump(2),
        sample.dump(2) + "\n",
        sample.dump(),
        sample.dump(4),
        sample.dump(1, '\t'),
        "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {}\n}",
        "{\n  \"a\": 1 ,\n  \"b\": 2\n}",
        "{\n  \"a\": 1,\n   \"b\": 2\n}",
        "{\n  \"a\": 1,\n  \"b\": 2\n }",
        "{\n  \"a\":  1,\n  \"b\":2\n}",
        "{\n  \"a\": { },\n  \"b\": [ ]\n}",
        "{\n  \"a\": -0,\n  \"b\": -7\n}",
        "{\n  \"s\\/\": \"x\\/y\",\n  \"t\": \"q\\\"\\n\",\n  \"u\": \"del\x7f\"\n}",
        "{\n  \"a\": [\n    {\n      \"b\": 1\n    },\n    {\n    \"c\": 2\n    }\n  ]\n}",
        "{\r\n  \"a\": 1\r\n}",
    };
    for (const std::string& text : texts) {
        const auto doc = readText(text);
        ASSERT_TRUE(doc);
        // Whatever spelling was read, the result has the two-space layout and no newline at the
        // end. So a final "\n" and the "\r" of a line end go, "x\/y" comes back as "x/y", and -0
        // as 0.
        EXPECT_EQ(written(*doc), Json::parse(text).dump(2)) << text;
    }
}

// Every kind of edit, on a document read from the writer's own text: what is written is the
// edited document, nothing of the old text copied in its place.
TEST(JsonWriter, WritesTheEditsOfAReadDocument) {
    // The text has to be in the writer's own layout: there members can be copied as they stand, so
    // a stale copy after an edit would show.
    const std::string text = Json::parse(vexa::sim::sampleMachine()).dump(2);
    using Edit = std::function<void(Document&)>;
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"a value replaced", [](Document& d) { d.set(d.root, "system", Document::number(3)); }},
        {"a member added", [](Document& d) { d.set(d.root, "extra", d.text("x")); }},
        {"a member in the middle removed", [](Document& d) { d.erase(d.root, "disks"); }},
        {"the first member removed", [](Document& d) { d.erase(d.root, "system"); }},
        {"an item pushed",
         [](Document& d) {
             // The pointers from edit are used unchecked here and below, so the sample must have
             // arrays, ports, system and at least two disks, the first of them with a partition
             // that holds a logical disk.
             d.push(*d.edit(d.root, "arrays"), d.object({{"id", d.text("a9")}}));
         }},
        {"a nested value replaced",
         [](Document& d) {
             Value& disk = d.edit(d.root, "disks")->items[1];
             d.set(disk, "model", d.text("NEW MODEL"));
         }},
        {"a nested member removed",
         [](Document& d) {
             Value& disk = d.edit(d.root, "disks")->items[0];
             d.erase(disk, "serial");
         }},
        {"a member set on a list, which becomes an object",
         [](Document& d) { d.set(*d.edit(d.root, "ports"), "x", Document::number(1)); }},
        {"an item pushed on an object, which becomes a list",
         [](Document& d) { d.push(*d.edit(d.root, "system"), Document::number(2)); }},
        {"deep in a list of lists",
         [](Document& d) {
             // Each level is reached by edit from the one above. The old texts of the disk, the
             // partition and the logical disk contain the old label, so copying any of the three
             // would lose the change.
             Value& disk = d.edit(d.root, "disks")->items[0];
             Value& part = d.edit(disk, "partitions")->items[0];
             Value& ld = d.edit(part, "logicalDisks")->items[0];
             d.set(ld, "label", d.text("Renamed"));
         }},
    };
    for (const auto& [what, edit] : edits) {
        // A fresh document for each edit, so no edit rests on an earlier one.
        const auto doc = readText(text);
        ASSERT_TRUE(doc);
        edit(*doc);
        EXPECT_EQ(written(*doc), doc->toJson(doc->root).dump(2)) << what;
        // Without this an edit that did nothing would pass, as both sides above would then show
        // the old document.
        EXPECT_NE(written(*doc), text) << what << ": the edit must show";
    }
}

} // namespace
} // namespace vexa::detail
