/*
 * Checks that the JSON reader decodes nested values and escapes, and that refused text yields no
 * value but a reason.
 */
#include <gtest/gtest.h>

#include "platform/Json.h"

namespace ludo::platform {
namespace {

TEST(JsonReaderTest, ReadsNestedTextsWithEscapes) {
    const JsonParse parsed = parseJson(
        R"( {"picture": {"data": {"url": "http:\/\/x\/a\u00e9\ud83d\ude00\n", "w": -1.5e2}},
             "list": [1, true, null, "two"]} )",
        1024);
    ASSERT_TRUE(parsed.value) << parsed.error;
    EXPECT_EQ(parsed.value->stringAt({"picture", "data", "url"}),
              "http://x/a\xC3\xA9\xF0\x9F\x98\x80\n");
    EXPECT_EQ(*parsed.value->path({"picture", "data", "w"})->asNumber(), -150);
    EXPECT_EQ(parsed.value->get("list")->asArray()->size(), 4U);
    EXPECT_FALSE(parsed.value->stringAt({"picture", "data", "w"}));  // not text
    EXPECT_FALSE(parsed.value->stringAt({"missing", "key"}));
}

TEST(JsonReaderTest, RefusesWhatIsNotJsonWithAReason) {
    for (const char* text : {"", "{", R"({"a":})", R"({"a" 1})", "[1,]", R"("\x")", R"("\ud800")",
                             "\"tab\there\"", "nul", "1 2", R"({"a":1}})", "-", "1e", R"({1:2})"}) {
        const JsonParse parsed = parseJson(text, 1024);
        EXPECT_FALSE(parsed.value) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
    }
    // 200 brackets fit the limit of 1024, so the depth check must be what refuses them.
    EXPECT_NE(parseJson(std::string(200, '['), 1024).error.find("nested too deeply"),
              std::string::npos);
    // Three characters against a limit of 2.
    EXPECT_NE(parseJson("[1]", 2).error.find("over the limit"), std::string::npos);
}

}  // namespace
}  // namespace ludo::platform
