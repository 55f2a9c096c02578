/*
 * Runs the game's network clients against the real service code inside one process. Requests of
 * BackendNetClient and SocialSandboxSdk go through a loopback transport straight into the
 * fixture's handle() functions, and their callbacks run when frames() advances the shared
 * scheduler. ChatNetClient uses a loopback to a WsService instead and moves only when its
 * service() is called. A test therefore issues a call, pumps the matching side, and then looks at
 * what the callbacks stored. One case uses a real HTTP transport to a closed port, and the last
 * one replaces the services with stubs that answer nonsense.
 */
#include "ServiceFixture.h"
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

// Tokens are requested and checked with this same id; a token asked for under another id would not
// match the check.
const std::string kChatApp = "b3e9f1d2-6a4c-4f0b-8e7d-5c2a9f3e1b74";

// Turns each callback into one line of text, so a test can compare content and order in one go.
// Arguments left out of the line, such as the channel of a private message, are not checked by
// these tests.
class RecordingChatListener : public ChatListener {
public:
    void OnChatConnected() override { events.push_back("connected"); }
    // Only the first channel is recorded; an empty list becomes "-", so it still leaves a visible
    // event.
    void OnChatSubscribed(const std::vector<std::string>& channels) override {
        events.push_back("subscribed " + (channels.empty() ? std::string("-") : channels[0]));
    }
    void OnStatusUpdate(const std::string& user, int status, bool, const std::string&) override {
        events.push_back("status " + user + " " + std::to_string(status));
    }
    void OnPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        events.push_back("private " + sender + " " + message);
    }
    void OnChatDisconnected() override { events.push_back("disconnected"); }
    std::vector<std::string> events;
};

class NetClientLoopbackTest : public ServiceFixture {
protected:
    // Each call gives a separate client, so two players can be logged in side by side against the
    // same backend. The transport captures the fixture, so a client must not outlive the test.
    std::unique_ptr<BackendNetClient> backendClient() {
        return std::make_unique<BackendNetClient>(
            makeLoopbackHttpTransport([this](const HttpRequest& r) { return backend->handle(r); }),
            scheduler, "5E1A7");
    }
    std::unique_ptr<SocialSandboxSdk> socialSdk(SocialSandboxOptions options = {}) {
        return std::make_unique<SocialSandboxSdk>(
            makeLoopbackHttpTransport([this](const HttpRequest& r) { return social->handle(r); }),
            scheduler, socialAccountInMemory(), options);
    }
    // Moves the scheduler on by n steps of 1/60 s. Callbacks arrive during these steps, so a
    // result may be read only after this call. The loopback needs no real time, which is why three
    // steps are enough.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) {
            scheduler.advance(1.0 / 60);
        }
    }

    // Shared by the clients of a test. They are locals of the test body, so they are gone before
    // this member is destroyed.
    Scheduler scheduler;
};

TEST_F(NetClientLoopbackTest, GuestLoginDataAndTokenArriveOnLaterFramesOnly) {
    auto client = backendClient();
    std::optional<LoginResult> login;
    client->loginWithCustomId(
        "device-1", true, [&](const LoginResult& r) { login = r; },
        [](const platform::BackendError& e) { FAIL() << e.message; });
    EXPECT_FALSE(login.has_value());  // never inside the call
    frames();
    ASSERT_TRUE(login.has_value());
    EXPECT_TRUE(login->newlyCreated);
    EXPECT_EQ(client->playerId(), login->playerId);

    // A counter instead of a flag, so a callback that ran twice would fail the test too.
    int written = 0;
    client->updateUserData(
        {{"TitleFirstLogin", "1"}}, [&] { ++written; },
        [](const platform::BackendError& e) { FAIL() << e.message; });
    frames();
    ASSERT_EQ(written, 1);
    platform::UserData data;
    client->getUserData(
        login->playerId, [&](const platform::UserData& d) { data = d; },
        [](const platform::BackendError& e) { FAIL() << e.message; });
    frames();
    EXPECT_EQ(data.at("TitleFirstLogin").value, "1");
    // The first-login grant, written by the server as the account was made.
    EXPECT_EQ(data.at("Coins").value, "5000");
    EXPECT_TRUE(data.at("Coins").isPublic);
    // lastUpdated is the fixture's clock times 1000: a clock at 1700 gives 1700000.
    EXPECT_EQ(data.at("Coins").lastUpdated, now.load() * 1000);

    std::string token;
    client->getRealtimeToken(
        kChatApp, [&](const std::string& t) { token = t; },
        [](const platform::BackendError& e) { FAIL() << e.message; });
    frames();
    // An empty string from check means the token was accepted for this player and this app.
    EXPECT_EQ(tokens.check(token, login->playerId, kChatApp, now), "");
}

