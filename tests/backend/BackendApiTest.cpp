/*
 * Sends requests to the game's backend through the fixture and checks the status, the error code,
 * the JSON reply and what is left in the store, the log and the outbox. Most tests follow one
 * path: guest() or a register call yields a player id and a session ticket, and later call()s pass
 * that ticket to act as the player. Time is the fixture's now, in seconds, which a test moves by
 * hand. Two small subclasses override adjust() to shrink a limit so that a few requests cross it.
 * ASSERT guards steps that later lines depend on; EXPECT lets the test go on.
 */
#include <sqlite3.h>

#include <fstream>

#include "ServiceFixture.h"
#include "server/store/Migrations.h"

namespace ludo::server::testing {
namespace {

// The empty subclass gives these tests a suite name of their own. It does not override adjust(),
// so they run with the fixture's own limits.
class BackendApiTest : public ServiceFixture {};

// What a phone writes of a new account's record; the balance and statistics are the server's.
const json kInitialRecord = {{"Chats", ""},
                             {"Emoji", ""},
                             {"AvatarIndex", "0"},
                             {"TitleFirstLogin", "1"},
                             {"FortuneWheelLastFreeTime", "638400000000000000"}};

TEST_F(BackendApiTest, GuestAccountWritesAndReadsItsInitialRecordAndASecondDeviceFindsIt) {
    Login first = guest("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_TRUE(first.created);
    EXPECT_TRUE(isPlayerId(first.playerId)) << first.playerId;

    // The permission is given once for the whole write and applies to the five keys in it, as the
    // loop below checks key by key.
    Reply write = call("/api/v1/user-data/update",
                       json{{"data", kInitialRecord}, {"permission", "Public"}}, first.ticket);
    ASSERT_EQ(write.status, 200) << write.body.dump();
    // Moves the clock between the two writes so that their time stamps can be told apart.
    now += 5;
    ASSERT_EQ(call("/api/v1/user-data/update", json{{"data", {{"PlayerName", "Guest123456"}}}},
                   first.ticket)
                  .status,
              200);

    // Without a keys list the reply holds the whole record: the five initial keys, PlayerName and
    // Coins, seven in all.
    Reply read = call("/api/v1/user-data/read", json{{"playerId", first.playerId}}, first.ticket);
    ASSERT_EQ(read.status, 200) << read.body.dump();
    const json& data = read.body["data"];
    EXPECT_EQ(data.size(), kInitialRecord.size() + 2);  // the name, and the server's "Coins"
    // Neither write named Coins, so the value can only come from the server. Values are strings
    // even when they hold a number.
    EXPECT_EQ(data["Coins"]["value"], "5000");
    EXPECT_EQ(data["Coins"]["permission"], "Public");
    for (const auto& item : kInitialRecord.items()) {
        EXPECT_EQ(data[item.key()]["value"], item.value()) << item.key();
        EXPECT_EQ(data[item.key()]["permission"], "Public");
        // Stamps are milliseconds and belong to a key, not to the record: these keys still read
        // 1,800,000,000,000 after the later write, which gave PlayerName 1,800,000,005,000.
        EXPECT_EQ(data[item.key()]["lastUpdated"], 1'800'000'000LL * 1000);
    }
    EXPECT_EQ(data["PlayerName"]["lastUpdated"], 1'800'000'005LL * 1000);

    // The same device id must lead back to the same player, yet a login hands out a fresh ticket
    // instead of repeating the earlier one.
    Login second = guest("0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(second.playerId, first.playerId);
    EXPECT_FALSE(second.created);
    EXPECT_NE(second.ticket, first.ticket);
    // In nlohmann's JSON a braced list holding one string becomes an array, so keys is ["Coins"].
    // The double braces used for data hold a key and value pair and become an object.
    Reply again = call("/api/v1/user-data/read",
                       json{{"playerId", first.playerId}, {"keys", {"Coins"}}}, second.ticket);
    EXPECT_EQ(again.body["data"].size(), 1u);
    EXPECT_EQ(again.body["data"]["Coins"]["value"], "5000");
}

// With createAccount false, an unknown id is answered with 404 and code 1011 instead of a new
// account.
TEST_F(BackendApiTest, CustomIdLoginWithoutCreationFindsNoAccount) {
    Reply reply =
        call("/api/v1/login/custom-id",
             json{{"titleId", "5E1A7"}, {"customId", "never-seen"}, {"createAccount", false}});
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(errorCode(reply), 1011);
}

// Registration and login must agree on the player id, with newlyCreated true for the first and
// false for the second.
TEST_F(BackendApiTest, EmailRegistrationThenLoginReachesTheSameAccount) {
    Reply registered = call("/api/v1/register", json{{"titleId", "5E1A7"},
                                                     {"email", "ana.maria@example.org"},
                                                     {"password", "correct horse"},
                                                     {"requireBothUsernameAndEmail", false}});
    ASSERT_EQ(registered.status, 200) << registered.body.dump();
    EXPECT_TRUE(registered.body["newlyCreated"].get<bool>());

    Reply login = call("/api/v1/login/email", json{{"titleId", "5E1A7"},
                                                   {"email", "ana.maria@example.org"},
                                                   {"password", "correct horse"}});
    ASSERT_EQ(login.status, 200) << login.body.dump();
    EXPECT_EQ(login.body["playerId"], registered.body["playerId"]);
    EXPECT_FALSE(login.body["newlyCreated"].get<bool>());

    // A wrong password and an address nobody registered get the same code, 1012, so the code does
    // not tell the caller which of the two was wrong.
    Reply wrong = call("/api/v1/login/email", json{{"titleId", "5E1A7"},
                                                   {"email", "ana.maria@example.org"},
                                                   {"password", "wrong horse"}});
    EXPECT_EQ(errorCode(wrong), 1012);
    Reply unknown =
        call("/api/v1/login/email",
             json{{"titleId", "5E1A7"}, {"email", "nobody@example.org"}, {"password", "whatever"}});
    EXPECT_EQ(errorCode(unknown), 1012);
    // The address alone decides: a different password does not make it a new registration.
    // requireBothUsernameAndEmail is left out here, and the request still gets as far as the check
    // for a taken address.
    Reply twice = call("/api/v1/register", json{{"titleId", "5E1A7"},
                                                {"email", "ana.maria@example.org"},
                                                {"password", "another one"}});
    EXPECT_EQ(twice.status, 409);
    EXPECT_EQ(errorCode(twice), 1013);
}

// Checks the stored form of both secrets, and that neither shows up in the log in clear text.
TEST_F(BackendApiTest, PasswordsAndTicketsAreStoredOnlyAsHashes) {
    Reply registered =
        call("/api/v1/register",
             json{{"titleId", "5E1A7"}, {"email", "b@example.org"}, {"password", "secret-pass"}});
    ASSERT_EQ(registered.status, 200);
    std::string ticket = registered.body["sessionTicket"];

    // What the database holds, read past the store.
    auto column = [&](const char* sql) {
        // The suite can run on either database. On PostgreSQL the helper runs the query at
        // storeLocation; otherwise the SQLite file in the fixture's directory is opened directly.
        if (onPostgresql()) {
            return ::ludo::test::postgresValue(storeLocation, sql);
        }
        sqlite3* db = nullptr;
        // Opened read-only, as a second connection beside the store's own, so the check cannot
        // alter what it inspects. EXPECT and not ASSERT, because ASSERT returns without a value
        // and this lambda has to return a string.
        EXPECT_EQ(
            sqlite3_open_v2((dir / "ludo.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        std::string value;
        // Takes the first column of the first row. A query without rows leaves the string empty,
        // which then fails the comparisons with the hashes below.
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite owns this text and frees it with the statement, so it is copied into value
            // before the finalize.
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has an
        // unfinalized statement.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    };
    std::string secret = column("SELECT secret FROM logins WHERE kind = 'email'");
    // No WHERE is needed, since the registration above opened the one session this test makes.
    std::string storedTicket = column("SELECT ticket_hash FROM sessions");
    // rfind with position 0 matches at the very start or not at all, so this means "begins with".
    // Argon2 salts its hashes, so the test checks the form of the value and not an expected text.
    EXPECT_EQ(secret.rfind("$argon2id$", 0), 0u) << secret;
    EXPECT_EQ(secret.find("secret-pass"), std::string::npos);
    // The ticket's hash is plain SHA-256, so the test can compute the same value from the ticket
    // the client received.
    EXPECT_EQ(storedTicket, sha256Hex(ticket));
    EXPECT_EQ(log.all().find(ticket), std::string::npos);
    EXPECT_EQ(log.all().find("secret-pass"), std::string::npos);
}

TEST_F(BackendApiTest, FriendsAreAddedListedAndRemoved) {
    Login ana = guest("device-ana");
    Login bo = guest("device-bo");
    Login cy = guest("device-cy");
    // Gives bo a display name, equal to his player id, for the list to show; the friend rows are
    // expected to carry it.
    ASSERT_EQ(
        call("/api/v1/account/display-name", json{{"displayName", bo.playerId}}, bo.ticket).status,
        200);

    EXPECT_EQ(call("/api/v1/friends/add", json{{"friendPlayerId", bo.playerId}}, ana.ticket).status,
              200);
    EXPECT_EQ(call("/api/v1/friends/add", json{{"friendPlayerId", cy.playerId}}, ana.ticket).status,
              200);
    // Adding a friend twice is no error. The reply is 200 with added false, and the list below
    // still has two rows, not three.
    Reply repeated = call("/api/v1/friends/add", json{{"friendPlayerId", bo.playerId}}, ana.ticket);
    EXPECT_EQ(repeated.status, 200);
    EXPECT_FALSE(repeated.body["added"].get<bool>());

    Reply list = call("/api/v1/friends/list", json{{"includeSocialFriends", true}}, ana.ticket);
    ASSERT_EQ(list.body["friends"].size(), 2u);
    // Rows are read by position: bo was added before cy and comes first.
    EXPECT_EQ(list.body["friends"][0]["playerId"], bo.playerId);
    EXPECT_EQ(list.body["friends"][0]["displayName"], bo.playerId);
    // Friendship is one-way: bo's list stays empty.
    EXPECT_TRUE(call("/api/v1/friends/list", json::object(), bo.ticket).body["friends"].empty());

    EXPECT_EQ(
        call("/api/v1/friends/remove", json{{"friendPlayerId", bo.playerId}}, ana.ticket).status,
        200);
    // Only the named friend may go: cy's row stays and moves up to index 0.
    Reply after = call("/api/v1/friends/list", json::object(), ana.ticket);
    ASSERT_EQ(after.body["friends"].size(), 1u);
    EXPECT_EQ(after.body["friends"][0]["playerId"], cy.playerId);

    // Three refusals with codes of their own: removing someone no longer on the list (1031),
    // adding oneself (1030), and adding a well-formed id that belongs to no player (1020).
    EXPECT_EQ(errorCode(call("/api/v1/friends/remove", json{{"friendPlayerId", bo.playerId}},
                             ana.ticket)),
              1031);
    EXPECT_EQ(
        errorCode(call("/api/v1/friends/add", json{{"friendPlayerId", ana.playerId}}, ana.ticket)),
        1030);
    EXPECT_EQ(errorCode(call("/api/v1/friends/add", json{{"friendPlayerId", "0123456789ABCDEF"}},
                             ana.ticket)),
              1020);
}

// A one-way add is a request: the sender's row is not accepted yet, the other player lists it
// under requests until he adds back (accepted on both sides) or declines (gone from both).
TEST_F(BackendApiTest, OneWayAddIsARequestAcceptedByAddingBackOrDeclined) {
    Login ana = guest("device-ana");
    Login bo = guest("device-bo");
    Login cy = guest("device-cy");
    // Sends the add as the first player, aimed at the second; swapping the arguments is what turns
    // a request into an acceptance further down.
    auto add = [&](const Login& who, const Login& whom) {
        return call("/api/v1/friends/add", json{{"friendPlayerId", whom.playerId}}, who.ticket);
    };
    // Returns the whole body, because the tests need both of its arrays: friends, the rows this
    // player added, and requests, the players who added him and wait for an answer.
    auto list = [&](const Login& who) {
        return call("/api/v1/friends/list", json::object(), who.ticket).body;
    };
    ASSERT_EQ(add(ana, bo).status, 200);
    ASSERT_EQ(add(cy, bo).status, 200);

    // The sender sees his own add at once as a friend row with accepted false, and nothing under
    // requests.
    json anas = list(ana);
    ASSERT_EQ(anas["friends"].size(), 1u);
    EXPECT_FALSE(anas["friends"][0]["accepted"].get<bool>());
    EXPECT_TRUE(anas["requests"].empty());
    // The two incoming adds must not fill bo's friends. They stand under requests, ana's before
    // cy's, in the order they were sent.
    json bos = list(bo);
    EXPECT_TRUE(bos["friends"].empty());
    ASSERT_EQ(bos["requests"].size(), 2u);
    EXPECT_EQ(bos["requests"][0]["playerId"], ana.playerId);
    EXPECT_EQ(bos["requests"][1]["playerId"], cy.playerId);

    ASSERT_EQ(add(bo, ana).status, 200);  // accepting
    // Acceptance is worked out from both directions: bo's add also turns ana's existing row to
    // accepted, without a further call from her.
    EXPECT_TRUE(list(ana)["friends"][0]["accepted"].get<bool>());
    bos = list(bo);
    ASSERT_EQ(bos["friends"].size(), 1u);
    EXPECT_TRUE(bos["friends"][0]["accepted"].get<bool>());
    // Accepting ana takes her out of the requests and leaves cy's waiting.
    ASSERT_EQ(bos["requests"].size(), 1u);
    EXPECT_EQ(bos["requests"][0]["playerId"], cy.playerId);

    Reply declined =
        call("/api/v1/friends/decline", json{{"friendPlayerId", cy.playerId}}, bo.ticket);
    EXPECT_EQ(declined.status, 200);
    EXPECT_TRUE(declined.body["declined"].get<bool>());
    EXPECT_TRUE(list(bo)["requests"].empty());
    // Declining also removes the row on the sender's side, so cy no longer sees a pending friend.
    EXPECT_TRUE(list(cy)["friends"].empty());
    // Nothing left to decline, and nobody declines a request on someone else's behalf.
    EXPECT_EQ(errorCode(call("/api/v1/friends/decline", json{{"friendPlayerId", cy.playerId}},
                             bo.ticket)),
              1031);
    EXPECT_EQ(errorCode(call("/api/v1/friends/decline", json{{"friendPlayerId", ana.playerId}},
                             cy.ticket)),
              1031);
    // The refused declines leave the accepted friendship alone. The last one named ana, but was
    // sent by cy, whom ana had not asked.
    EXPECT_EQ(list(ana)["friends"].size(), 1u);
}

TEST_F(BackendApiTest, OtherPlayersSeeOnlyPublicRecords) {
    Login owner = guest("owner");
    Login other = guest("other");
    // No permission is given here, and the other player can read the key below, so an update
    // without one is stored as Public.
    call("/api/v1/user-data/update", json{{"data", {{"AvatarIndex", "3"}}}}, owner.ticket);
    call("/api/v1/user-data/update", json{{"data", {{"Diary", "x"}}}, {"permission", "Private"}},
         owner.ticket);
    Reply own = call("/api/v1/user-data/read", json{{"playerId", owner.playerId}}, owner.ticket);
    // The owner sees all three keys: AvatarIndex, Diary and Coins. The other player gets two, and
    // Diary is left out without an error.
    EXPECT_EQ(own.body["data"].size(), 3u);
    Reply seen = call("/api/v1/user-data/read", json{{"playerId", owner.playerId}}, other.ticket);
    EXPECT_EQ(seen.body["data"].size(), 2u);
    EXPECT_TRUE(seen.body["data"].contains("AvatarIndex"));
    EXPECT_TRUE(seen.body["data"].contains("Coins"));  // the server's balance is public
}

// Sets the reply limit to 100 bytes, so one player with a 200-letter name is already past it.
class SmallManyReads : public ServiceFixture {
    void adjust(BackendConfig& config) override { config.maxManyReadReplyBytes = 100; }
};

// Many players' records in one request: the same visibility as one by one, unknown players left
// out, and a reply that grew past its limit names the players still to ask for.
TEST_F(SmallManyReads, ManyPlayersRecordsInOneRequestAsOneByOne) {
    Login owner = guest("owner");
    Login other = guest("other");
    Login third = guest("third");
    call("/api/v1/user-data/update", json{{"data", {{"PlayerName", std::string(200, 'o')}}}},
         owner.ticket);
    call("/api/v1/user-data/update", json{{"data", {{"Diary", "x"}}}, {"permission", "Private"}},
         owner.ticket);
    call("/api/v1/user-data/update", json{{"data", {{"PlayerName", "Third"}}}}, third.ticket);
    // The list mixes the cases: owner appears twice, the second id has the right form but no
    // account, and third comes after the point where the reply is full.
    const json ids = {owner.playerId, "F0000000DEADBEEF", owner.playerId, third.playerId};
    Reply seen = call("/api/v1/user-data/read-many", json{{"playerIds", ids}}, other.ticket);
    ASSERT_EQ(seen.status, 200) << seen.body.dump();
    // Owner's record is returned whole although it alone passes the limit, so a caller makes
    // progress with each round however large a record is. The repeated id adds no second entry.
    EXPECT_EQ(seen.body["players"].size(), 1u);
    // The name and the balance, not the private diary.
    EXPECT_EQ(seen.body["players"][owner.playerId].size(), 2u);
    // Reading stops once the limit is passed, so the ids after owner come back unread, in order.
    // The unknown id is among them because it had not been looked up yet, and the repeated owner
    // is not, since it was already answered.
    EXPECT_EQ(seen.body["unread"], json::array({"F0000000DEADBEEF", third.playerId}));
    // The unread list can be sent back as it is. This time the unknown id is looked up and left
    // out, which leaves third as the one player in the reply.
    Reply rest =
        call("/api/v1/user-data/read-many",
             json{{"playerIds", seen.body["unread"]}, {"keys", {"PlayerName"}}}, other.ticket);
    EXPECT_EQ(rest.body["players"].size(), 1u);
    EXPECT_EQ(rest.body["players"][third.playerId]["PlayerName"]["value"], "Third");
    // Visibility follows the ticket: asking for himself, owner also gets the private Diary, so
    // three keys and not two.
    Reply own =
        call("/api/v1/user-data/read-many", json{{"playerIds", {owner.playerId}}}, owner.ticket);
    EXPECT_EQ(own.body["players"][owner.playerId].size(), 3u);

    // Refused as a whole: an empty list, an id of the wrong form, and a list of 101 ids, even
    // though those are valid and all the same.
    for (const json& bad : {json{{"playerIds", json::array()}}, json{{"playerIds", {"../x"}}},
                            json{{"playerIds", std::vector<std::string>(101, owner.playerId)}}}) {
        // Adds the request body to a failure message, since the three cases share the same check
        // lines.
        SCOPED_TRACE(bad.dump());
        Reply refused = call("/api/v1/user-data/read-many", bad, other.ticket);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.body["error"]["name"], "InvalidParams");
    }
}

// The same text with a quote and SQL in it goes in as device id, value and, in a variant, as key.
// It must come back unchanged, which holds when values are bound to statements and not pasted into
// them.
TEST_F(BackendApiTest, SqlLikeTextIsStoredVerbatim) {
    const std::string nasty = "x'); DROP TABLE user_data; --";
    Login player = guest(nasty);
    Reply write =
        call("/api/v1/user-data/update",
             json{{"data",
                   {{"PlayerName", nasty}, {"Robert'); --", "1 OR 1=1"}, {"Chats", ";'2';'0'"}}}},
             player.ticket);
    ASSERT_EQ(write.status, 200) << write.body.dump();
    Reply read = call("/api/v1/user-data/read", json{{"playerId", player.playerId}}, player.ticket);
    EXPECT_EQ(read.body["data"]["PlayerName"]["value"], nasty);
    EXPECT_EQ(read.body["data"]["Robert'); --"]["value"], "1 OR 1=1");
    EXPECT_EQ(read.body["data"]["Chats"]["value"], ";'2';'0'");
    // Logging in again with the text finds the same player, so the lookup handles it as plain data
    // just as the insert did.
    EXPECT_EQ(guest(nasty).playerId, player.playerId);
}

TEST_F(BackendApiTest, TokensAreMintedForKnownApplicationsOnly) {
    Login player = guest("token-player");
    const std::string chatApp = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";
    Reply reply = call("/api/v1/auth-token", json{{"appId", chatApp}}, player.ticket);
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    // check() returns an empty string for a valid token and otherwise the reason. It is given the
    // player, the application and the time, and the next check changes just the player to show
    // that a token is bound to one.
    EXPECT_EQ(tokens.check(reply.body["token"].get<std::string>(), player.playerId, chatApp, now),
              "");
    EXPECT_EQ(
        tokens.check(reply.body["token"].get<std::string>(), "0000000000000000", chatApp, now),
        "wrong player");
    EXPECT_EQ(
        errorCode(call("/api/v1/auth-token", json{{"appId", "some-other-app"}}, player.ticket)),
        1040);
}

// Allows 5 logins at once and then 0.01 a second, which is one in 100 seconds, so practically
// nothing is regained during the loop.
class TightLoginLimit : public ServiceFixture {
    void adjust(BackendConfig& config) override {
        config.loginBurstPerAddress = 5;
        config.loginsPerSecondPerAddress = 0.01;
    }
};

TEST_F(TightLoginLimit, LoginFloodFromOneAddressIsLimited) {
    int limited = 0;
    for (int i = 0; i < 20; ++i) {
        // The body is passed as text here because this form of call() also takes the ticket, the
        // method and the client address, which the limit is counted by.
        Reply reply =
            call("/api/v1/login/custom-id",
                 json{{"titleId", "5E1A7"}, {"customId", "flood"}, {"createAccount", true}}.dump(),
                 "", "POST", "10.0.0.9");
        if (reply.status == 429) {
            EXPECT_EQ(errorCode(reply), 1050);
            ++limited;
        }
    }
    // Of 20 attempts the first 5 use up the burst and the other 15 are refused with 429.
    EXPECT_EQ(limited, 15);
    // Another address is not affected.
    EXPECT_EQ(call("/api/v1/login/custom-id",
                   json{{"titleId", "5E1A7"}, {"customId", "calm"}, {"createAccount", true}}.dump(),
                   "", "POST", "10.0.0.10")
                  .status,
              200);
}

TEST_F(BackendApiTest, RecoveryMailGoesToTheOutboxAndItsCodeResetsThePassword) {
    ASSERT_EQ(call("/api/v1/register", json{{"titleId", "5E1A7"},
                                            {"email", "carla@example.org"},
                                            {"password", "old-password"}})
                  .status,
              200);
    Reply sent = call("/api/v1/account/recovery-email",
                      json{{"titleId", "5E1A7"}, {"email", "carla@example.org"}});
    ASSERT_EQ(sent.status, 200) << sent.body.dump();
    // An unregistered address is refused, and the count of mails below proves that nothing was
    // written for it.
    EXPECT_EQ(errorCode(call("/api/v1/account/recovery-email",
                             json{{"titleId", "5E1A7"}, {"email", "nobody@example.org"}})),
              1011);

    std::vector<std::filesystem::path> mails;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "outbox")) {
        mails.push_back(entry.path());
    }
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].extension(), ".eml");
    // The mail holds a working reset code, so other users of the machine must not be able to read
    // the file.
    EXPECT_EQ(std::filesystem::status(mails[0]).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
    std::ifstream in(mails[0]);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(mail.find("To: carla@example.org\r\n"), std::string::npos);
    auto at = mail.find("reset code: ");
    ASSERT_NE(at, std::string::npos) << mail;
    // The label is 12 characters long, so the code starts at at + 12. It is 17 characters: 8, a
    // dash at index 8, and 8 more.
    std::string code = mail.substr(at + 12, 17);
    EXPECT_EQ(code[8], '-');
    // The log may mention the recipient only in masked form, with the first letter of the name and
    // of the domain left.
    EXPECT_EQ(log.all().find("carla@example.org"), std::string::npos);
    EXPECT_NE(log.all().find("c***@e***.org"), std::string::npos);

    json reset{{"titleId", "5E1A7"},
               {"email", "carla@example.org"},
               {"code", code},
               {"newPassword", "new-password"}};
    ASSERT_EQ(call("/api/v1/account/reset-password", reset).status, 200);
    // A code works once. Sending the identical request again gets 1041, although the first one
    // succeeded.
    EXPECT_EQ(errorCode(call("/api/v1/account/reset-password", reset)), 1041);
    EXPECT_EQ(call("/api/v1/login/email", json{{"titleId", "5E1A7"},
                                               {"email", "carla@example.org"},
                                               {"password", "new-password"}})
                  .status,
              200);
    // The reset replaces the password and does not add one: the old password must now fail like
    // any wrong one.
    EXPECT_EQ(errorCode(call("/api/v1/login/email", json{{"titleId", "5E1A7"},
                                                         {"email", "carla@example.org"},
                                                         {"password", "old-password"}})),
              1012);
}

TEST_F(BackendApiTest, SocialLoginIsCheckedAgainstTheSandboxAndLinksMoveAccounts) {
    auto [socialId, token] = socialAccount("Dana Social");
    Reply first = call("/api/v1/login/social",
                       json{{"titleId", "5E1A7"}, {"accessToken", token}, {"createAccount", true}});
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_TRUE(first.body["newlyCreated"].get<bool>());
    EXPECT_EQ(first.body["socialUserId"], socialId);
    Reply again = call("/api/v1/login/social",
                       json{{"titleId", "5E1A7"}, {"accessToken", token}, {"createAccount", true}});
    // The second login also asks for creation, but the social account is known by then, so it
    // reaches the same player.
    EXPECT_EQ(again.body["playerId"], first.body["playerId"]);

    // An access token the sandbox did not issue is refused with 401, even with createAccount set,
    // and so cannot create an account.
    Reply forged = call("/api/v1/login/social", json{{"titleId", "5E1A7"},
                                                     {"accessToken", "SBX" + std::string(64, '0')},
                                                     {"createAccount", true}});
    EXPECT_EQ(forged.status, 401);
    EXPECT_EQ(errorCode(forged), 1016);

    // A guest links the same social account: refused without force, moved with it.
    Login guestPlayer = guest("linking-device");
    EXPECT_EQ(
        errorCode(call("/api/v1/account/link-social",
                       json{{"accessToken", token}, {"forceLink", false}}, guestPlayer.ticket)),
        1018);
    ASSERT_EQ(call("/api/v1/account/link-social", json{{"accessToken", token}, {"forceLink", true}},
                   guestPlayer.ticket)
                  .status,
              200);
    // Logging in with the unchanged token now reaches the guest's player, no longer the one
    // created at the start, so a social account leads to one player at a time.
    Reply afterLink =
        call("/api/v1/login/social", json{{"titleId", "5E1A7"}, {"accessToken", token}});
    EXPECT_EQ(afterLink.body["playerId"], guestPlayer.playerId);
}

TEST_F(BackendApiTest, FriendListCanIncludeSocialNetworkFriendsWhoPlay) {
    auto [aliceSocial, aliceToken] = socialAccount("Alice");
    auto [bobSocial, bobToken] = socialAccount("Bob");
    auto [carolSocial, carolToken] = socialAccount("Carol");
    (void)carolToken;
    // Alice befriends Bob and Carol in the social network alone; no friends/add is sent to the
    // backend.
    ASSERT_EQ(
        socialCall("POST", "/social/v1/friends", json{{"friendId", bobSocial}}, aliceToken).status,
        200);
    ASSERT_EQ(socialCall("POST", "/social/v1/friends", json{{"friendId", carolSocial}}, aliceToken)
                  .status,
              200);
    Reply alice =
        call("/api/v1/login/social",
             json{{"titleId", "5E1A7"}, {"accessToken", aliceToken}, {"createAccount", true}});
    Reply bob =
        call("/api/v1/login/social",
             json{{"titleId", "5E1A7"}, {"accessToken", bobToken}, {"createAccount", true}});

    Reply withSocial = call("/api/v1/friends/list", json{{"includeSocialFriends", true}},
                            alice.body["sessionTicket"].get<std::string>());
    // Bob is listed because he has logged in here and so has a player. Carol has a social account
    // but no player id that could be returned.
    ASSERT_EQ(withSocial.body["friends"].size(), 1u)
        << withSocial.body.dump();  // Carol does not play
    EXPECT_EQ(withSocial.body["friends"][0]["playerId"], bob.body["playerId"]);
    EXPECT_EQ(withSocial.body["friends"][0]["socialUserId"], bobSocial);
    // Without the flag the list is empty, so the social friends were merged into that one reply
    // and not saved as friends.
    Reply without = call("/api/v1/friends/list", json{{"includeSocialFriends", false}},
                         alice.body["sessionTicket"].get<std::string>());
    EXPECT_TRUE(without.body["friends"].empty());
}

TEST_F(BackendApiTest, StoreSurvivesReopeningWithEveryAcknowledgedWrite) {
    Login player = guest("durable");
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(call("/api/v1/user-data/update", json{{"data", {{"Level", std::to_string(i)}}}},
                       player.ticket)
                      .status,
                  200);
    }
    // Takes everything down with the store last, then opens it anew, so the reads below are
    // answered from what was written to the database and not from memory.
    backend.reset();
    social.reset();
    store.reset();
    openServices();
    // After reopening, the schema must stand at the number of the last migration in the list.
    EXPECT_EQ(store->schemaVersion(), storeMigrations().back().number);
    // The ticket from before the restart is still accepted, so sessions are kept in the store as
    // well. Level must be "19", the last of the 20 writes.
    Reply read = call("/api/v1/user-data/read", json{{"playerId", player.playerId}}, player.ticket);
    ASSERT_EQ(read.status, 200) << read.body.dump();
    EXPECT_EQ(read.body["data"]["Level"]["value"], "19");
}

}  // namespace
}  // namespace ludo::server::testing
