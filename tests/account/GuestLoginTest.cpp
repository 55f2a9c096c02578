#include "SignInFixture.h"
#include "account/LoginScreen.h"
#include "account/SessionRecovery.h"
#include "support/RecordingRealtimeClient.h"

namespace ludo::test {
namespace {

namespace screen = LoginScreen;

// 36 characters: lower-case hexadecimal digits in groups of 8-4-4-4-12.
bool isLowerCaseGuid(const std::string& text) {
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// "Guest" and six digits, none of them 9.
bool isGuestName(const std::string& text) {
    if (text.size() != 11 || !text.starts_with("Guest")) {
        return false;
    }
    return text.find_first_not_of("012345678", 5) == std::string::npos;
}

class GuestLoginTest : public SignInFixture {};

TEST_F(GuestLoginTest, FirstGuestLoginWritesTheWholeInitialRecordAndTheNameIsThePlayerId) {
    SignInPhone& p = phone();
    // Never signed in: the login canvas, with what each kind of new account receives.
    EXPECT_TRUE(p.active(screen::loginCanvas));
    EXPECT_FALSE(p.active(screen::splashCanvas));
    EXPECT_EQ(p.text("StartScriptController/fbLoginCoinText"), "20000");
    EXPECT_EQ(p.text("StartScriptController/guestLoginCoinText"), "5000");

    p.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));

    const std::string deviceId =
        p.engine->preferences().getString(LocalPreferences::UniqueIdentifier);
    EXPECT_TRUE(isLowerCaseGuid(deviceId)) << deviceId;
    EXPECT_EQ(p.engine->preferences().getString(LocalPreferences::LoggedType), "Guest");

    const std::string id = p.tallyhub()->TallyhubId.value_or("");
    ASSERT_FALSE(id.empty());
    // The record the menu opened with already holds the initial record and the change map.
    EXPECT_EQ(p.record("Coins"), "5000");
    EXPECT_EQ(p.record("AvatarIndex"), "0");
    EXPECT_EQ(p.record("LoggedType"), "Guest");
    EXPECT_EQ(p.record("TitleFirstLogin"), "1");
    EXPECT_TRUE(isGuestName(p.record("PlayerName"))) << p.record("PlayerName");
    // The statistics are the server's, written by the first match; until then they read as 0.
    for (auto key : {"TotalEarnings", "GamesPlayed", "TwoPlayerWins", "FourPlayerWins"}) {
        EXPECT_EQ(p.record(key), "<absent>") << key;
    }
    EXPECT_EQ(p.gm().myPlayerData->GetPlayedGamesCount(), 0);
    EXPECT_EQ(p.gm().myPlayerData->GetTotalEarnings(), 0);
    EXPECT_EQ(p.record("Chats"), "");
    EXPECT_EQ(p.record("Emoji"), "");
    EXPECT_NE(p.record("FortuneWheelLastFreeTime"), "<absent>");
    EXPECT_EQ(p.gm().nameMy, p.record("PlayerName"));
    // Pressed before the social SDK finished starting: its automatic login does not log in again.
    EXPECT_EQ(backendCalls("/api/v1/login/custom-id"), 1);

    EXPECT_EQ(displayNameOf(id), id);
    EXPECT_EQ(backendRecord(id).at("Coins").value, "5000");
    EXPECT_TRUE(p.logged("Title Display name updated successfully"));
}

TEST_F(GuestLoginTest, ASecondStartSignsInWithTheSameIdentifierAndKeepsTheRecord) {
    SignInPhone& first = phone();
    first.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(first));
    const std::string id = *first.tallyhub()->TallyhubId;
    // Coins the server booked, which an initial record written again must not reset.
    bookCoins(id, 123);
    ASSERT_TRUE(until([&] { return backendRecord(id).at("Coins").value == "5123"; }));

    SignInPhone& second = phone(sameDevice(first));
    // The splash, not the login canvas: an automatic login follows.
    EXPECT_TRUE(second.active(screen::splashCanvas));
    EXPECT_FALSE(second.active(screen::loginCanvas));
    ASSERT_TRUE(reachesMenu(second));
    EXPECT_EQ(second.tallyhub()->TallyhubId, id);
    EXPECT_EQ(second.record("Coins"), "5123");
    EXPECT_FALSE(second.logged("First login for this title"));
}

