/*
 * Runs the net clients through actual sockets against services living in the test process, with
 * the store, tokens, clock and log taken from the shared fixture. Requests are only queued by the
 * client calls; their callbacks arrive while waitFor() advances the shared scheduler and services
 * the chat clients, so each step waits for its result before the next one uses it. Setup fixes the
 * port that the clients need, and teardown stops the listener before the services behind it go.
 * Some tests also write to the store directly, to prepare accounts or friendships without spending
 * requests.
 */
#include "ServiceFixture.h"
#include "TestListener.h"
#include "net/BackendNetClient.h"
#include "net/ChatNetClient.h"
#include "net/SocialSandboxSdk.h"
#include "platform/Scheduler.h"
#include "server/app/BackendStack.h"
#include "server/chat/ChatService.h"

namespace ludo::server::testing {
namespace {

using namespace ludo::platform;
using namespace ludo::platform::net;

const std::string kChatApp = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";

// Flattens each callback into one line of text, so a test can wait for an exact event. Order and
// repeats are kept, because the chat test counts how often the same status arrived.
struct Events : ChatListener {
    void OnChatConnected() override { add("connected"); }
    // Only the user and the number are kept: user "B1" going to status 2 is recorded as "status B1
    // 2".
    void OnStatusUpdate(const std::string& user, int status, bool, const std::string&) override {
        add("status " + user + " " + std::to_string(status));
    }
    void OnPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        add("private " + sender + " " + message);
    }
    void OnChatDisconnected() override { add("disconnected"); }
    void add(std::string e) { seen.push_back(std::move(e)); }
    // Compares whole entries, so a test must build the full text, payload included; a prefix such
    // as "status" matches nothing.
    bool has(const std::string& e) const {
        return std::find(seen.begin(), seen.end(), e) != seen.end();
    }
    std::vector<std::string> seen;
};

// Backend, social sandbox and chat on a real listener on 127.0.0.1, over a real store.
class RealSocketTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        // A skip raised in the base SetUp() returns from that function only. Without this check
        // the set-up would carry on with a fixture that gave up.
        if (IsSkipped()) {
            return;
        }
        // Chat judges a connection by the fixture's own token checker and clock, so a token minted
        // through the HTTP backend opens chat with nothing shared but that checker.
        chat = std::make_shared<ChatService>(
            ChatConfig{},
            [this](std::string_view token, std::string_view user) {
                // The claimed user is checked together with the token, and the app id is fixed
                // here: a genuine token presented under another player's name is refused.
                return tokens.check(token, user, kChatApp, now);
            },
            presenceOfFriends(*store, *social), log.sink());
        for (const auto& path : backend->paths()) {
            listener.addHttpRoute("POST", path,
                                  [this](const HttpRequest& r) { return backend->handle(r); });
        }
        listener.addHttpRoute("POST", "/social/",
                              [this](const HttpRequest& r) { return social->handle(r); });
        listener.addHttpRoute("GET", "/social/",
                              [this](const HttpRequest& r) { return social->handle(r); });
        listener.addWebSocket("/chat", chat);
        // The port is known only from here on, so client() and the chat transports have to be made
        // after SetUp().
        port = listener.start();
    }
    void TearDown() override {
        // Stopped first because the route handlers use the backend and social services that belong
        // to the base fixture. This also runs after a skipped SetUp(), when the listener was never
        // started.
        listener.stop();
        ServiceFixture::TearDown();
    }

    // Each call gives a client with its own transport and session, standing for a separate device.
    // All of them share the fixture's scheduler, so one waitFor() drives every phone in the test.
    std::unique_ptr<BackendNetClient> client() {
        return std::make_unique<BackendNetClient>(makeHttpTransport("127.0.0.1", port), scheduler,
                                                  "5E1A7");
    }

    // Runs frames (and services the chat clients) until done() or 5 s pass.
    template <class Done>
    bool waitFor(Done done, std::vector<ChatNetClient*> chats = {}) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the deadline, so one that already holds returns true
        // without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // Scheduler time runs faster than the wall clock: a frame counts as 1/60 s but takes
            // little more than the 2 ms sleep, so a full 5 s wait can cover up to about 41 s of
            // scheduled time.
            scheduler.advance(1.0 / 60);
            for (auto* c : chats) {
                c->service();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Returns the player id and a chat token for it. The checks are EXPECT because ASSERT can't be
    // used in a function that returns a value; after a timeout the caller gets empty strings and
    // goes on.
    std::pair<std::string, std::string> loginWithToken(BackendNetClient& c,
                                                       const std::string& customId) {
        std::string id, token;
        c.loginWithCustomId(
            customId, true, [&](const LoginResult& r) { id = r.playerId; }, nullptr);
        EXPECT_TRUE(waitFor([&] { return !id.empty(); }));
        // Asked for only after the login has answered, since the token is issued to the player
        // this client is signed in as.
        c.getRealtimeToken(
            kChatApp, [&](const std::string& t) { token = t; }, nullptr);
        EXPECT_TRUE(waitFor([&] { return !token.empty(); }));
        return {id, token};
    }

    TestListener listener;
    std::shared_ptr<ChatService> chat;
    unsigned short port = 0;
    Scheduler scheduler;
};

