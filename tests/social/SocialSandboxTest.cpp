/*
 * Runs the sandbox social service through its HTTP-style routes and checks the PNG encoder behind
 * its profile pictures. The service tests create accounts, use the returned tokens for graph
 * reads, game requests and shares, and compare the JSON replies and status codes. The graph helper
 * leaves the status of its latest read in a fixture field, so that field must be checked before
 * the next graph call. The PNG test takes the encoder's output apart chunk by chunk and compares
 * the inflated bytes with the source pixels.
 */
#include <zlib.h>

#include <cstring>

#include "../backend/ServiceFixture.h"
#include "server/core/Png.h"

namespace ludo::server::testing {
namespace {

class SocialSandboxTest : public ServiceFixture {
protected:
    // Returns the parsed body and stores the status beside it, so a test can check both for
    // refusals too. The body has to be JSON even when the request fails.
    json graph(const std::string& token, const std::string& node, const std::string& fields,
               std::map<std::string, std::string> query = {}) {
        // The fields argument replaces an entry of the same name in the query; other entries, such
        // as a limit, pass through.
        query["fields"] = fields;
        auto response = socialCall("GET", "/social/v1/graph" + node, nullptr, token, query);
        lastStatus = response.status;
        return json::parse(response.body);
    }
    int lastStatus = 0;
};

// Reads four bytes with the most significant first, as PNG stores its numbers: 00 00 00 C8 gives
// 200. The caller must make sure that at + 3 lies inside the data. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended and spoiling the higher bits.
std::uint32_t bigEndianAt(const std::string& data, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 3]));
}

// Read back as a decoder would: every chunk's CRC holds and the image data inflates to the
// pixels, row by row behind a filter byte.
TEST(Png, ChunksCarryTheirChecksumsAndTheDataInflatesToThePixels) {
    const RgbImage image = makeProfilePicture("0123456789ABCDEF", 64);
    const std::string png = encodePng(image);
    // The explicit length of 8 fixes how many bytes of the PNG signature are compared.
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string idat;
    std::vector<std::string> types;
    // A chunk takes at least 12 bytes: four each for length, type and checksum. The loop stops
    // once fewer remain.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = bigEndianAt(png, at);
        // The length comes from the data being tested, so it is checked before it is used to reach
        // the chunk's content and checksum.
        ASSERT_LE(at + 12 + length, png.size());
        const std::string type = png.substr(at + 4, 4);
        // A PNG checksum covers the type and the content but not the length field, hence the start
        // at + 4 and the size 4 + length.
        const auto* checked = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        EXPECT_EQ(bigEndianAt(png, at + 8 + length),
                  ::crc32(::crc32(0L, Z_NULL, 0), checked, 4 + length))
            << type;
        if (type == "IDAT") {
            // The format lets one zlib stream span several IDAT chunks, so the pieces are joined
            // before inflating.
            idat += png.substr(at + 8, length);
        }
        types.push_back(type);
        // The IHDR chunk holds 13 bytes of content, so the first step goes from 8 to 33.
        at += 12 + length;
    }
    // The exact list also fixes the order and rules out extra chunks, so adding metadata to the
    // encoder would fail here.
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Three bytes per pixel give 192 bytes a row, or 193 with the filter byte, so 64 rows make
    // 12352 bytes.
    const std::size_t row = 64 * 3;
    std::string raw((row + 1) * 64, '\0');
    // On entry this is the room in the buffer, and uncompress replaces it with the number of bytes
    // written. The later size check therefore catches short image data.
    uLongf size = static_cast<uLongf>(raw.size());
    ASSERT_EQ(
        ::uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                     reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())),
        Z_OK);
    ASSERT_EQ(size, raw.size());
    for (std::size_t y = 0; y < 64; ++y) {
        // Filter type 0 leaves a row unchanged, which is why the bytes after it can be compared
        // directly with the pixels.
        EXPECT_EQ(raw[y * (row + 1)], '\0');
        EXPECT_EQ(0,
                  std::memcmp(raw.data() + y * (row + 1) + 1, image.pixels.data() + y * row, row))
            << "row " << y;
    }
    // For this picture the whole file must stay below 12352 / 4 = 3088 bytes.
    EXPECT_LT(png.size(), raw.size() / 4);  // a flat pattern compresses well
}

