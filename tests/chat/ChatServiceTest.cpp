/*
 * Exercises the chat service in memory: a test hands it JSON text on behalf of a fake connection,
 * and that connection keeps every frame sent back, so the assertions read what each client was
 * told. A connection has to be opened, then authenticated with a minted token, before other ops
 * are accepted, and closing it is reported by the test itself. The first fixture and the limits
 * test let everyone see everyone's presence. The second fixture builds the service on the
 * backend's store, so that friend lists made through the HTTP API decide who sees whom.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>

#include "../backend/ServiceFixture.h"
#include "server/app/BackendStack.h"
#include "server/chat/ChatService.h"

namespace ludo::server::testing {
namespace {

// Tokens are minted for this app and checked against it, and the auth frame names it too. It also
// has to be the app a default ChatConfig accepts, since the tests leave that setting alone.
const std::string kChatApp = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";

// Stands in for a client's socket. Nothing is delivered anywhere: outgoing frames pile up in
// received, and a close is remembered by its reason.
class FakeConnection final : public WsConnection {
public:
    explicit FakeConnection(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const override { return id_; }
    std::string remoteAddress() const override { return "127.0.0.1"; }
    // Parsing throws on text that is not JSON, so a broken outgoing frame fails the test at the
    // moment it is sent.
    void sendText(std::string text) override { received.push_back(json::parse(text)); }
    // Only the reason is kept. The service's onClose is not called from here, so a test that wants
    // the disconnect handled calls it itself.
    void close(std::string reason) override { closedWith = reason; }

    // Frames of one op, in arrival order.
    std::vector<json> ofOp(const std::string& op) const {
        // The result is a copy of what has arrived so far; call again after sending more, as a
        // saved list does not grow.
        std::vector<json> out;
        for (const auto& frame : received) {
            if (frame["op"] == op) {
                out.push_back(frame);
            }
        }
        return out;
    }

    std::vector<json> received;
    // Empty means the service has not closed the connection; the flood loop relies on that to know
    // when to stop.
    std::string closedWith;

private:
    std::uint64_t id_;
};

class ChatServiceTest : public ::testing::Test {
protected:
    ChatServiceTest()
        : chat(
              ChatConfig{},
              [this](std::string_view token, std::string_view user) {
                  // The time is fixed instead of read from the clock, so a token expiring at
                  // 1'900'000'000 is still good and one at 1'700'000'000 has expired, whenever the
                  // tests run.
                  return tokens.check(token, user, kChatApp, 1'800'000'000);
              },
              everyonesPresenceVisible(), log.sink()) {}

    std::shared_ptr<FakeConnection> open() {
        auto connection = std::make_shared<FakeConnection>(++nextId);
        chat.onOpen(connection);
        return connection;
    }

    void send(const std::shared_ptr<FakeConnection>& connection, const json& frame) {
        chat.onMessage(connection, frame.dump());
    }

    // The app here is only what the frame claims; the token carries its own. Passing "other-app"
    // with a good token therefore tests the frame's app check alone.
    json authFrame(const std::string& user, const std::string& token,
                   const std::string& app = kChatApp, const std::string& version = "1.4") {
        return json{
            {"op", "auth"},         {"userId", user},
            {"appId", app},         {"appVersion", version},
            {"authType", "custom"}, {"authParameters", {{"username", user}, {"Token", token}}}};
    }

    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A failed login is reported with the user's name and the test goes on.
    std::shared_ptr<FakeConnection> connected(const std::string& user) {
        auto connection = open();
        send(connection, authFrame(user, tokens.mint(user, kChatApp, 1'900'000'000)));
        EXPECT_EQ(connection->ofOp("connected").size(), 1u) << user;
        return connection;
    }

    // Declared before chat on purpose: the service's token check reads tokens, and log.sink() is
    // called while chat is being constructed. Members are built in this order and destroyed in
    // reverse.
    TestTokens tokens;
    CapturedLog log;
    ChatService chat;
    std::uint64_t nextId = 0;
};

TEST_F(ChatServiceTest, OnlyABackendTokenForThisUserAndTheChatAppAuthenticates) {
    const std::string user = "00000000000000A1";
    struct Case {
        const char* name;
        json frame;
        std::string code;
    };
    // Each row spoils one thing in an otherwise acceptable login, so the code returned points to
    // the check that refused it.
    std::vector<Case> cases{
        {"forged token",
         authFrame(user, user + "|" + kChatApp + "|1900000000|" + std::string(64, '0')),
         "AuthFailed"},
        {"another player's token",
         authFrame(user, tokens.mint("00000000000000B2", kChatApp, 1'900'000'000)), "AuthFailed"},
        {"realtime token",
         authFrame(user, tokens.mint(user, "7c0d5a8e-3b1f-4e62-9a57-2f4d8c1b6e90", 1'900'000'000)),
         "AuthFailed"},
        {"expired token", authFrame(user, tokens.mint(user, kChatApp, 1'700'000'000)),
         "AuthFailed"},
        {"wrong app", authFrame(user, tokens.mint(user, kChatApp, 1'900'000'000), "other-app"),
         "WrongApp"},
        {"wrong version",
         authFrame(user, tokens.mint(user, kChatApp, 1'900'000'000), kChatApp, "1.3"),
         "WrongAppVersion"},
        {"missing parameters",
         json{{"op", "auth"}, {"userId", user}, {"appId", kChatApp}, {"appVersion", "1.4"}},
         "InvalidParams"},
    };
    // The token and userId agree here; only the username inside the parameters names somebody
    // else.
    auto mismatched = authFrame(user, tokens.mint(user, kChatApp, 1'900'000'000));
    mismatched["authParameters"]["username"] = "00000000000000B2";
    cases.push_back({"username differs", mismatched, "AuthFailed"});

    for (const auto& c : cases) {
        // Every case gets a fresh connection, so the count of exactly one error cannot include a
        // refusal from an earlier row.
        auto connection = open();
        send(connection, c.frame);
        ASSERT_EQ(connection->ofOp("error").size(), 1u) << c.name;
        EXPECT_EQ(connection->ofOp("error")[0]["code"], c.code) << c.name;
        EXPECT_TRUE(connection->ofOp("connected").empty()) << c.name;
        // Still not authenticated: any other op is refused.
        send(connection, json{{"op", "setStatus"}, {"status", 2}});
        EXPECT_EQ(connection->ofOp("error").back()["code"], "NotAuthenticated") << c.name;
        chat.onClose(connection);
    }
    // None of the refused logins may be counted as online; the one good login after them brings
    // the count to 1.
    EXPECT_EQ(chat.onlineUsers(), 0u);
    auto good = connected(user);
    EXPECT_EQ(chat.onlineUsers(), 1u);
}

TEST_F(ChatServiceTest, FriendsSeePresenceGoOnlineAndOffline) {
    auto ana = connected("000000000000A001");
    send(ana, json{{"op", "subscribe"}, {"channels", {"invitationsChannel"}}});
    ASSERT_EQ(ana->ofOp("subscribed").size(), 1u);
    EXPECT_EQ(ana->ofOp("subscribed")[0]["channels"][0], "invitationsChannel");

    // Following someone is answered at once with that user's current status, before any change
    // happens.
    send(ana, json{{"op", "addFriends"}, {"users", {"000000000000B002"}}});
    ASSERT_EQ(ana->ofOp("status").size(), 1u);
    EXPECT_EQ(ana->ofOp("status")[0]["status"], 0);  // not connected yet

    auto bo = connected("000000000000B002");
    send(bo, json{{"op", "setStatus"}, {"status", 2}});
    send(bo, json{{"op", "addFriends"}, {"users", {"000000000000A001"}}});
    // Two frames in total: the 0 from following and the 2 Bo set. Connecting alone told Ana
    // nothing.
    ASSERT_EQ(ana->ofOp("status").size(), 2u);
    EXPECT_EQ(ana->ofOp("status")[1]["user"], "000000000000B002");
    EXPECT_EQ(ana->ofOp("status")[1]["status"], 2);
    // Ana never set a status: Bo is told 0 for her.
    EXPECT_EQ(bo->ofOp("status").at(0)["status"], 0);

    // Closing the connection counts as a status change to 0 for followers, though Bo never sent
    // one.
    chat.onClose(bo);
    ASSERT_EQ(ana->ofOp("status").size(), 3u);
    EXPECT_EQ(ana->ofOp("status")[2]["status"], 0);

    // After unfollowing, changes are no longer sent.
    auto boAgain = connected("000000000000B002");
    send(ana, json{{"op", "removeFriends"}, {"users", {"000000000000B002"}}});
    send(boAgain, json{{"op", "setStatus"}, {"status", 2}});
    EXPECT_EQ(ana->ofOp("status").size(), 3u);
}

TEST_F(ChatServiceTest, APrivateInvitationReachesOnlyItsRecipientAndTheSendersCopy) {
    auto ana = connected("000000000000A001");
    // A second connection of the same user, to show that the sender's copy goes to all her devices
    // and not just to the one that sent it.
    auto anaSecondDevice = connected("000000000000A001");
    auto bo = connected("000000000000B002");
    auto cy = connected("000000000000C003");
    const std::string invitation = "INVITE_TO_PLAY_PRIVATE;Player7;2000;12345678";

    send(ana, json{{"op", "sendPrivate"}, {"to", "000000000000B002"}, {"message", invitation}});
    ASSERT_EQ(bo->ofOp("private").size(), 1u);
    // The frame Ana sent has no sender field; the service fills it in from the connection's
    // authenticated user.
    EXPECT_EQ(bo->ofOp("private")[0]["sender"], "000000000000A001");
    EXPECT_EQ(bo->ofOp("private")[0]["message"], invitation);
    EXPECT_EQ(ana->ofOp("private").size(), 1u);
    EXPECT_EQ(ana->ofOp("private")[0]["sender"], "000000000000A001");
    EXPECT_EQ(anaSecondDevice->ofOp("private").size(), 1u);
    EXPECT_TRUE(cy->ofOp("private").empty());

    // A message that names its own sender is refused and delivered to no one.
    send(cy, json{{"op", "sendPrivate"},
                  {"to", "000000000000B002"},
                  {"sender", "000000000000A001"},
                  {"message", invitation}});
    EXPECT_EQ(cy->ofOp("error").back()["code"], "SenderNotAllowed");
    EXPECT_EQ(bo->ofOp("private").size(), 1u);
    EXPECT_NE(log.all().find("named its own sender"), std::string::npos);
}

TEST_F(ChatServiceTest, MalformedFramesGetErrorsAndFloodsAreCutOff) {
    auto ana = connected("000000000000A001");
    auto bob = connected("000000000000B002");
    // Bob follows Ana before the bad frames start. He holds one status frame now, so a refused
    // setStatus that still got through would show up as a second one.
    send(bob, json{{"op", "addFriends"}, {"users", {"000000000000A001"}}});
    ASSERT_EQ(bob->ofOp("status").size(), 1u);
    struct Case {
        std::string text;
        std::string code;
    };
    // The large numbers would look acceptable if narrowed before the range check: 4294967297 is
    // 2^32 + 1 and becomes 1 in 32 bits, and 2.5 would truncate to 2. The row with the zero byte
    // holds a complete valid frame before it, so a parser stopping at that byte would accept it.
    // The second auth is refused for being a second one, although its app and parameters are wrong
    // as well.
    std::vector<Case> cases{
        {"not json", "InvalidFrame"},
        {"[1,2]", "InvalidFrame"},
        {R"({"op": 5})", "InvalidFrame"},
        {R"({"op": "dance"})", "UnknownOp"},
        {R"({"op": "setStatus", "status": "online"})", "InvalidParams"},
        {R"({"op": "setStatus", "status": 2, "message": null})", "InvalidParams"},
        {R"({"op": "setStatus", "status": 256})", "InvalidParams"},
        {R"({"op": "setStatus", "status": -1})", "InvalidParams"},
        {R"({"op": "setStatus", "status": 2147483648})", "InvalidParams"},
        {R"({"op": "setStatus", "status": 4294967297})", "InvalidParams"},
        {R"({"op": "setStatus", "status": 18446744073709551615})", "InvalidParams"},
        {R"({"op": "setStatus", "status": 2.5})", "InvalidParams"},
        {std::string(R"({"op": "setStatus", "status": 2})") + '\0' + "trailing", "InvalidFrame"},
        {R"({"op": "sendPrivate", "to": "000000000000B002"})", "InvalidParams"},
        {R"({"op": "sendPrivate", "to": "000000000000B002", "message": "x", "extra": 1})",
         "InvalidParams"},
        {R"({"op": "subscribe", "channels": [""]})", "InvalidParams"},
        {R"({"op": "publish", "channel": "nowhere", "message": "x"})", "NotSubscribed"},
        {R"({"op": "auth", "userId": "x", "appId": "y", "appVersion": "1.4", "authParameters": {}})",
         "AlreadyAuthenticated"},
        {std::string(R"({"op": "sendPrivate", "to": "B", "message": ")") + std::string(9000, 'x') +
             "\"}",
         "FrameTooLarge"},
    };
    for (const auto& c : cases) {
        // The raw text goes straight to the service, since send() serialises a json value and
        // could not produce broken input.
        chat.onMessage(ana, c.text);
        ASSERT_FALSE(ana->ofOp("error").empty()) << c.text.substr(0, 60);
        EXPECT_EQ(ana->ofOp("error").back()["code"], c.code) << c.text.substr(0, 60);
    }
    // Refused frames cost only an error reply; Ana stays connected through the whole table.
    EXPECT_TRUE(ana->closedWith.empty());
    EXPECT_EQ(bob->ofOp("status").size(), 1u) << "a refused status reached a follower";

    auto flooder = connected("000000000000F00D");
    // These frames are all valid, so it is their number alone that trips the limit. The cap of 200
    // ends the loop should the connection never be closed.
    for (int i = 0; i < 200 && flooder->closedWith.empty(); ++i) {
        send(flooder, json{{"op", "setStatus"}, {"status", 2}});
    }
    bool limited = false;
    for (const auto& error : flooder->ofOp("error")) {
        limited = limited || error["code"] == "RateLimited";
    }
    EXPECT_TRUE(limited);
    EXPECT_EQ(flooder->closedWith, "rate limit");
}

TEST(ChatServiceLimits, SilentConnectionsAreClosedAndOneUserHasFewConnections) {
    TestTokens tokens;
    CapturedLog log;
    ChatConfig config;
    // With zero seconds allowed, a connection that has not authenticated is overdue immediately
    // and the test needs no sleep. The others survive because each sends its auth frame right
    // after opening.
    config.authTimeoutSeconds = 0;
    config.maxConnectionsPerUser = 2;
    ChatService chat(
        config,
        [&](std::string_view token, std::string_view user) {
            return tokens.check(token, user, kChatApp, 1'800'000'000);
        },
        everyonesPresenceVisible(), log.sink());
    auto silent = std::make_shared<FakeConnection>(1);
    chat.onOpen(silent);
    std::vector<std::shared_ptr<FakeConnection>> connections;
    // Three connections log in as one user while the limit is two: ids 2 and 3 are accepted and id
    // 4 is refused.
    for (std::uint64_t id = 2; id <= 4; ++id) {
        auto connection = std::make_shared<FakeConnection>(id);
        chat.onOpen(connection);
        const std::string user = "000000000000A001";
        chat.onMessage(
            connection,
            json{{"op", "auth"},
                 {"userId", user},
                 {"appId", kChatApp},
                 {"appVersion", "1.4"},
                 {"authParameters",
                  {{"username", user}, {"Token", tokens.mint(user, kChatApp, 1'900'000'000)}}}}
                .dump());
        connections.push_back(connection);
    }
    EXPECT_EQ(silent->closedWith, "authentication timeout");
    EXPECT_EQ(connections[0]->ofOp("connected").size(), 1u);
    EXPECT_EQ(connections[1]->ofOp("connected").size(), 1u);
    ASSERT_EQ(connections[2]->ofOp("error").size(), 1u);
    EXPECT_EQ(connections[2]->ofOp("error")[0]["code"], "TooManyConnections");
    // The limit turns the newcomer away and leaves the oldest connection open.
    EXPECT_TRUE(connections[0]->closedWith.empty());
}

// The chat service as the server runs it: presence follows the backend's friend lists.
class ChatPresenceRuleTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be looked for
        // here before store and social are dereferenced.
        if (IsSkipped()) {
            return;
        }
        chat = std::make_unique<ChatService>(
            ChatConfig{},
            [this](std::string_view token, std::string_view user) {
                return tokens.check(token, user, kChatApp, 1'800'000'000);
            },
            presenceOfFriends(*store, *social), log.sink());
    }
    void TearDown() override {
        // The presence rule was built on the fixture's store and social, so the service goes
        // before the base class tears those down.
        chat.reset();
        ServiceFixture::TearDown();
    }

    std::shared_ptr<FakeConnection> connected(const std::string& user) {
        auto connection = std::make_shared<FakeConnection>(++nextId);
        chat->onOpen(connection);
        send(connection,
             json{{"op", "auth"},
                  {"userId", user},
                  {"appId", kChatApp},
                  {"appVersion", "1.4"},
                  {"authParameters",
                   {{"username", user}, {"Token", tokens.mint(user, kChatApp, 1'900'000'000)}}}});
        EXPECT_EQ(connection->ofOp("connected").size(), 1u) << user;
        return connection;
    }
    void send(const std::shared_ptr<FakeConnection>& connection, const json& frame) {
        chat->onMessage(connection, frame.dump());
    }
    // One direction only: who adds whom, which lets whom see who's presence. It grants nothing the
    // other way round.
    void befriend(const Login& who, const Login& whom) {
        ASSERT_EQ(
            call("/api/v1/friends/add", json{{"friendPlayerId", whom.playerId}}, who.ticket).status,
            200);
    }
    // The statuses `connection` was told for `user`, in order.
    static std::vector<int> statusesOf(const FakeConnection& connection, const std::string& user) {
        std::vector<int> out;
        for (const json& frame : connection.ofOp("status")) {
            if (frame["user"] == user) {
                out.push_back(frame["status"].get<int>());
            }
        }
        return out;
    }

    std::unique_ptr<ChatService> chat;
    std::uint64_t nextId = 0;
};

TEST_F(ChatPresenceRuleTest, APlayersPresenceIsSeenOnlyByThePlayersHeBefriended) {
    Login ana = guest("ana-device");
    Login bo = guest("bo-device");
    Login cy = guest("cy-device");
    befriend(bo, ana);  // Bo lets Ana see him; Cy has befriended nobody
    auto boChat = connected(bo.playerId);
    auto cyChat = connected(cy.playerId);
    send(boChat, json{{"op", "setStatus"}, {"status", 2}});
    send(cyChat, json{{"op", "setStatus"}, {"status", 2}});

    auto anaChat = connected(ana.playerId);
    // One request follows both players and gets an answer for each: Bo's real status, and 0 for Cy
    // although he has set 2.
    send(anaChat, json{{"op", "addFriends"}, {"users", {bo.playerId, cy.playerId}}});
    EXPECT_EQ(statusesOf(*anaChat, bo.playerId), std::vector<int>{2});
    // Cy looks offline to a stranger, and his later changes never reach her.
    EXPECT_EQ(statusesOf(*anaChat, cy.playerId), std::vector<int>{0});
    send(cyChat, json{{"op", "setStatus"}, {"status", 3}});
    chat->onClose(cyChat);
    EXPECT_EQ(statusesOf(*anaChat, cy.playerId), std::vector<int>{0});
    EXPECT_NE(log.all().find("have not befriended him"), std::string::npos);

    // Bo's presence still flows, going offline included.
    chat->onClose(boChat);
    EXPECT_EQ(statusesOf(*anaChat, bo.playerId), (std::vector<int>{2, 0}));

    // Once Cy befriends her, following him works.
    befriend(cy, ana);
    auto cyAgain = connected(cy.playerId);
    send(cyAgain, json{{"op", "setStatus"}, {"status", 2}});
    // The earlier follow was not kept waiting for Cy's consent, so Ana has to ask again. Her list
    // gains a single 2, from this request; the status Cy set just before did not reach her by
    // itself.
    send(anaChat, json{{"op", "addFriends"}, {"users", {cy.playerId}}});
    EXPECT_EQ(statusesOf(*anaChat, cy.playerId), (std::vector<int>{0, 2}));
}

TEST_F(ChatPresenceRuleTest, NoFrameOrRequestChangesAnotherAccountsFriends) {
    Login ana = guest("ana-device");
    Login bo = guest("bo-device");
    Login cy = guest("cy-device");
    befriend(bo, ana);
    befriend(bo, cy);
    auto anaChat = connected(ana.playerId);
    auto cyChat = connected(cy.playerId);
    send(anaChat, json{{"op", "addFriends"}, {"users", {bo.playerId}}});

    // A frame naming Ana as its owner still acts on Cy's own list only.
    send(cyChat, json{{"op", "removeFriends"}, {"users", {bo.playerId}}, {"userId", ana.playerId}});
    // Ana was told 0 when she followed Bo, who was offline. Getting the 2 now proves that her
    // follow outlived Cy's frame.
    auto boChat = connected(bo.playerId);
    send(boChat, json{{"op", "setStatus"}, {"status", 2}});
    EXPECT_EQ(statusesOf(*anaChat, bo.playerId), (std::vector<int>{0, 2}));

    // The backend acts on the session's player whatever the body names.
    const auto anaFriends = [&] {
        std::vector<std::string> ids;
        // Reads the store directly, so the check does not depend on the HTTP API it is judging.
        for (const auto& entry : store->friends(ana.playerId)) {
            ids.push_back(entry.playerId);
        }
        return ids;
    };
    // Bo's ticket decides whose list changes; the playerId in the body names Ana and must have no
    // effect on hers.
    call("/api/v1/friends/add", json{{"friendPlayerId", cy.playerId}, {"playerId", ana.playerId}},
         bo.ticket);
    call("/api/v1/friends/remove",
         json{{"friendPlayerId", bo.playerId}, {"playerId", ana.playerId}}, cy.ticket);
    EXPECT_TRUE(anaFriends().empty());
    // Gives Ana a friend to lose: with an empty list, the removal tried by Cy could not have shown
    // anything.
    befriend(ana, bo);
    call("/api/v1/friends/remove",
         json{{"friendPlayerId", bo.playerId}, {"playerId", ana.playerId}}, cy.ticket);
    EXPECT_EQ(anaFriends(), std::vector<std::string>{bo.playerId});
}

}  // namespace
}  // namespace ludo::server::testing
