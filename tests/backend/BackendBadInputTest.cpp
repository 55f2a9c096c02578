/*
 * Sends a table of faulty requests to the backend and checks that each is refused with the
 * expected status and error code, then reads the accounts back to prove that none of them left a
 * trace. The accounts are set up first, the clock is moved so that one session is expired while
 * another is live, and then a single loop runs through the table. A second test shrinks the key
 * limit and shows that a write is taken whole or not at all.
 */
#include "ServiceFixture.h"

namespace ludo::server::testing {
namespace {

// Which ticket a case sends. The table is built before the live session exists, so it holds this
// choice and the loop turns it into a real ticket.
enum class Ticket { None, Own, Unknown, Expired };

// One faulty request and the answer it must get. The status is the HTTP one, the code is the error
// number in the reply's body.
struct BadCase {
    const char* name;
    std::string path;
    std::string body;  // raw text, so malformed bodies can be written
    Ticket ticket;
    int status;
    int code;
    // Comes last and has a default, so the rows can leave it out; just the wrong method row sets
    // it.
    std::string method = "POST";
};

class BackendBadInputTest : public ServiceFixture {};

// Filler for the length limits, such as big(101) for a device id or big(65) for a key.
std::string big(std::size_t n) {
    return std::string(n, 'a');
}

TEST_F(BackendBadInputTest, EveryRefusedRequestGetsItsErrorAndChangesNothing) {
    Login player = guest("bad-input-player");
    Login other = guest("bad-input-other");
    ASSERT_EQ(
        call("/api/v1/user-data/update", json{{"data", {{"PlayerName", "Ana"}}}}, player.ticket)
            .status,
        200);
    // This address is used by the taken email row, and the login at the end checks that its
    // password is still the one set here.
    ASSERT_EQ(
        call("/api/v1/register",
             json{{"titleId", "5E1A7"}, {"email", "taken@example.org"}, {"password", "pw-123456"}})
            .status,
        200);
    // An expired session: made now, read after its lifetime.
    std::string expiredTicket = guest("soon-expired").ticket;

    const std::string update = "/api/v1/user-data/update";
    const std::string custom = "/api/v1/login/custom-id";
    const std::string reg = "/api/v1/register";
    // Codes follow the stage that refuses: 1000 for a body that is no JSON object, 1001 for a
    // field that is missing, unknown, of the wrong type or out of range, others for a specific
    // rule. Size is checked at two levels: a 70 KB body gets 413 and 1002, while a 17 KB value in
    // an acceptable body gets 400 and 1001. The NUL row is built with + '\0' because a plain
    // literal would end at that byte.
    std::vector<BadCase> cases{
        {"malformed json", update, "{\"data\": {\"Coins\": ", Ticket::Own, 400, 1000},
        {"array body", update, "[1,2,3]", Ticket::Own, 400, 1000},
        {"empty body", custom, "", Ticket::None, 400, 1000},
        {"missing field", custom, R"({"titleId":"5E1A7"})", Ticket::None, 400, 1001},
        {"text after a NUL byte", custom,
         std::string(R"({"titleId":"5E1A7","customId":"x","createAccount":true})") + '\0' + "}",
         Ticket::None, 400, 1000},
        {"wrong type", custom, R"({"titleId":"5E1A7","customId":12,"createAccount":true})",
         Ticket::None, 400, 1001},
        {"wrong type bool", custom, R"({"titleId":"5E1A7","customId":"x","createAccount":"yes"})",
         Ticket::None, 400, 1001},
        {"null instead of a value", custom,
         R"({"titleId":"5E1A7","customId":"x","createAccount":null})", Ticket::None, 400, 1001},
        {"unknown field", custom,
         R"({"titleId":"5E1A7","customId":"x","createAccount":true,"admin":true})", Ticket::None,
         400, 1001},
        {"oversized body", update, "{\"data\":{\"Coins\":\"" + big(70 * 1024) + "\"}}", Ticket::Own,
         413, 1002},
        {"custom id too long", custom, json{{"titleId", "5E1A7"}, {"customId", big(101)}}.dump(),
         Ticket::None, 400, 1001},
        {"control characters", custom, json{{"titleId", "5E1A7"}, {"customId", "a\nb"}}.dump(),
         Ticket::None, 400, 1001},
        {"wrong title", custom,
         json{{"titleId", "FFFFF"}, {"customId", "x"}, {"createAccount", true}}.dump(),
         Ticket::None, 403, 1005},
        {"invalid email", reg,
         json{{"titleId", "5E1A7"}, {"email", "not-an-address"}, {"password", "pw-123456"}}.dump(),
         Ticket::None, 400, 1014},
        {"email with two @", reg,
         json{{"titleId", "5E1A7"}, {"email", "a@b@example.org"}, {"password", "pw-123456"}}.dump(),
         Ticket::None, 400, 1014},
        {"email with @@", reg,
         json{{"titleId", "5E1A7"}, {"email", "a@@example.org"}, {"password", "pw-123456"}}.dump(),
         Ticket::None, 400, 1014},
        {"email starting with @", reg,
         json{{"titleId", "5E1A7"}, {"email", "@a@example.org"}, {"password", "pw-123456"}}.dump(),
         Ticket::None, 400, 1014},
        {"email with space", reg,
         json{{"titleId", "5E1A7"}, {"email", "a b@example.org"}, {"password", "pw-123456"}}.dump(),
         Ticket::None, 400, 1014},
        {"empty password", reg,
         json{{"titleId", "5E1A7"}, {"email", "new@example.org"}, {"password", ""}}.dump(),
         Ticket::None, 400, 1001},
        {"short password", reg,
         json{{"titleId", "5E1A7"}, {"email", "new@example.org"}, {"password", "12345"}}.dump(),
         Ticket::None, 400, 1015},
        {"taken email", reg,
         json{{"titleId", "5E1A7"}, {"email", "taken@example.org"}, {"password", "pw-999999"}}
             .dump(),
         Ticket::None, 409, 1013},
        {"empty password login", "/api/v1/login/email",
         json{{"titleId", "5E1A7"}, {"email", "taken@example.org"}, {"password", ""}}.dump(),
         Ticket::None, 400, 1001},
        {"no ticket", update, json{{"data", {{"Coins", "1"}}}}.dump(), Ticket::None, 401, 1010},
        {"unknown ticket", update, json{{"data", {{"Coins", "1"}}}}.dump(), Ticket::Unknown, 401,
         1010},
        {"expired ticket", update, json{{"data", {{"Coins", "1"}}}}.dump(), Ticket::Expired, 401,
         1010},
        {"another player's record", update,
         json{{"playerId", other.playerId}, {"data", {{"Coins", "1"}}}}.dump(), Ticket::Own, 403,
         1021},
        {"value not a string", update, json{{"data", {{"Coins", 1}}}}.dump(), Ticket::Own, 400,
         1001},
        {"value too long", update, json{{"data", {{"Coins", big(17 * 1024)}}}}.dump(), Ticket::Own,
         400, 1001},
        {"key too long", update, json{{"data", {{big(65), "1"}}}}.dump(), Ticket::Own, 400, 1001},
        {"empty update", update, json{{"data", json::object()}}.dump(), Ticket::Own, 400, 1001},
        {"bad permission", update,
         json{{"data", {{"Coins", "1"}}}, {"permission", "Everyone"}}.dump(), Ticket::Own, 400,
         1001},
        {"bad player id", "/api/v1/user-data/read", json{{"playerId", "abc"}}.dump(), Ticket::Own,
         400, 1001},
        {"lower-case player id", "/api/v1/user-data/read",
         json{{"playerId", "0123456789abcdef"}}.dump(), Ticket::Own, 400, 1001},
        {"unknown player", "/api/v1/user-data/read", json{{"playerId", "0123456789ABCDEF"}}.dump(),
         Ticket::Own, 404, 1020},
        {"unknown app id", "/api/v1/auth-token", json{{"appId", "x"}}.dump(), Ticket::Own, 400,
         1040},
        {"empty display name", "/api/v1/account/display-name", json{{"displayName", ""}}.dump(),
         Ticket::Own, 400, 1001},
        {"forged social token", "/api/v1/account/link-social",
         json{{"accessToken", "SBXforged"}, {"forceLink", true}}.dump(), Ticket::Own, 401, 1016},
        {"unknown request", "/api/v1/admin/drop", "{}", Ticket::Own, 404, 1003},
        {"wrong method", update, "", Ticket::Own, 405, 1004, "GET"},
    };

    // Sessions last 7 days, 604,800 seconds. This stops 10 seconds short, so the login on the next
    // line happens at 604,790. After 20 more seconds the old ticket is 604,810 seconds old and
    // expired, while the fresh one is 20 seconds old.
    now += 7 * 24 * 3600 - 10;
    std::string freshTicket = guest("bad-input-player").ticket;  // same account, a live session
    now += 20;  // expiredTicket is now past its lifetime

    for (const auto& c : cases) {
        std::string ticket;
        switch (c.ticket) {
            case Ticket::None:
                // The ticket stays empty, which is how call() is told that the request has none.
                break;
            case Ticket::Own:
                ticket = freshTicket;
                break;
            case Ticket::Unknown:
                // Random text of a ticket's kind that was not handed out by any login, so it must
                // be treated like a missing one.
                ticket = randomHex(32);
                break;
            case Ticket::Expired:
                ticket = expiredTicket;
                break;
        }
        // The cases share one fixture and run in order, so a request that wrongly succeeded would
        // also show in the records read after the loop.
        Reply reply = call(c.path, c.body, ticket, c.method);
        // The row's name and the reply go into the message, since all rows fail on these same
        // lines.
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.dump();
        EXPECT_EQ(errorCode(reply), c.code) << c.name << ": " << reply.body.dump();
        // value() falls back to an empty string when the message is missing, so a missing message
        // fails the check just as an empty one does.
        EXPECT_FALSE(reply.body["error"].value("message", "").empty()) << c.name;
    }
    EXPECT_NE(log.all().find("refused /api/v1/user-data/update"), std::string::npos);

    Reply read = call("/api/v1/user-data/read", json{{"playerId", player.playerId}}, freshTicket);
    // Two keys, as before the loop. Several rows tried to set Coins to "1", so 5000 shows that
    // none got through, and also that the second login brought no second grant.
    ASSERT_EQ(read.body["data"].size(), 2u) << read.body.dump();
    EXPECT_EQ(read.body["data"]["Coins"]["value"], "5000");  // the server's first-login grant
    EXPECT_EQ(read.body["data"]["PlayerName"]["value"], "Ana");
    // The row aimed at another player's record must not have reached it.
    Reply otherRead =
        call("/api/v1/user-data/read", json{{"playerId", other.playerId}}, freshTicket);
    // Only the server's first-login grant.
    EXPECT_EQ(otherRead.body["data"].size(), 1u) << otherRead.body.dump();
    EXPECT_EQ(otherRead.body["data"]["Coins"]["value"], "5000");
    // The refused second registration came with pw-999999. That the first password still logs in
    // shows it was not overwritten.
    EXPECT_EQ(
        call("/api/v1/login/email",
             json{{"titleId", "5E1A7"}, {"email", "taken@example.org"}, {"password", "pw-123456"}})
            .status,
        200);
}

// Three keys is small enough for a single write to pass the limit.
class SmallKeyLimit : public ServiceFixture {
    void adjust(BackendConfig& config) override { config.maxKeysPerPlayer = 3; }
};

// Traces the limit of 3. After a and b, a write of a, c and d would make four keys and is refused;
// the last write adds just c, which makes three and fits. The server's Coins therefore does not
// count towards the limit.
TEST_F(SmallKeyLimit, AWriteThatWouldPassTheKeyLimitIsRefusedWhole) {
    Login player = guest("many-keys");
    ASSERT_EQ(
        call("/api/v1/user-data/update", json{{"data", {{"a", "1"}, {"b", "2"}}}}, player.ticket)
            .status,
        200);
    // The write mixes a key that exists with two new ones, so a partial write would show: a would
    // read "9" or c would be there.
    Reply refused = call("/api/v1/user-data/update",
                         json{{"data", {{"a", "9"}, {"c", "3"}, {"d", "4"}}}}, player.ticket);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(errorCode(refused), 1022);
    Reply read = call("/api/v1/user-data/read", json{{"playerId", player.playerId}}, player.ticket);
    EXPECT_EQ(read.body["data"].size(), 3u);  // with the server's "Coins"
    // The change to a was allowed by itself, but it was refused along with the rest, so the old
    // value stands.
    EXPECT_EQ(read.body["data"]["a"]["value"], "1");
    // Rewriting existing keys is always fine.
    EXPECT_EQ(call("/api/v1/user-data/update", json{{"data", {{"a", "5"}, {"b", "6"}, {"c", "7"}}}},
                   player.ticket)
                  .status,
              200);
}

}  // namespace
}  // namespace ludo::server::testing