TEST_F(GuestLoginTest, AnAccountWithoutTheFirstLoginMarkGetsTheWholeInitialRecord) {
    const std::string id = backendGuest("made-elsewhere", {{"Coins", "77"}, {"PlayerName", "Old"}});
    SignInPhone& p =
        phone({.preferences = {{"unique_identifier", "made-elsewhere"}, {"LoggedType", "Guest"}}});
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_EQ(p.tallyhub()->TallyhubId, id);
    EXPECT_TRUE(p.logged("First login for this title. Set initial data"));
    // Read after the initial record was acknowledged; the balance is the server's and stays.
    EXPECT_EQ(p.record("Coins"), "77");
    EXPECT_EQ(p.record("TitleFirstLogin"), "1");
    EXPECT_EQ(p.record("PlayerName"), "Old");
}

TEST_F(GuestLoginTest, TheMenuWaitsForTheLobbyAndOpensAtTheFirstCheckAfterIt) {
    RecordingRealtimeClient* realtime = nullptr;
    SignInPhone& p = phone({.realtime = [&realtime] {
        auto client = std::make_unique<RecordingRealtimeClient>();
        realtime = client.get();
        return client;
    }});
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(until([&] { return p.gm().myPlayerData->data.has_value(); }));
    TallyhubManager& online = *p.tallyhub();
    settle(2);
    EXPECT_EQ(p.scene(), "LoginSplash");  // the record is loaded, the realtime service is not

    p.run([&] { online.OnConnectedToMaster(); });
    settle(1);
    EXPECT_EQ(p.scene(), "LoginSplash");  // connected, but no lobby yet

    p.run([&] { online.OnJoinedLobby(); });
    const double joinedAt = clock_->scheduler().time();
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_LE(clock_->scheduler().time() - joinedAt, 0.1 + 3 * clock_->frameSeconds());
    EXPECT_FALSE(p.active(screen::splashCanvas));  // nothing of the login screen covers the menu
    ASSERT_NE(realtime, nullptr);
}

TEST_F(GuestLoginTest, AnUnreachableServerReturnsToTheLoginCanvasWithTheConnectionDialog) {
    SignInPhone& p =
        phone({.unreachableBackend = true,
               .preferences = {{"LoggedType", "Guest"}, {"unique_identifier", "some-device"}}});
    EXPECT_TRUE(p.active(screen::splashCanvas));
    ASSERT_TRUE(until([&] { return p.active("ConnectionLostController/canvas"); }));
    EXPECT_FALSE(p.active(screen::splashCanvas));
    EXPECT_TRUE(p.active(screen::loginCanvas));
    EXPECT_TRUE(p.object(screen::guestLoginButton).interactable());
    EXPECT_TRUE(p.object(screen::facebookLoginButton).interactable());
    EXPECT_TRUE(p.logged("Error logging in player with custom ID:Cannot reach the backend"));
    EXPECT_EQ(p.scene(), "LoginSplash");

    p.click("ConnectionLostController/closeApp");
    EXPECT_TRUE(p.engine->quitRequested());
}

TEST_F(GuestLoginTest, LosingTheRealtimeConnectionInTheMenuSignsOutToTheLoginScene) {
    SignInPhone& p = phone();
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    const std::string id = *p.tallyhub()->TallyhubId;
    const std::uint64_t before = p.tallyhub()->serial();
    GameManager& gm = p.gm();
    gm.offlineMode = true;
    gm.currentPlayersCount = 3;
    gm.opponentsIDs[0] = "someone";

    // In the background longer than the keep-alive: the client drops the connection.
    p.engine->setPaused(true);
    ASSERT_TRUE(until([&] { return p.scene() == "LoginSplash"; }, 400));
    EXPECT_TRUE(p.logged("Disconnected from roomlink"));
    EXPECT_FALSE(gm.offlineMode);
    EXPECT_EQ(gm.currentPlayersCount, 0);
    EXPECT_FALSE(gm.opponentsIDs[0].has_value());
    EXPECT_TRUE(gm.avatarMy.empty());
    // New managers and dialog; the preferences stay, so the automatic login runs again.
    ASSERT_NE(p.tallyhub(), nullptr);
    EXPECT_GT(p.tallyhub()->serial(), before);
    p.engine->setPaused(false);
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_EQ(p.tallyhub()->TallyhubId, id);
}