// A friend list of hundreds reads every friend's record in the same frame: the reads share a
// few requests, so none is refused for the player's request rate and every row gets its name.
TEST_F(RealSocketTest, HundredsOfFriendsRecordsAreReadInAFewRequests) {
    auto phone = client();
    std::string me;
    phone->loginWithCustomId(
        "many-friends", true, [&](const LoginResult& r) { me = r.playerId; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return !me.empty(); }));
    constexpr int kFriends = 460;
    std::vector<std::string> friends;
    for (int i = 0; i < kFriends; ++i) {
        // Sixteen characters and the terminating zero: "F" followed by fifteen hex digits, so i =
        // 10 gives "F00000000000000A".
        char id[17];
        std::snprintf(id, sizeof id, "F%015X", static_cast<unsigned>(i));
        // The accounts go straight into the store, so preparing them uses up none of the request
        // rate that the test is about.
        const auto made = store->loginOrCreate(
            LoginKind::CustomId, "friend-" + std::to_string(i), true,
            [id] { return std::string(id); }, now);
        // Getting the supplied id back shows that a new account was made rather than an existing
        // one found.
        ASSERT_EQ(made.playerId, id);
        ASSERT_EQ(store->writeUserData(id, {{"PlayerName", "Friend " + std::to_string(i)}},
                                       "Public", now, 300),
                  UserDataWrite::Done);
        friends.push_back(id);
    }
    friends.push_back("F0000000DEADBEEF");  // no such account: that read alone fails

    std::map<std::string, std::string> names;
    std::vector<std::string> failures;
    // All 461 reads are issued before any frame runs, which is what gives the client the chance to
    // put them together.
    for (const std::string& id : friends) {
        // The id is captured by value: the callbacks run inside waitFor(), long after this loop
        // variable is gone.
        phone->getUserData(
            id,
            [&names, id](const platform::UserData& data) {
                names[id] = data.count("PlayerName") ? data.at("PlayerName").value : "?";
            },
            [&failures, id](const platform::BackendError& e) {
                failures.push_back(id + " " + e.codeName);
            });
    }
    // Every read must end in exactly one of the two collections, 460 names and 1 failure, so a
    // lost answer shows up as a timeout.
    ASSERT_TRUE(waitFor([&] { return names.size() + failures.size() == friends.size(); }));
    // Comparing the whole list proves that the missing account spoiled none of the reads that
    // shared a request with it.
    EXPECT_EQ(failures, std::vector<std::string>{"F0000000DEADBEEF PlayerNotFound"});
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kFriends));
    EXPECT_EQ(names.at(friends[0]), "Friend 0");
    EXPECT_EQ(names.at(friends[kFriends - 1]), "Friend " + std::to_string(kFriends - 1));
    // Looks at the server's side too, in case a refusal was logged there without reaching a
    // callback.
    EXPECT_EQ(log.all().find("RateLimited"), std::string::npos);
}

TEST_F(RealSocketTest, AccountsDataAndFriendsOverHttp) {
    auto phone = client();
    std::optional<LoginResult> login;
    phone->loginWithCustomId(
        "real-device", true, [&](const LoginResult& r) { login = r; },
        [](const platform::BackendError& e) { ADD_FAILURE() << e.message; });
    ASSERT_TRUE(waitFor([&] { return login.has_value(); }));
    EXPECT_TRUE(login->newlyCreated);

    bool written = false;
    phone->updateUserData(
        {{"AvatarIndex", "0"}, {"TitleFirstLogin", "1"}}, [&] { written = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return written; }));
    platform::UserData data;
    phone->getUserData(
        login->playerId, [&](const platform::UserData& d) { data = d; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return !data.empty(); }));
    EXPECT_EQ(data.at("Coins").value, "5000");  // the server's first-login grant
    // The two keys written above and the granted "Coins".
    EXPECT_EQ(data.size(), 3u);

    auto secondDevice = client();
    std::optional<LoginResult> again;
    // Creation is allowed here as well, yet the known custom id must lead to the existing account
    // from a client that has no earlier session.
    secondDevice->loginWithCustomId(
        "real-device", true, [&](const LoginResult& r) { again = r; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return again.has_value(); }));
    EXPECT_EQ(again->playerId, login->playerId);
    EXPECT_FALSE(again->newlyCreated);

    auto emailPhone = client();
    std::optional<LoginResult> registered, emailLogin;
    emailPhone->registerUser(
        "real.user@example.org", "pw-123456", "", false,
        [&](const LoginResult& r) { registered = r; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return registered.has_value(); }));
    emailPhone->loginWithEmail(
        "real.user@example.org", "pw-123456", [&](const LoginResult& r) { emailLogin = r; },
        nullptr);
    ASSERT_TRUE(waitFor([&] { return emailLogin.has_value(); }));
    EXPECT_EQ(emailLogin->playerId, registered->playerId);

    bool added = false;
    phone->addFriend(
        registered->playerId, [&] { added = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return added; }));
    std::optional<std::vector<FriendInfo>> friends;
    phone->getFriendsList(
        true, [&](const std::vector<FriendInfo>& f) { friends = f; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return friends.has_value(); }));
    ASSERT_EQ(friends->size(), 1u);
    EXPECT_EQ(friends->at(0).playerId, registered->playerId);
    bool removed = false;
    phone->removeFriend(
        registered->playerId, [&] { removed = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return removed; }));
    // Cleared so that the next wait can't be satisfied by the list fetched before the removal.
    friends.reset();
    phone->getFriendsList(
        false, [&](const std::vector<FriendInfo>& f) { friends = f; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return friends.has_value(); }));
    EXPECT_TRUE(friends->empty());
}