TEST_F(SocialSandboxTest, SignInGrantsTheAskedPermissionsAndGraphReadsHaveTheirShapes) {
    auto [userId, token] = socialAccount("Dana Lee");
    auto [friendId, friendToken] = socialAccount("Eli Ray");
    (void)friendToken;
    // The friendship has to exist before the friends read below, which expects exactly this one
    // entry.
    ASSERT_EQ(socialCall("POST", "/social/v1/friends", json{{"friendId", friendId}}, token).status,
              200);
    auto identity = social->verifyAccessToken(token);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->userId, userId);
    // The account was created without naming permissions, so this list is the fixture's default,
    // and its order counts.
    EXPECT_EQ(identity->permissions,
              (std::vector<std::string>{"public_profile", "email", "user_friends"}));

    json name = graph(token, "/me", "name");
    EXPECT_EQ(lastStatus, 200);
    EXPECT_EQ(name["name"], "Dana Lee");
    EXPECT_EQ(name["id"], userId);

    json picture = graph(token, "/me", "picture.width(200).height(200)");
    EXPECT_EQ(picture["picture"]["data"]["width"], 200);
    std::string url = picture["picture"]["data"]["url"];
    EXPECT_EQ(url, "http://127.0.0.1:7777/social/v1/picture/" + userId + "?width=200&height=200");

    json friends = graph(token, "/me/invitable_friends", "id,name,picture.width(100).height(100)",
                         {{"limit", "5000"}});
    ASSERT_EQ(friends["data"].size(), 1u) << friends.dump();
    EXPECT_EQ(friends["data"][0]["id"], friendId);
    EXPECT_EQ(friends["data"][0]["name"], "Eli Ray");
    EXPECT_NE(friends["data"][0]["picture"]["data"]["url"].get<std::string>().find("width=100"),
              std::string::npos);

    // The picture is fetched with an empty token, so this route must answer without a sign-in.
    auto png = socialCall("GET", "/social/v1/picture/" + userId, nullptr, "",
                          {{"width", "200"}, {"height", "200"}});
    EXPECT_EQ(png.status, 200);
    EXPECT_EQ(png.contentType, "image/png");
    // The signature (8) and the whole IHDR chunk (4 + 4 + 13 + 4 = 25) make 33 bytes, so the reads
    // at 16 and 20 stay inside the body.
    ASSERT_GT(png.body.size(), 33u);
    EXPECT_EQ(png.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bigEndianAt(png.body, 16), 200u);  // IHDR width
    EXPECT_EQ(bigEndianAt(png.body, 20), 200u);  // IHDR height
    // Compares only the length with a picture made from the same user id; the bytes themselves are
    // not compared.
    EXPECT_EQ(png.body.size(), encodePng(makeProfilePicture(userId, 200)).size());
}