TEST_F(GuestLoginTest, AfterALostConnectionThePhoneSignsInAgainByItselfOnceTheServerIsBack) {
    SignInPhone& p = phone();
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    const std::string id = *p.tallyhub()->TallyhubId;
    const std::string window = "ReconnectWindowController/window";
    EXPECT_FALSE(p.active(window));

    // The server goes away while the phone is in the background, so its connection drops.
    backendDown_ = true;
    p.engine->setPaused(true);
    ASSERT_TRUE(until([&] { return p.scene() == "LoginSplash"; }, 400));
    p.engine->setPaused(false);
    ASSERT_TRUE(until([&] {
        return p.text(SessionRecovery::MessagePath) == SessionRecovery::ServerUnreachableText;
    }));
    EXPECT_TRUE(p.active(window));
    EXPECT_TRUE(p.active(screen::splashCanvas));  // not the quit-only dialog
    EXPECT_FALSE(p.active("ConnectionLostController/canvas"));

    // A minute of outage: tries at growing intervals (about 1, 2, 4 ... 30 s), no tight loop.
    const int before = refusedWhileDown_;
    settle(60);
    const int tries = refusedWhileDown_ - before;
    EXPECT_GE(tries, 3);
    EXPECT_LE(tries, 9);
    EXPECT_TRUE(p.active(window));
    EXPECT_EQ(p.scene(), "LoginSplash");

    backendDown_ = false;
    ASSERT_TRUE(until([&] { return p.scene() == "MenuScene"; }, 40));
    EXPECT_FALSE(p.active(window));
    EXPECT_EQ(p.tallyhub()->TallyhubId, id);
}

// A lost session on a device that reports no internet: the reconnecting window keeps trying,
// never the quit-only dialog, and the phone is back in the menu once the network and the server
// are.
TEST_F(GuestLoginTest, ALostSessionWithoutInternetWaitsInTheReconnectingWindowNotTheQuitDialog) {
    SignInPhone& p = phone();
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    const std::string id = *p.tallyhub()->TallyhubId;

    backendDown_ = true;
    p.engine->setInternetReachable(false);
    p.engine->setPaused(true);
    ASSERT_TRUE(until([&] { return p.scene() == "LoginSplash"; }, 400));
    p.engine->setPaused(false);
    ASSERT_TRUE(until([&] {
        return p.text(SessionRecovery::MessagePath) == SessionRecovery::ServerUnreachableText;
    }));
    settle(5);
    EXPECT_TRUE(p.active("ReconnectWindowController/window"));
    EXPECT_FALSE(p.active("ConnectionLostController/canvas"));
    EXPECT_FALSE(p.active(screen::loginCanvas));

    backendDown_ = false;
    p.engine->setInternetReachable(true);
    ASSERT_TRUE(until([&] { return p.scene() == "MenuScene"; }, 40));
    EXPECT_EQ(p.tallyhub()->TallyhubId, id);
    EXPECT_FALSE(p.active("ConnectionLostController/canvas"));
}

TEST_F(GuestLoginTest, AnswersThatAreNotTheProtocolFailTheLoginsClearly) {
    SignInPhone& p = phone({.garbageBackend = true});
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(until([&] { return p.active("ConnectionLostController/canvas"); }));
    EXPECT_TRUE(p.logged("Error logging in player with custom ID:"));
    EXPECT_TRUE(p.active(screen::loginCanvas));

    p.click("FacebookManager/IDLoginButtonPressed");
    p.type(screen::loginEmail, "anna@example.org");
    p.type(screen::loginPassword, "secret1");
    p.click("TallyhubManager/LoginWithEmailAccount");
    ASSERT_TRUE(until([&] { return p.active(screen::loginInvalidEmailorPassword); }));
    EXPECT_FALSE(p.text(screen::loginInvalidEmailorPassword).empty());
    EXPECT_TRUE(p.credentials->values.empty());
    EXPECT_EQ(p.scene(), "LoginSplash");
}

class NoRealtimeTokensTest : public SignInFixture {
protected:
    void configure(server::BackendConfig& config) override { config.tokenAppIds = {}; }
};

TEST_F(NoRealtimeTokensTest, ARefusedRealtimeTokenDoesNotLeaveTheSplashUp) {
    SignInPhone& p = phone();
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(until([&] { return p.active("ConnectionLostController/canvas"); }));
    EXPECT_TRUE(p.logged("Tallyhub Error: "));
    EXPECT_FALSE(p.active(screen::splashCanvas));
    EXPECT_TRUE(p.active(screen::loginCanvas));
    EXPECT_EQ(p.scene(), "LoginSplash");
}

}  // namespace
}  // namespace ludo::test
