// The /realtime wire protocol over real WebSocket connections: authentication, bad input and
// limits, heartbeats.

#include <gtest/gtest.h>

#include <thread>

#include "TestServer.h"

namespace ludo::test {
namespace {

using nlohmann::json;

// Bounds low enough for a test to step just over them: 65 characters of content against 64, a name
// of 17 against 16, five properties against four, a frame of 4096 bytes against 2048. Whatever is
// not set here keeps its default, so changing a number here means changing the inputs of the tests
// that use it.
server::ServerConfig smallLimits() {
    server::ServerConfig config;
    config.realtime.maxFrameBytes = 2048;
    config.realtime.maxContentBytes = 64;
    config.realtime.maxProperties = 4;
    config.realtime.maxNameLength = 16;
    config.realtime.messagesPerSecond = 20;
    config.realtime.messageBurst = 20;
    return config;
}

// The count of one refusal reason in the metrics text (0 when absent).
long refusals(TestServer& server, const std::string& reason) {
    const std::string metrics = server.metrics();
    // The key takes in both quotes, the closing brace and the space, so the number follows
    // directly and a reason that is only part of a longer one does not match. It relies on reason
    // being the last label of its metric.
    const std::string key = "reason=\"" + reason + "\"} ";
    const auto at = metrics.find(key);
    // stol stops at the first character that is not a digit, so the rest of the metrics text after
    // the count does no harm.
    return at == std::string::npos ? 0 : std::stol(metrics.substr(at + key.size()));
}

// Joins first and creates the room only when the join fails, so the first caller for a name
// becomes its creator and later callers its guests. That first try is itself a join of a missing
// room, which is why the tests with a small budget of failed joins create their rooms directly
// instead.
std::unique_ptr<RawWsClient> inRoom(TestServer& server, const std::string& user,
                                    const std::string& room) {
    auto client = server.authenticated(user);
    client->send(json{{"op", "joinRoom"}, {"name", room}});
    auto joined = client->waitForAny({"joinedRoom", "joinRoomFailed"});
    if (joined && (*joined)["op"] != "joinedRoom") {
        client->send(json{{"op", "createRoom"}, {"name", room}, {"options", {{"maxPlayers", 4}}}});
        joined = client->waitFor("joinedRoom");
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns the client.
    EXPECT_TRUE(joined) << user;
    return client;
}

TEST(RealtimeAuth, RefusedHelloGetsAReasonAndTheConnectionCloses) {
    TestServer server;
    const std::string appId = server.server().config().realtimeAppId;
    struct Case {
        const char* name;
        // A function rather than a ready message, so that each token is minted when its case runs
        // and its lifetime counts from then.
        std::function<json()> hello;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"expired token", [&] { return server.hello("P1", server.token("P1", -10)); },
         "token_expired"},
        {"token of another player", [&] { return server.hello("P1", server.token("P2")); },
         "token_wrong_player"},
        {"token of another app",
         [&] { return server.hello("P1", server.token("P1", 3600, "other-app")); },
         "token_wrong_app"},
        {"forged token",
         [&] {
             // Player, application and a far expiry are all right here, so the signature is the
             // only thing left to refuse.
             return server.hello("P1", server::mintAuthToken("not-the-server-secret-at-all-xx",
                                                             {"P1", appId, 4102444800}));
         },
         "token_bad_signature"},
        {"garbage token", [&] { return server.hello("P1", "abc"); }, "token_malformed"},
        {"username differs from user id",
         [&] {
             json hello = server.hello("P1", server.token("P1"));
             // The token still matches the user id P1; only the username disagrees with it.
             hello["params"]["username"] = "P2";
             return hello;
         },
         "username_mismatch"},
        {"wrong application id",
         [&] {
             json hello = server.hello("P1", server.token("P1"));
             hello["appId"] = "something-else";
             return hello;
         },
         "wrong_app"},
        {"old protocol version",
         [&] {
             json hello = server.hello("P1", server.token("P1"));
             hello["v"] = 0;
             return hello;
         },
         "unsupported_version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawWsClient client(server.port());
        client.send(c.hello());
        // Sent right behind the hello, without waiting for the answer, so that a request already
        // on its way is tried against a refused connection. The lobby gauge after the loop shows
        // that it had no effect.
        client.send(json{{"op", "joinLobby"}});
        auto failed = client.waitFor("authFailed");
        ASSERT_TRUE(failed);
        EXPECT_EQ((*failed)["code"], c.code);
        EXPECT_FALSE((*failed)["reason"].get<std::string>().empty());
        ASSERT_TRUE(client.waitClosed());
        EXPECT_NE(client.closeReason().find("authentication failed"), std::string::npos);
        EXPECT_GE(refusals(server, std::string("auth_") + c.code), 1);
    }
    // None of them reached the lobby.
    EXPECT_NE(server.metrics().find("ludo_realtime_lobby_members 0"), std::string::npos);
}

TEST(RealtimeLimits, BadInputGetsADocumentedErrorAndIsCounted) {
    auto config = smallLimits();
    config.realtime.messageBurst = 100;  // every case below at once, none rate-limited
    TestServer server(config);
    // The client has to be in a room: the raise cases would otherwise be refused for that reason
    // first, and the in_room case needs it too.
    auto client = inRoom(server, "P1", "r1");
    struct Case {
        const char* name;
        std::string text;
        const char* replyOp;
        const char* code;
    };
    const std::string longName(17, 'n');
    // All cases run in order on one connection, so each reply also shows that the bad message
    // before it did not close the connection. The leaveRoom with a string flag comes before the
    // joinRoom case on purpose or not, but in_room there holds only if that bad leave was refused
    // without leaving. 4294967296 is 2 to the power 32, one past what 32 bits can hold.
    const std::vector<Case> cases = {
        {"malformed JSON", "{\"op\":", "error", "bad_json"},
        {"not an object", "[1,2]", "error", "bad_request"},
        {"unknown operation", R"({"op":"teleport"})", "error", "unknown_op"},
        {"reserved event code", R"({"op":"raise","code":200})", "error", "bad_code"},
        {"negative event code", R"({"op":"raise","code":-1})", "error", "bad_code"},
        {"content too large",
         json{{"op", "raise"}, {"code", 50}, {"content", std::string(65, 'x')}}.dump(), "error",
         "content_too_large"},
        {"content of a wrong type", R"({"op":"raise","code":50,"content":[1]})", "error",
         "bad_content"},
        {"integer content beyond 32 bits", R"({"op":"raise","code":50,"content":4294967296})",
         "error", "bad_content"},
        {"text after a NUL byte", std::string(R"({"op":"ping"})") + '\0' + "}", "error",
         "bad_json"},
        {"ping time as a string", R"({"op":"ping","t":"5"})", "error", "bad_request"},
        {"ping time as a boolean", R"({"op":"ping","t":true})", "error", "bad_request"},
        {"id as an object", R"({"op":"ping","id":{"a":1}})", "error", "bad_request"},
        {"id as a fraction", R"({"op":"ping","id":1.5})", "error", "bad_request"},
        {"id of 65 characters", json{{"op", "ping"}, {"id", std::string(65, 'i')}}.dump(), "error",
         "bad_request"},
        {"event code as a string", R"({"op":"raise","code":"50"})", "error", "bad_request"},
        {"reliable as a string", R"({"op":"raise","code":50,"reliable":"no"})", "error",
         "bad_request"},
        {"becomeInactive as a string", R"({"op":"leaveRoom","becomeInactive":"yes"})", "error",
         "bad_request"},
        {"joining while in a room", R"({"op":"joinRoom","name":"x"})", "joinRoomFailed", "in_room"},
        {"nickname too long", json{{"op", "setNickname"}, {"nickname", longName}}.dump(), "error",
         "name_too_long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->send(c.text);
        auto reply = client->waitFor(c.replyOp);
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["code"], c.code);
        EXPECT_FALSE((*reply)["reason"].get<std::string>().empty());
    }
    EXPECT_GE(refusals(server, "bad_json"), 1);
    // Two cases feed this counter, code 200 and code -1, so it must have reached at least 2.
    EXPECT_GE(refusals(server, "bad_code"), 2);
    EXPECT_GE(refusals(server, "content_too_large"), 1);
}

TEST(RealtimeLimits, RoomCreationLimitsAndOrder) {
    TestServer server(smallLimits());
    // This client stays outside any room: each request below is refused, and the not_in_room
    // checks after the loop depend on that. Eight cases, a raise and a leave make ten messages
    // after the hello, which fits the burst of 20.
    auto lobby = server.authenticated("P1");
    struct Case {
        const char* name;
        std::string request;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"too many properties",
         R"({"op":"createRoom","options":{"props":{"a":1,"b":2,"c":3,"d":4,"e":5}}})",
         "too_many_properties"},
        {"room name too long", R"({"op":"createRoom","name":"rrrrrrrrrrrrrrrrr"})",
         "name_too_long"},
        {"property key too long",
         R"({"op":"createRoom","options":{"props":{"kkkkkkkkkkkkkkkkk":1}}})", "name_too_long"},
        {"property of a wrong type", R"({"op":"createRoom","options":{"props":{"k":[1,2]}}})",
         "bad_property"},
        {"too many players", R"({"op":"createRoom","options":{"maxPlayers":99}})",
         "bad_max_players"},
        {"options as a list", R"({"op":"createRoom","options":[1]})", "bad_request"},
        {"random join with maxPlayers as a string", R"({"op":"joinRandom","maxPlayers":"4"})",
         "bad_request"},
        {"random join with maxPlayers as a boolean", R"({"op":"joinRandom","maxPlayers":true})",
         "bad_request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lobby->send(c.request);
        // Creation and random join answer with different operations, so either is accepted here
        // and the code tells the cases apart.
        auto reply = lobby->waitForAny({"createRoomFailed", "joinRandomFailed"});
        ASSERT_TRUE(reply);
        EXPECT_EQ((*reply)["code"], c.code);
    }
    // Out of order: raising and leaving before being in a room.
    lobby->send(json{{"op", "raise"}, {"code", 50}, {"id", 7}});
    auto raised = lobby->waitFor("error");
    ASSERT_TRUE(raised);
    EXPECT_EQ((*raised)["code"], "not_in_room");
    // A refusal carries the id of the request it answers, which lets a client match the two.
    EXPECT_EQ((*raised)["id"], 7);
    lobby->send(json{{"op", "leaveRoom"}});
    auto left = lobby->waitFor("error");
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["code"], "not_in_room");

    // Before hello nothing but ping is served.
    RawWsClient stranger(server.port());
    stranger.send(json{{"op", "joinLobby"}});
    auto refused = stranger.waitFor("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["code"], "not_authenticated");
    EXPECT_GE(refusals(server, "not_authenticated"), 1);
}

TEST(RealtimeLimits, AbuseClosesTheConnectionWithAReasonAndSparesOtherRooms) {
    TestServer server(smallLimits());
    // These two stay connected through all four abuses below and are used again at the end, which
    // shows that closing an abuser leaves another room's connections working.
    auto calmA = inRoom(server, "CALM1", "calm");
    auto calmB = inRoom(server, "CALM2", "calm");

    {
        SCOPED_TRACE("oversized frame");
        auto abuser = server.authenticated("BIG");
        abuser->send(std::string(4096, ' '));
        // 1009 is the WebSocket close code for a message too big to process. The 4096 spaces are
        // twice the frame limit, so the size alone decides.
        ASSERT_TRUE(abuser->waitClosed());
        EXPECT_EQ(abuser->closeCode(), 1009);
    }
    {
        SCOPED_TRACE("invalid UTF-8");
        auto abuser = server.authenticated("UTF");
        // C3 opens a two-byte UTF-8 sequence and must be followed by a byte from 80 to BF; 28 is a
        // plain parenthesis. The WebSocket close code for such text is 1007.
        abuser->send(std::string("{\"op\":\"ping\",\"x\":\"\xC3\x28\"}"));
        ASSERT_TRUE(abuser->waitClosed());
        EXPECT_EQ(abuser->closeCode(), 1007);
    }
    {
        SCOPED_TRACE("binary frame");
        auto abuser = server.authenticated("BIN");
        // The JSON is a valid ping; only the frame type, chosen by the second argument, is wrong.
        abuser->send(R"({"op":"ping"})", true);
        ASSERT_TRUE(abuser->waitClosed());
        EXPECT_NE(abuser->closeReason().find("binary"), std::string::npos);
    }
    {
        SCOPED_TRACE("flood");
        auto abuser = inRoom(server, "FLOOD", "flooded");
        // 200 messages at once against a burst of 20 and a refill of 20 per second. The first ones
        // over the allowance are answered with an error, and going on regardless closes the
        // connection. The abuser must be in a room, or the first error would be about that and not
        // about the rate.
        for (int i = 0; i < 200; ++i) {
            abuser->send(json{{"op", "raise"}, {"code", 50}, {"content", i}});
        }
        auto limited = abuser->waitFor("error");
        ASSERT_TRUE(limited);
        EXPECT_EQ((*limited)["code"], "rate_limited");
        ASSERT_TRUE(abuser->waitClosed());
        EXPECT_NE(abuser->closeReason().find("flood"), std::string::npos);
    }
    EXPECT_GE(refusals(server, "frame_too_large"), 1);
    EXPECT_GE(refusals(server, "invalid_utf8"), 1);
    EXPECT_GE(refusals(server, "binary_frame"), 1);
    EXPECT_GE(refusals(server, "rate_limited"), 1);
    EXPECT_GE(refusals(server, "flood"), 1);

    // The calm room still works.
    calmA->send(json{{"op", "raise"}, {"code", 172}, {"content", 1}});
    auto event = calmB->waitFor("event");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["code"], 172);
    EXPECT_EQ((*event)["content"], 1);
}

// One user churning rooms, from one connection or several, runs out of room creations; other
// players create rooms and play on.
TEST(RealtimeLimits, RoomCreationsAreLimitedPerUserAndSpareOtherPlayers) {
    server::ServerConfig config;
    config.realtime.roomCreationsPerSecond = 0.01;  // no refill within the test
    config.realtime.roomCreationBurst = 3;
    TestServer server(config);
    auto first = server.authenticated("CHURN");
    int created = 0;
    std::optional<json> refused;
    // Stops at the first refusal; the bound of ten ends the test if no refusal comes. With a burst
    // of 3 the fourth request is the refused one, leaving created at 3.
    for (int i = 0; i < 10 && !refused; ++i) {
        first->send(json{{"op", "createRoom"}});
        auto reply = first->waitForAny({"joinedRoom", "createRoomFailed"});
        ASSERT_TRUE(reply);
        if ((*reply)["op"] == "createRoomFailed") {
            refused = reply;
        } else {
            ++created;
            first->send(json{{"op", "leaveRoom"}});
            // Waiting for leftRoom puts the next createRoom clearly outside any room, so a refusal
            // can only come from the creation limit.
            ASSERT_TRUE(first->waitFor("leftRoom"));
        }
    }
    EXPECT_EQ(created, 3);
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["code"], "rate_limited");