TEST_F(NetClientLoopbackTest, FailuresCarryMessageCodeAndDetails) {
    auto client = backendClient();
    std::optional<platform::BackendError> error;
    client->loginWithEmail(
        "nobody@example.org", "whatever", [](const LoginResult&) { FAIL(); },
        [&](const platform::BackendError& e) { error = e; });
    frames();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 1012);
    EXPECT_EQ(error->codeName, "InvalidEmailOrPassword");

    // Cleared before every step; otherwise the previous error would satisfy the has_value() check
    // even if this call never answered.
    error.reset();
    client->registerUser(
        "bad address", "pw-123456", "", false, [](const LoginResult&) { FAIL(); },
        [&](const platform::BackendError& e) { error = e; });
    frames();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 1014);

    error.reset();
    client->getUserData(
        "nope", [](const platform::UserData&) { FAIL(); },
        [&](const platform::BackendError& e) { error = e; });
    frames();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 1010);  // no login yet

    // Nothing listens on port 1: a transport failure, reported through the same callback.
    BackendNetClient unreachable(makeHttpTransport("127.0.0.1", 1, 2), scheduler, "5E1A7");
    error.reset();
    unreachable.loginWithCustomId(
        "x", true, [](const LoginResult&) { FAIL(); },
        [&](const platform::BackendError& e) { error = e; });
    // This transport really tries to connect, so the answer needs wall-clock time and not just
    // scheduler steps. The loop alternates one frame with a 5 ms sleep, ends as soon as the error
    // is there, and gives up after 200 rounds, about 1 s of sleeping.
    for (int i = 0; i < 200 && !error; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->codeName, "ServiceUnavailable");
}

TEST_F(NetClientLoopbackTest, ChatClientsSeePresenceAndInvitationsWithBackendTokens) {
    // The chat service accepts a token only if the fixture's own check does, and gets its presence
    // rules from the same store the backend writes to. The friendships made below therefore take
    // effect here without any further wiring.
    auto chatService = std::make_shared<ChatService>(
        ChatConfig{},
        [this](std::string_view token, std::string_view user) {
            return tokens.check(token, user, kChatApp, now);
        },
        presenceOfFriends(*store, *social), log.sink());
    auto anaBackend = backendClient();
    auto boBackend = backendClient();
    std::string anaId, boId, anaToken, boToken;
    // No error callback is given in this setup. A failed login or token request would leave its
    // string empty, which the token checks further down catch.
    anaBackend->loginWithCustomId(
        "ana", true, [&](const LoginResult& r) { anaId = r.playerId; }, nullptr);
    boBackend->loginWithCustomId(
        "bo", true, [&](const LoginResult& r) { boId = r.playerId; }, nullptr);
    // The logins must have been answered before the tokens are requested, since a token is issued
    // to the logged-in player.
    frames();
    anaBackend->getRealtimeToken(
        kChatApp, [&](const std::string& t) { anaToken = t; }, nullptr);
    boBackend->getRealtimeToken(
        kChatApp, [&](const std::string& t) { boToken = t; }, nullptr);
    frames();
    ASSERT_FALSE(anaToken.empty());
    ASSERT_EQ(store->addFriend(boId, anaId, now), FriendChange::Done);  // Bo lets Ana see him
    // and Ana befriends him back, so his private messages reach her.
    ASSERT_EQ(store->addFriend(anaId, boId, now), FriendChange::Done);

    RecordingChatListener anaEvents, boEvents;
    ChatNetClient ana(makeChatLoopbackTransport(chatService));
    ChatNetClient bo(makeChatLoopbackTransport(chatService));
    ana.setListener(&anaEvents);
    bo.setListener(&boEvents);
    ana.connect(kChatApp, "1.4", AuthValues{anaId, {{"username", anaId}, {"Token", anaToken}}});
    // Two rounds complete the connection and its authentication. Comparing the whole list also
    // shows that nothing but "connected" was reported on the way.
    ana.service();
    ana.service();
    ASSERT_EQ(anaEvents.events, std::vector<std::string>{"connected"});
    ana.subscribe({"invitationsChannel"});
    ana.setOnlineStatus(2);
    // Bo has not connected yet, so adding him reports status 0 straight away. Index 0 is still
    // "connected", which puts the subscription at 1 and this status at 2.
    ana.addFriends({boId});
    ana.service();
    EXPECT_EQ(anaEvents.events.at(1), "subscribed invitationsChannel");
    EXPECT_EQ(anaEvents.events.at(2), "status " + boId + " 0");

    bo.connect(kChatApp, "1.4", AuthValues{boId, {{"username", boId}, {"Token", boToken}}});
    bo.setOnlineStatus(2);  // queued until authenticated
    // Bo is pumped first: his two rounds finish the login and send the queued status, and only
    // then can Ana's round pick it up.
    bo.service();
    bo.service();
    ana.service();
    EXPECT_EQ(anaEvents.events.back(), "status " + boId + " 2");

    bo.sendPrivateMessage(anaId, "INVITE_TO_PLAY_PRIVATE;Bo;2000;12345678");
    ana.service();
    bo.service();
    EXPECT_EQ(anaEvents.events.back(),
              "private " + boId + " INVITE_TO_PLAY_PRIVATE;Bo;2000;12345678");
    // The sender gets a copy of his own message, with himself as the sender, so both lists end
    // with the same line.
    EXPECT_EQ(boEvents.events.back(),
              "private " + boId + " INVITE_TO_PLAY_PRIVATE;Bo;2000;12345678");

    bo.disconnect();
    bo.service();
    EXPECT_EQ(boEvents.events.back(), "disconnected");
    // Ana learns of the disconnect as a change back to status 0, the value she saw before Bo came
    // online.
    ana.service();
    EXPECT_EQ(anaEvents.events.back(), "status " + boId + " 0");

    // A token for another player does not open the service.
    RecordingChatListener forgedEvents;
    ChatNetClient forged(makeChatLoopbackTransport(chatService));
    forged.setListener(&forgedEvents);
    // The token is genuine but was issued to Ana, while the user id is Bo's. This shows that the
    // check ties a token to its player and does not merely look at whether it is valid.
    forged.connect(kChatApp, "1.4", AuthValues{boId, {{"username", boId}, {"Token", anaToken}}});
    for (int i = 0; i < 3; ++i) {
        forged.service();
    }
    // The full list is compared, so a brief "connected" before the refusal would fail as well.
    EXPECT_EQ(forgedEvents.events, std::vector<std::string>{"disconnected"});
    EXPECT_EQ(forged.lastError(), "AuthFailed");
}

