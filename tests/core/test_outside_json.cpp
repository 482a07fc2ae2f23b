// JSON from outside nested too deep counts as no document: writing such a value back out
// (a push id in an address, the ads version in a file, a state dump) would recurse once
// per level and overflow the stack.
#include <string>

#include "ads/ads_fixture.h"
#include "core/util.h"

namespace {

std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

TEST(OutsideJson, DepthLimit) {
    EXPECT_FALSE(db::parse_json(nested(db::kJsonDepth)).is_discarded());
    EXPECT_TRUE(db::parse_json(nested(db::kJsonDepth + 1)).is_discarded());
    EXPECT_TRUE(db::parse_json(R"({"a":)" + nested(100000) + "}").is_discarded());
    EXPECT_EQ(db::parse_json(R"({"sid":12,"x":[[1],{"y":"z"}]})")["x"][1]["y"], "z");
    EXPECT_TRUE(db::parse_json("{nope").is_discarded());
    EXPECT_TRUE(db::list_read(nested(100000, R"("a")")).empty());
    // The reader that keeps numbers as written has the same limit, and reads the rest alike.
    EXPECT_FALSE(db::parse_json_numbers_as_written(nested(db::kJsonDepth)).is_discarded());
    EXPECT_TRUE(db::parse_json_numbers_as_written(nested(db::kJsonDepth + 1)).is_discarded());
    EXPECT_TRUE(db::parse_json_numbers_as_written("{nope").is_discarded());
    auto j = db::parse_json_numbers_as_written(R"({"a":[1,-2,1.50,{"b":null,"c":true}],"d":"x","e":12345678901234567890123})");
    EXPECT_EQ(j, db::json::parse(R"({"a":[1,-2,"1.50",{"b":null,"c":true}],"d":"x","e":"12345678901234567890123"})"));
}

TEST(OutsideJson, DeepAnswersAndPushesAreIgnored) {
    const std::string deep = nested(200000);
    auto r = dbt::run_sim("2 push remote {\"sid\":" + deep + "}\n3 push remote " + deep +
                              "\n10 dump\n",
                          {"--network", "on", "--ads-server", "http://127.0.0.1:9/"});
    EXPECT_EQ(r.code, 0) << r.err.substr(0, 300);
    EXPECT_EQ(r.events("state").size(), 1u);

    dbt::AdsStarts s;
    s.server.list = R"({"ver":)" + deep + R"(,"lnk":"market://x","fil":"house.png"})";
    auto a = s.start();
    EXPECT_EQ(s.file("adsver.dat"), "<missing>");
}

}  // namespace