    auto second = server.authenticated("CHURN");  // another connection of the same user
    second->send(json{{"op", "createRoom"}});
    auto again = second->waitForAny({"joinedRoom", "createRoomFailed"});
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["code"], "rate_limited");

    // OTHER1 really creates this room, since the join inside inRoom finds none. It therefore shows
    // that the spent allowance belongs to CHURN alone.
    auto a = inRoom(server, "OTHER1", "unharmed");
    auto b = inRoom(server, "OTHER2", "unharmed");
    a->send(json{{"op", "raise"}, {"code", 9}, {"content", 1}});
    auto event = b->waitFor("event");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["code"], 9);
    // Joining someone else's room is not a creation.
    second->send(json{{"op", "joinRoom"}, {"name", "unharmed"}});
    EXPECT_TRUE(second->waitFor("joinedRoom"));
}

// Guessing private codes: joins of rooms that do not exist are bounded per user and per
// address; while spent, even an existing room is refused, so a guess learns nothing.
TEST(RealtimeLimits, FailedJoinsAreBoundedPerUserAndPerAddress) {
    server::ServerConfig config;
    config.realtime.failedJoinsPerUserPerMinute = 5;
    // The two limits are chosen to be told apart: one user spends his 5, which leaves 3 of the
    // address's 8 for a second user.
    config.realtime.failedJoinsPerAddressPerMinute = 8;
    TestServer server(config);
    auto host = server.authenticated("HOST");
    host->send(json{{"op", "createRoom"}, {"name", "31415926"}});
    ASSERT_TRUE(host->waitFor("joinedRoom"));
    // Turns the reply into one word: the refusal's code, "joined" when the reply has no code, or
    // "silence" when nothing came in time. A lost reply then fails the comparison instead of
    // dereferencing an empty optional.
    auto guess = [](RawWsClient& client, const std::string& code) {
        client.send(json{{"op", "joinRoom"}, {"name", code}});
        auto reply = client.waitForAny({"joinedRoom", "joinRoomFailed"});
        return reply ? reply->value("code", std::string("joined")) : std::string("silence");
    };
    auto guesser = server.authenticated("GUESSER");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(guess(*guesser, "0000000" + std::to_string(i)), "not_found") << i;
    }
    EXPECT_EQ(guess(*guesser, "00000009"), "rate_limited");
    // This room exists, yet the answer is the same as for the missing one just before, so the two
    // cannot be told apart.
    EXPECT_EQ(guess(*guesser, "31415926"), "rate_limited");
    // Another user of the same address has what the address has left.
    auto accomplice = server.authenticated("ACCOMPLICE");
    // Five failures from the first user and three here make the address's 8. This user is still
    // below his own limit of 5, so the refusal that follows comes from the address.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(guess(*accomplice, "1000000" + std::to_string(i)), "not_found") << i;
    }
    EXPECT_EQ(guess(*accomplice, "10000009"), "rate_limited");
    // The three are the refused joins: two by GUESSER and one by ACCOMPLICE. The eight answered
    // with not_found are not in this count.
    EXPECT_NE(server.metrics().find("reason=\"join_guessing\"} 3"), std::string::npos)
        << server.metrics();
}