TEST_F(RealSocketTest, BackendTokensOpenChatPresenceAndInvitationsOverWebSockets) {
    auto anaPhone = client();
    auto boPhone = client();
    auto cyPhone = client();
    auto [anaId, anaToken] = loginWithToken(*anaPhone, "ana-phone");
    auto [boId, boToken] = loginWithToken(*boPhone, "bo-phone");
    auto [cyId, cyToken] = loginWithToken(*cyPhone, "cy-phone");

    // Declared before the clients, and therefore destroyed after them, so the listener pointers
    // stay valid for as long as the clients exist.
    Events anaEvents, boEvents, cyEvents, forgedEvents;
    ChatNetClient ana(makeChatWebSocketTransport("127.0.0.1", port));
    ChatNetClient bo(makeChatWebSocketTransport("127.0.0.1", port));
    ChatNetClient cy(makeChatWebSocketTransport("127.0.0.1", port));
    ChatNetClient forged(makeChatWebSocketTransport("127.0.0.1", port));
    ana.setListener(&anaEvents);
    bo.setListener(&boEvents);
    cy.setListener(&cyEvents);
    forged.setListener(&forgedEvents);
    auto auth = [](const std::string& id, const std::string& token) {
        return AuthValues{id, {{"username", id}, {"Token", token}}};
    };
    ana.connect(kChatApp, "1.4", auth(anaId, anaToken));
    cy.connect(kChatApp, "1.4", auth(cyId, cyToken));
    forged.connect(kChatApp, "1.4", auth(boId, anaToken));  // Ana's token, claiming to be Bo
    // Bo is serviced from the start although he connects later, so the same list serves every wait
    // below.
    std::vector<ChatNetClient*> all{&ana, &bo, &cy, &forged};
    // Waits for the forged client's disconnect as well; checking right away that it never
    // connected would prove nothing.
    ASSERT_TRUE(waitFor(
        [&] { return ana.isConnected() && cy.isConnected() && forgedEvents.has("disconnected"); },
        all));
    EXPECT_FALSE(forgedEvents.has("connected"));
    EXPECT_EQ(forged.lastError(), "AuthFailed");

    ASSERT_EQ(store->addFriend(boId, anaId, now), FriendChange::Done);  // Bo lets Ana see him
    ana.setOnlineStatus(2);
    ana.addFriends({boId});
    // Status 0 is what Ana is told while Bo has no connection. Waiting for it here also makes it
    // the first of the two zeros counted at the end.
    ASSERT_TRUE(waitFor([&] { return anaEvents.has("status " + boId + " 0"); }, all));
    bo.connect(kChatApp, "1.4", auth(boId, boToken));
    // Set without waiting for the connection to open; Ana seeing status 2 below shows that it
    // still takes effect.
    bo.setOnlineStatus(2);
    ASSERT_TRUE(waitFor([&] { return anaEvents.has("status " + boId + " 2"); }, all));

    const std::string invitation = "INVITE_TO_PLAY_PRIVATE;Ana;2000;87654321";
    ana.sendPrivateMessage(boId, invitation);
    ASSERT_TRUE(waitFor(
        [&] {
            // The message comes back to its sender as well, and both copies carry Ana's id as the
            // sender.
            return boEvents.has("private " + anaId + " " + invitation) &&
                   anaEvents.has("private " + anaId + " " + invitation);
        },
        all));
    // Give a stray copy time to arrive before checking that none did.
    auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // Used as a plain pump: the condition is just 200 ms passing, well inside the 5 s limit, so
    // the result needs no check.
    waitFor([&] { return std::chrono::steady_clock::now() > settle; }, all);
    EXPECT_FALSE(cyEvents.has("private " + anaId + " " + invitation));

    bo.disconnect();
    ASSERT_TRUE(waitFor(
        [&] {
            // Counts instead of using has(), which would already be true from the zero sent before
            // Bo connected. The second one can only come from his disconnect.
            return std::count(anaEvents.seen.begin(), anaEvents.seen.end(),
                              "status " + boId + " 0") == 2;
        },
        all));
}

}  // namespace
}  // namespace ludo::server::testing