TEST_F(SocialSandboxTest, GraphRefusesBadTokensMissingPermissionsAndUnknownPaths) {
    // This account lacks user_friends, so its token is valid but the friends read is refused with
    // 403, not 401.
    auto [userId, token] = socialAccount("No Friends", {"public_profile"});
    (void)userId;
    json noFriends = graph(token, "/me/invitable_friends", "id,name");
    EXPECT_EQ(lastStatus, 403);
    // This 200 is the error code inside the body, separate from the HTTP status 403.
    EXPECT_EQ(noFriends["error"]["code"], 200);
    json badToken = graph("SBXnot-a-token", "/me", "name");
    EXPECT_EQ(lastStatus, 401);
    EXPECT_EQ(badToken["error"]["code"], 190);
    // One unknown field refuses the whole read, even though name alone would be answered.
    json unknownField = graph(token, "/me", "name,password");
    EXPECT_EQ(lastStatus, 400);
    EXPECT_EQ(unknownField["error"]["code"], 100);
    graph(token, "/me", "picture.width(abc)");
    EXPECT_EQ(lastStatus, 400);
    graph(token, "/someone_else", "name");
    EXPECT_EQ(lastStatus, 400);
    // A wrong sandbox secret grants nothing.
    auto created =
        json::parse(socialCall("POST", "/social/v1/accounts", json{{"name", "Mallory"}}).body);
    auto refused = socialCall("POST", "/social/v1/oauth/token",
                              json{{"userId", created["id"]}, {"secret", "guess"}});
    EXPECT_EQ(refused.status, 401);
}

TEST_F(SocialSandboxTest, GameRequestsAndSharesReportCancelledErrorAndIds) {
    auto [userId, token] = socialAccount("Host");
    auto [friendId, friendToken] = socialAccount("Guest");
    (void)friendToken;
    auto sent = json::parse(
        socialCall("POST", "/social/v1/apprequests",
                   json{{"message", "Come play this great game!"}, {"to", {friendId}}}, token)
            .body);
    EXPECT_FALSE(sent["cancelled"].get<bool>());
    EXPECT_EQ(sent["error"], "");
    EXPECT_FALSE(sent["request"].get<std::string>().empty());
    // The store is asked directly, so the test sees what was recorded and not just what the reply
    // claims.
    EXPECT_EQ(store->gameRequestCount(userId), 1u);

    auto cancelled =
        json::parse(socialCall("POST", "/social/v1/apprequests",
                               json{{"message", "x"}, {"to", {friendId}}, {"cancel", true}}, token)
                        .body);
    EXPECT_TRUE(cancelled["cancelled"].get<bool>());
    auto unknown = json::parse(
        socialCall("POST", "/social/v1/apprequests", json{{"message", "x"}, {"to", {"999"}}}, token)
            .body);
    EXPECT_FALSE(unknown["error"].get<std::string>().empty());
    // Still one: neither the cancelled request nor the one to an unknown id was recorded.
    EXPECT_EQ(store->gameRequestCount(userId), 1u);

    auto shared = json::parse(
        socialCall("POST", "/social/v1/share",
                   json{{"link", "https://example.org/store/quindlex.ludo.game"},
                        {"title", "I'm playing Ludo Zarnico!. Available on Android and iOS."},
                        {"description", ""}},
                   token)
            .body);
    EXPECT_FALSE(shared["cancelled"].get<bool>());
    EXPECT_EQ(shared["error"], "");
    EXPECT_EQ(shared["postId"], "");  // read permissions only: no post id
    auto [publisherId, publisherToken] =
        socialAccount("Publisher", {"public_profile", "publish_actions"});
    auto published = json::parse(socialCall("POST", "/social/v1/share",
                                            json{{"link", "https://example.org/x"}}, publisherToken)
                                     .body);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // post id begins with the publisher's id and an underscore.
    EXPECT_EQ(published["postId"].get<std::string>().rfind(publisherId + "_", 0), 0u);
    // A link with a javascript scheme is reported in the error field of the reply, as an unknown
    // recipient is above.
    auto badLink = json::parse(
        socialCall("POST", "/social/v1/share", json{{"link", "javascript:alert(1)"}}, token).body);
    EXPECT_FALSE(badLink["error"].get<std::string>().empty());
    auto cancelledShare =
        json::parse(socialCall("POST", "/social/v1/share",
                               json{{"link", "https://x.org"}, {"cancel", true}}, token)
                        .body);
    EXPECT_TRUE(cancelledShare["cancelled"].get<bool>());
}

}  // namespace
}  // namespace ludo::server::testing