TEST_F(NetClientLoopbackTest, SocialSdkSignsInReadsGraphAndTheBackendAcceptsItsToken) {
    auto sdk = socialSdk({"Fay Social", false});
    bool initialised = false;
    sdk->init([&] { initialised = true; });
    // Called while the first init is still pending. Its callback must never run, so the test fails
    // if it does.
    sdk->init([&] { FAIL() << "initialised twice"; });
    frames();
    ASSERT_TRUE(initialised && sdk->isInitialized());

    std::optional<SocialLoginResult> login;
    sdk->logInWithReadPermissions({"public_profile", "email", "user_friends"},
                                  [&](const SocialLoginResult& r) { login = r; });
    frames();
    // Two things can be missing: the answer itself, or the token inside an answer that carries an
    // error. The message tells them apart.
    ASSERT_TRUE(login && login->token) << (login ? login->error : "no answer");
    EXPECT_EQ(login->token->permissions,
              (std::vector<std::string>{"public_profile", "email", "user_friends"}));

    std::optional<GraphResult> name;
    // One path is written without a leading slash and the other with one; both forms have to work.
    sdk->graphGet("me?fields=name", [&](const GraphResult& r) { name = r; });
    std::optional<GraphResult> picture;
    sdk->graphGet("/me?fields=picture.width(200).height(200)",
                  [&](const GraphResult& r) { picture = r; });
    frames();
    ASSERT_TRUE(name && picture);
    EXPECT_EQ(name->error, "");
    EXPECT_EQ(json::parse(name->rawText)["name"], "Fay Social");
    EXPECT_EQ(json::parse(picture->rawText)["picture"]["data"]["width"], 200);

    auto client = backendClient();
    std::optional<LoginResult> backendLogin;
    // The token comes from the sign-in above and is passed on unchanged. newlyCreated is expected
    // because no account has been linked to this social user before.
    client->loginWithSocialToken(
        sdk->currentAccessToken()->token, true, [&](const LoginResult& r) { backendLogin = r; },
        [](const platform::BackendError& e) { FAIL() << e.message; });
    frames();
    ASSERT_TRUE(backendLogin && backendLogin->newlyCreated);

    std::optional<ShareResult> share;
    sdk->shareLink("https://example.org/quindlex.ludo.game", "title", "",
                   [&](const ShareResult& r) { share = r; });
    std::optional<AppRequestResult> invite;
    sdk->appRequest("Come play this great game!", {sdk->currentAccessToken()->userId},
                    [&](const AppRequestResult& r) { invite = r; });
    frames();
    ASSERT_TRUE(share && invite);
    EXPECT_FALSE(share->cancelled);
    EXPECT_EQ(share->error, "");
    // A successful share leaves postId empty, so success has to be read from cancelled and error,
    // not from the id.
    EXPECT_EQ(share->postId, "");
    EXPECT_FALSE(invite->requestId.empty());

    // options() gives access to the live options, so the change applies to the next dialog of the
    // same SDK. A cancelled dialog still answers through the normal callback, with cancelled set.
    sdk->options().cancelDialogs = true;
    std::optional<AppRequestResult> cancelled;
    sdk->appRequest("x", {"1"}, [&](const AppRequestResult& r) { cancelled = r; });
    frames();
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->cancelled);
}