// Past the service-wide budget of failed joins, an address that failed within the last minute
// is refused every join, while a player from an address without failures still joins by code.
TEST(RealtimeLimits, FailedJoinsAreBoundedOverTheService) {
    server::ServerConfig config;
    // The limits per user and per address are raised out of reach, so that only the service-wide
    // budget of 3 can refuse anything here.
    config.realtime.failedJoinsPerUserPerMinute = 100;
    config.realtime.failedJoinsPerAddressPerMinute = 100;
    config.realtime.failedJoinsPerMinute = 3;
    TestServer server(config);
    auto host = server.authenticated("HOST");
    host->send(json{{"op", "createRoom"}, {"name", "16180339"}, {"options", {{"maxPlayers", 4}}}});
    ASSERT_TRUE(host->waitFor("joinedRoom"));
    auto guess = [](RawWsClient& client, const std::string& code) {
        client.send(json{{"op", "joinRoom"}, {"name", code}});
        auto reply = client.waitForAny({"joinedRoom", "joinRoomFailed"});
        return reply ? reply->value("code", std::string("joined")) : std::string("silence");
    };
    // Guessers on three users of one address spend the service's budget.
    std::vector<std::unique_ptr<RawWsClient>> guessers;
    for (const char* user : {"G1", "G2", "G3"}) {
        guessers.push_back(server.authenticated(user, "127.0.0.1"));
        // G1 asks for 00000001, G2 for 00000002 and G3 for 00000003: one failure each, which
        // together use up the budget of 3.
        EXPECT_EQ(guess(*guessers.back(), "0000000" + std::string(user).substr(1)), "not_found");
    }
    // G4 has not failed himself. He is refused because his address has, and a new user name does
    // not change that.
    auto fresh = server.authenticated("G4", "127.0.0.1");
    EXPECT_EQ(guess(*fresh, "00000009"), "rate_limited");
    EXPECT_EQ(guess(*fresh, "16180339"), "rate_limited") << "a guess must learn nothing";

    auto friendly = server.authenticated("FRIEND", "127.0.0.2");
    EXPECT_EQ(guess(*friendly, "16180339"), "joined");
    // Its own mistake then counts like any other: the second address is refused too.
    auto mistyped = server.authenticated("MISTYPED", "127.0.0.3");
    // The first try from this address is still looked up and answered not_found although the
    // budget is spent. That failure marks the address, so the correct code is refused right after.
    EXPECT_EQ(guess(*mistyped, "16180338"), "not_found");
    EXPECT_EQ(guess(*mistyped, "16180339"), "rate_limited");

    const std::string metrics = server.metrics();
    EXPECT_NE(metrics.find("ludo_realtime_failed_join_budget_spent_total 1"), std::string::npos)
        << metrics;
    // Three joins were refused by now, two from G4 and one from MISTYPED, but the expected count
    // is 1: it follows the budget running out and not each refused join.
    EXPECT_EQ(refusals(server, "failed_join_budget_spent"), 1);
}

