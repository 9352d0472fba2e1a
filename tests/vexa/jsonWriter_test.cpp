// The writer of machine files gives, byte for byte, what the general serializer gives.
#include "JsonWriter.h"
#include "vexa/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::detail {
namespace {

TEST(JsonWriter, WritesWhatTheGeneralSerializerWrites) {
    Json unusual = Json::object();
    unusual["escapes"] = "q\" b\\ \b\f\n\r\t \x01 \x1f \x7f";
    unusual["utf8"] = "caf\xc3\xa9 \xe2\x82\xac";
    unusual["broken utf8"] = "a\xff"
                             "b\xc3";
    unusual["key with \"quote\""] = 1;
    unusual["fraction"] = 2.5;
    unusual["exponent"] = 1e300;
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
        writeJson(d.root, written);
        EXPECT_EQ(written, doc.dump(2, ' ', false, Json::error_handler_t::replace));
    }
}

} // namespace
} // namespace vexa::detail