TEST_F(NetClientLoopbackTest, AnswersOfTheWrongShapeAreFailuresNotCrashes) {
    std::vector<std::string> answers{R"({"playerId": 5, "sessionTicket": []})", "not json",
                                     R"({"error": {"code": "x"}})", R"({"error": 7})"};
    for (const auto& answer : answers) {
        // The status follows the text: the two answers containing "error" are sent with 400 and
        // take the client's error path, while the other two are sent with 200 and take the success
        // path. Both paths must survive fields of the wrong type.
        int status = answer.find("error") != std::string::npos ? 400 : 200;
        // The handler refers to status and answer of this round, which is fine because the client
        // is created and destroyed within the same round.
        BackendNetClient client(makeLoopbackHttpTransport([&](const HttpRequest&) {
                                    HttpResponse response;
                                    response.status = status;
                                    response.body = answer;
                                    return response;
                                }),
                                scheduler, "5E1A7");
        std::optional<platform::BackendError> error;
        client.loginWithCustomId(
            "x", true, [](const LoginResult&) { ADD_FAILURE() << "success"; },
            [&](const platform::BackendError& e) { error = e; });
        frames();
        // The failure must be reported, not swallowed: a caller that got neither callback would
        // wait forever.
        ASSERT_TRUE(error.has_value()) << answer;
        EXPECT_EQ(error->codeName, "UnexpectedAnswer") << answer;
    }

    // A chat service answering with frames of the wrong shape: they are dropped.
    struct OddService : WsService {
        void onOpen(const std::shared_ptr<WsConnection>&) override {}
        // Answers a message from the client with the whole series of frames, good and bad mixed.
        // The well-formed private message comes last, so it arrives only if the bad frames before
        // it did not end the connection.
        void onMessage(const std::shared_ptr<WsConnection>& c, std::string_view) override {
            for (const char* frame :
                 {R"({"op": "connected"})", R"({"op": "status", "user": 1, "status": "x"})",
                  R"({"op": "private", "sender": "A", "message": "m", "channel": 5})",
                  R"({"op": "status", "user": "B", "status": 2, "hasMessage": "yes"})",
                  R"({"op": "subscribed", "channels": "all"})", "[]",
                  R"({"op": "private", "sender": "A", "message": "ok"})"}) {
                c->sendText(frame);
            }
        }
        void onClose(const std::shared_ptr<WsConnection>&) override {}
    };
    RecordingChatListener events;
    ChatNetClient chatClient(makeChatLoopbackTransport(std::make_shared<OddService>()));
    chatClient.setListener(&events);
    chatClient.connect(kChatApp, "1.4", AuthValues{"A", {{"username", "A"}, {"Token", "t"}}});
    for (int i = 0; i < 3; ++i) {
        chatClient.service();
    }
    // Three of the seven frames produce events. "subscribed" with a string for its channels is
    // delivered with an empty list, hence "-". The numeric user, the numeric channel, the textual
    // hasMessage and the bare array are dropped. The last message has no channel at all and still
    // gets through: a missing field is tolerated where a mistyped one is not.
    EXPECT_EQ(events.events,
              (std::vector<std::string>{"connected", "subscribed -", "private A ok"}));
}

}  // namespace
}  // namespace ludo::server::testing