// A private match that has started takes no stranger, however it was started and whatever the
// master sets afterwards; a start raised by another member starts nothing.
TEST(RealtimeRooms, StartedRoomRefusesStrangers) {
    struct Case {
        const char* name;
        json start;  // sent by the master
    };
    const Case cases[] = {
        {"private start event", json{{"op", "raise"}, {"code", 171}}},
        {"closed by the master", json{{"op", "setRoomFlags"}, {"open", false}}},
    };
    TestServer server;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one server, so the number n keeps their room codes and user names
        // apart: 55500000 for the first, 55500001 for the second.
        const std::string code = "5550000" + std::to_string(n);
        const std::string suffix = std::to_string(n++);
        auto master = server.authenticated("MASTER" + suffix);
        master->send(json{{"op", "createRoom"}, {"name", code}, {"options", {{"maxPlayers", 4}}}});
        ASSERT_TRUE(master->waitFor("joinedRoom"));
        auto guest = inRoom(server, "GUEST" + suffix, code);
        guest->send(json{{"op", "raise"}, {"code", 171}});
        // Waiting until the master has the guest's event makes sure the server has handled that
        // raise before EARLY joins. EARLY getting in then shows that the guest's start did not
        // close the room.
        ASSERT_TRUE(master->waitFor("event"));
        auto early = inRoom(server, "EARLY" + suffix, code);

        master->send(c.start);
        master->send(json{{"op", "setRoomFlags"}, {"open", true}});
        // Messages of one connection are answered in order, so the pong means that the start and
        // the attempt to reopen have both been handled. Without it the stranger's join, on another
        // connection, could overtake them.
        master->send(json{{"op", "ping"}, {"id", 1}});
        ASSERT_TRUE(master->waitFor("pong"));
        auto stranger = server.authenticated("STRANGER" + suffix);
        stranger->send(json{{"op", "joinRoom"}, {"name", code}});
        auto refused = stranger->waitForAny({"joinedRoom", "joinRoomFailed"});
        ASSERT_TRUE(refused);
        EXPECT_EQ((*refused)["op"], "joinRoomFailed");
        // Master, guest and EARLY fill three of four seats, so the refusal is due to the start and
        // not to a full room.
        EXPECT_EQ(refused->value("code", ""), "closed");
        EXPECT_EQ(refused->value("reason", ""), "the match has started");
    }
}

// Only the room's master opens, closes, shows or hides it: another member cannot make a hidden
// private room visible in the lobby.
TEST(RealtimeRooms, RoomFlagsChangeOnlyByTheMaster) {
    TestServer server;
    auto watcher = server.authenticated("WATCHER");
    // The watcher enters the lobby before the room exists, so that no list sent later is missed.
    watcher->send(json{{"op", "joinLobby"}});
    ASSERT_TRUE(watcher->waitFor("joinedLobby"));
    auto master = server.authenticated("MASTER");
    master->send(json{{"op", "createRoom"},
                      {"name", "27182818"},
                      {"options", {{"maxPlayers", 4}, {"visible", false}}}});
    // Kept because roomName in this reply is the only name by which the member can join the hidden
    // room.
    const auto created = master->waitFor("createdRoom");
    ASSERT_TRUE(created);
    ASSERT_TRUE(master->waitFor("joinedRoom"));
    auto member = server.authenticated("MEMBER");
    // A hidden room is joined by the name its master was given, not by its code.
    member->send(json{{"op", "joinRoom"}, {"name", (*created)["roomName"]}});
    ASSERT_TRUE(member->waitFor("joinedRoom"));

    member->send(json{{"op", "setRoomFlags"}, {"visible", true}, {"id", 7}});
    auto refused = member->waitFor("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ((*refused)["code"], "not_master");
    EXPECT_EQ((*refused)["id"], 7);
    // Reads room lists until one shows the room as visible, or until no list arrives for the given
    // time. The time applies to each wait and not to the whole search, and lists without the room
    // are passed over.
    auto listed = [&](double seconds) {
        while (auto list = watcher->waitFor("roomList", seconds)) {
            for (const json& room : (*list)["rooms"]) {
                if (room["name"] == "27182818" && room["visible"] == true) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_FALSE(listed(0.5));

    // The same search must succeed once the master makes the change, which shows that the empty
    // result before it was not just a watcher that receives nothing.
    master->send(json{{"op", "setRoomFlags"}, {"visible", true}});
    EXPECT_TRUE(listed(3));
}

// One user cannot hold more realtime connections than his share; a freed one can be taken again
// and other users are not affected.
TEST(RealtimeLimits, ConnectionsPerUserAreCappedAndAFreedOneCanBeRetaken) {
    server::ServerConfig config;
    config.realtime.maxConnectionsPerUser = 2;
    TestServer server(config);
    auto first = server.authenticated("HOG");
    auto second = server.authenticated("HOG");
    {
        // A raw client, since server.authenticated throws when no welcome comes and here the
        // refusal is the expected answer.
        RawWsClient third(server.port());
        third.send(server.hello("HOG", server.token("HOG")));
        auto failed = third.waitFor("authFailed");
        ASSERT_TRUE(failed);
        EXPECT_EQ((*failed)["code"], "too_many_connections");
        EXPECT_TRUE(third.waitClosed(30));
    }
    EXPECT_GE(refusals(server, "auth_too_many_connections"), 1);
    auto other = server.authenticated("SOMEONE");  // throws without a welcome

    first.reset();  // the server sees the close a little later: wait for the slot, bounded
    std::optional<json> reply;
    // Each try needs a new connection, because a refused one is closed. With 100 ms between tries,
    // 300 of them allow at least 30 seconds. The second HOG connection stays open, so a welcome
    // proves that the slot of the first was freed.
    for (int attempt = 0; attempt < 300; ++attempt) {
        RawWsClient again(server.port());
        again.send(server.hello("HOG", server.token("HOG")));
        reply = again.waitForAny({"welcome", "authFailed"});
        if (reply && (*reply)["op"] == "welcome") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["op"], "welcome");
}

TEST(RealtimeHeartbeat, ASilentConnectionIsDroppedAndTheRoomSeesThePlayerLeave) {
    server::ServerConfig config;
    // Long enough for the second player to join under a loaded sanitizer build.
    config.realtime.heartbeatTimeoutSeconds = 1.5;
    config.realtime.lobbyUpdateIntervalSeconds = 0.02;
    TestServer server(config);
    // SILENT comes first and so creates the room, which makes it actor 1, the number expected in
    // playerLeft below.
    auto silent = inRoom(server, "SILENT", "hb");
    auto alive = inRoom(server, "ALIVE", "hb");
    // ALIVE keeps pinging; SILENT says nothing from now on.
    std::optional<json> left;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!left && std::chrono::steady_clock::now() < deadline) {
        alive->send(json{{"op", "ping"}});
        // The short wait also sets the pace: about ten pings a second, well inside the 1.5 second
        // timeout, so ALIVE is not dropped as well.
        left = alive->waitFor("playerLeft", 0.1);
    }
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["actor"], 1);
    ASSERT_TRUE(silent->waitClosed());
    EXPECT_EQ(silent->closeReason(), "heartbeat timeout");
    EXPECT_GE(refusals(server, "heartbeat_timeout"), 1);
    // The one who kept pinging is still served.
    // Pongs to the untagged pings above may still be on their way.
    alive->send(json{{"op", "ping"}, {"t", 5}});
    auto pong = alive->waitFor("pong");
    // Only the last ping carried a time, so pongs without "t" belong to earlier pings and are
    // skipped. The loop also ends when no pong arrives, and the assertion below then fails.
    while (pong && !pong->contains("t")) {
        pong = alive->waitFor("pong");
    }
    ASSERT_TRUE(pong);
    EXPECT_EQ((*pong)["t"], 5);
}

TEST(RealtimeHeartbeat, AConnectionThatNeverAuthenticatesIsClosedForThat) {
    server::ServerConfig config;
    config.realtime.heartbeatTimeoutSeconds = 0.5;
    config.realtime.lobbyUpdateIntervalSeconds = 0.02;
    TestServer server(config);
    RawWsClient silent(server.port());
    // One client says nothing and the other keeps pinging, and neither sends a hello. Both must be
    // closed, so pings do not extend the time allowed for authenticating.
    RawWsClient chatty(server.port());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // waitClosed with 0.05 seconds is both the check and the pause between pings; the deadline
    // keeps the loop from running on if the server does not close.
    while (!chatty.waitClosed(0.05) && std::chrono::steady_clock::now() < deadline) {
        chatty.send(json{{"op", "ping"}});
    }
    ASSERT_TRUE(silent.waitClosed(10));
    EXPECT_EQ(silent.closeReason(), "authentication timeout");
    ASSERT_TRUE(chatty.waitClosed(10));
    EXPECT_EQ(chatty.closeReason(), "authentication timeout");
    // Exactly two, one per client, and none under heartbeat_timeout: even the silent one is
    // counted as not having authenticated. A reason absent from the metrics reads as 0.
    EXPECT_EQ(refusals(server, "auth_timeout"), 2);
    EXPECT_EQ(refusals(server, "heartbeat_timeout"), 0);
}

TEST(RealtimeServer, FragmentedMessagesAndPingFramesAreUnderstood) {
    TestServer server;
    auto a = inRoom(server, "F1", "frag");
    auto b = inRoom(server, "F2", "frag");
    a->fragmentInto(16);
    const std::string content(3000, 'z');
    // The content is 3003 characters with its suffix, so this test needs the default content limit
    // and not smallLimits. A WebSocket payload above 125 bytes needs the longer length field,
    // which the event sent to the other player uses too.
    a->send(json{{"op", "raise"}, {"code", 175}, {"content", content + ";F1"}});
    auto event = b->waitFor("event");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["content"], content + ";F1");  // a 16-bit length, in fragments
    // A ping of the WebSocket protocol itself, answered by a pong frame and separate from the JSON
    // ping operation used elsewhere.
    a->ping();
    EXPECT_TRUE(a->waitPong());
}

TEST(RealtimeServer, HealthAndMetricsShareThePortWithTheWebSocket) {
    TestServer server;
    // One client in one room gives 1 for all three gauges. It must stay connected until the
    // metrics are read, and the request that reads them does not count as a WebSocket connection.
    auto client = inRoom(server, "M1", "metrics");
    const std::string metrics = server.metrics();
    EXPECT_NE(metrics.find("ludo_realtime_rooms 1"), std::string::npos);
    EXPECT_NE(metrics.find("ludo_realtime_players_in_rooms 1"), std::string::npos);
    EXPECT_NE(metrics.find("ludo_websocket_connections 1"), std::string::npos);
}

}  // namespace
}  // namespace ludo::test
