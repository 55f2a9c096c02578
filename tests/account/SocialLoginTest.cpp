/*
 * Checks what a social sign-in or account link leaves on the phone and at the backend. Most tests
 * click the login button, wait for the menu, then compare the phone's record, preferences, log
 * lines and SDK counts, in places against the backend's own copy. Others cancel the dialog, have
 * the backend refuse the login, or replace single profile answers before the click. Tests of
 * behaviour after the login reach the menu first and then call the managers directly inside run().
 */
#include "SignInFixture.h"
#include "account/LoginScreen.h"

namespace ludo::test {
namespace {

namespace screen = LoginScreen;

class SocialLoginTest : public SignInFixture {};

TEST_F(SocialLoginTest, ANewSocialAccountGetsItsRecordNameAndPicture) {
    SignInPhone& p = phone();
    p.click(screen::facebookLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    // The user id is read from the SDK's token and then compared with the game's state and the
    // record, so the test fixes no id of its own.
    const auto token = p.social->currentAccessToken();
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(p.gm().facebookIDMy, token->userId);
    EXPECT_EQ(p.engine->preferences().getString(LocalPreferences::LoggedType), "Facebook");
    EXPECT_EQ(p.record("Coins"), "20000");
    EXPECT_EQ(p.record("AvatarIndex"), "fb");
    EXPECT_EQ(p.record("LoggedType"), "Facebook");
    EXPECT_EQ(p.record("FacebookID"), token->userId);
    EXPECT_EQ(p.record("PlayerName"), "Sandbox Player");
    EXPECT_EQ(p.record("PlayerAvatarUrl").rfind("http://", 0), 0U) << p.record("PlayerAvatarUrl");
    EXPECT_EQ(p.gm().avatarMy.source, p.record("PlayerAvatarUrl"));
    EXPECT_EQ(p.gm().facebookAvatar.source, p.record("PlayerAvatarUrl"));
    EXPECT_TRUE(p.facebook()->LoggedIn);
    // The network's name stays in the record as PlayerName; the display name that friends see is
    // the account's own id.
    EXPECT_EQ(displayNameOf(*p.tallyhub()->TallyhubId), *p.tallyhub()->TallyhubId);
}

TEST_F(SocialLoginTest, TheNextStartSignsInOnceThroughTheSocialNetworkToTheSameAccount) {
    SignInPhone& first = phone();
    first.click(screen::facebookLoginButton);
    ASSERT_TRUE(reachesMenu(first));
    const std::string id = *first.tallyhub()->TallyhubId;
    // One extra coin marks the account: a new one would show 20000, so 20001 on the second start
    // proves it is the same one.
    bookCoins(id, 1);
    ASSERT_TRUE(until([&] { return backendRecord(id).at("Coins").value == "20001"; }));

    // A new run: the SDK holds no token yet and signs in with the device's sandbox account.
    SignInPhone& second = phone(sameDevice(first));
    // Nothing is clicked on this phone. The carried-over LoggedType starts the sign-in, behind the
    // splash.
    EXPECT_TRUE(second.active(screen::splashCanvas));
    ASSERT_TRUE(reachesMenu(second));
    EXPECT_EQ(second.tallyhub()->TallyhubId, id);
    EXPECT_EQ(second.record("Coins"), "20001");
    // Initialisation asked at creation and at start; one login, one profile read of each kind.
    EXPECT_EQ(second.social->initRequests, 2);
    EXPECT_EQ(second.social->logins, 1);
    EXPECT_EQ(std::count(second.social->graphPaths.begin(), second.social->graphPaths.end(),
                         std::string(FacebookManager::PicturePath)),
              1);
}

TEST_F(SocialLoginTest, ACancelledLoginReEnablesBothButtonsAndStoresNothing) {
    SignInPhone& p = phone({.cancelSocialDialogs = true});
    p.click(screen::facebookLoginButton);
    // The click on one button disables the other while the dialog is open.
    EXPECT_FALSE(p.object(screen::guestLoginButton).interactable());
    ASSERT_TRUE(until([&] { return p.logged("User cancelled login"); }));
    EXPECT_TRUE(p.object(screen::guestLoginButton).interactable());
    EXPECT_TRUE(p.object(screen::facebookLoginButton).interactable());
    EXPECT_TRUE(p.active(screen::loginCanvas));
    EXPECT_FALSE(p.engine->preferences().has(LocalPreferences::LoggedType));
    EXPECT_FALSE(p.facebook()->LoggedIn);
    // Gives a stray login request a second to show up before the count is checked.
    settle();
    EXPECT_EQ(backendCalls("/api/v1/login/social"), 0);

    // The guest button still works after it.
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));
}

// The server pays the link bonus once per account, however often the account is linked.
TEST_F(SocialLoginTest, LinkingGrantsTheBonusOncePerAccount) {
    SignInPhone& p = phone();
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    // The fixture's menu scene builds nothing, so the test takes a button by path and hands it to
    // the game manager, the way the link code gets to it.
    platform::UiObject& linkButton = p.object("Menu/FacebookLinkButton");
    linkButton.setActive(true);
    p.gm().FacebookLinkButton = &linkButton;
    const std::string id = *p.tallyhub()->TallyhubId;

    p.run([&] { p.facebook()->FBLinkAccount(); });
    ASSERT_TRUE(until([&] { return p.record("Coins") == "20000"; }));
    EXPECT_FALSE(linkButton.active());
    EXPECT_EQ(p.record("AvatarIndex"), "fb");
    EXPECT_EQ(p.record("LoggedType"), "Facebook");
    EXPECT_EQ(p.record("PlayerName"), "Sandbox Player");
    EXPECT_EQ(p.engine->preferences().getString(LocalPreferences::LoggedType), "Facebook");
    EXPECT_EQ(p.scene(), "MenuScene");  // linking never shows the splash or leaves the menu
    EXPECT_FALSE(p.active(screen::splashCanvas));
    // Linking adds the network to the guest's account; it does not switch to another account.
    EXPECT_EQ(p.tallyhub()->TallyhubId, id);

    // Links again through the manager directly. The log line is the sign that the server answered,
    // so the coins are compared only after the refusal.
    p.run([&] { p.tallyhub()->LinkFacebookAccount(); });
    ASSERT_TRUE(until([&] { return p.logged("claim-reward refused: RewardAlreadyClaimed"); }));
    EXPECT_EQ(p.record("Coins"), "20000");
    // The phone's copy alone could hide a second payment, so the stored balance is read as well.
    EXPECT_EQ(backendRecord(id).at("Coins").value, "20000");
}

class SocialLoginsRefusedTest : public SocialLoginTest {
protected:
    // Set in the constructor because the backend is built in SetUp.
    SocialLoginsRefusedTest() { socialLogins_ = false; }
};

TEST_F(SocialLoginsRefusedTest, ARefusedBackendLoginLeavesTheLoginButtonsWorking) {
    SignInPhone& p = phone();
    p.click(screen::facebookLoginButton);
    // The network's login goes through here and the backend's does not, so the player sees the
    // connection-lost canvas.
    ASSERT_TRUE(until([&] { return p.active("ConnectionLostController/canvas"); }));
    EXPECT_TRUE(p.logged("Error logging in player with custom ID: "));
    EXPECT_TRUE(p.active(screen::loginCanvas));
    EXPECT_FALSE(p.active(screen::splashCanvas));
    // A login with the network alone does not count: LoggedIn stays false until the backend
    // accepts it.
    EXPECT_FALSE(p.facebook()->LoggedIn);
    p.click(screen::guestLoginButton);
    ASSERT_TRUE(reachesMenu(p));
}

// One broken profile answer: the Graph path it replaces, the answer as an error text followed by a
// body, and a part of the log line expected for it.
struct BadAnswer {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    std::string path;
    platform::GraphResult answer;
    const char* logged;
};

class SocialBadAnswerTest : public SocialLoginTest,
                            public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(SocialBadAnswerTest, SignsInAnywayWithAClearLogLine) {
    SignInPhone& p = phone();
    // Set before the click, because the profile is read on the way to the menu.
    p.social->answers[GetParam().path] = GetParam().answer;
    p.click(screen::facebookLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_TRUE(p.logged(GetParam().logged));
    EXPECT_EQ(p.record("Coins"), "20000");
    // Two checks, since a missing key reads as "<absent>", which is not empty. The exact name is
    // left open: the cases that break the picture still get the real one.
    EXPECT_NE(p.record("PlayerName"), "<absent>");
    EXPECT_FALSE(p.record("PlayerName").empty());
}

// The JSON is well formed and closes its three braces, so its size is the only thing wrong: the
// address alone has 10,485,760 letters after its start.
std::string tenMegabytes() {
    std::string text = R"({"picture":{"data":{"url":"http://x/)";
    text.append(10 * 1024 * 1024, 'a');
    return text + R"("}}})";
}

// Strings made once from the manager's paths, for the cases below and as a map key in the picture
// download test.
const std::string kName(FacebookManager::NamePath);
const std::string kPicture(FacebookManager::PicturePath);
// Three cases break the name and six the picture. They range from a missing field or a wrong type
// (42 as a name) to 100000 nested arrays and an address that is not a web address.
INSTANTIATE_TEST_SUITE_P(
    Answers, SocialBadAnswerTest,
    ::testing::Values(
        BadAnswer{"NoName", kName, {"", R"({"id":"1"})"}, "Profile name not read: the answer"},
        BadAnswer{"NameNotText", kName, {"", R"({"name":42})"}, "Profile name not read"},
        BadAnswer{"NameError", kName, {"rate limit", ""}, "Profile name not read: rate limit"},
        BadAnswer{"NoPicture",
                  kPicture,
                  {"", R"({"id":"1"})"},
                  "Error retreiving image: the answer has no picture address"},
        BadAnswer{"NotJson", kPicture, {"", "<html>"}, "Error retreiving image: "},
        BadAnswer{"DeepJson", kPicture, {"", std::string(100000, '[')}, "nested too deeply"},
        BadAnswer{"TenMegabytes", kPicture, {"", tenMegabytes()}, "over the limit"},
        BadAnswer{"PictureError", kPicture, {"bad token", ""}, "Error retreiving image: bad token"},
        BadAnswer{"NotAWebAddress",
                  kPicture,
                  {"", R"({"picture":{"data":{"url":"file:///etc/passwd"}}})"},
                  "Profile picture refused: not a web address"}),
    [](const ::testing::TestParamInfo<BadAnswer>& param) { return std::string(param.param.name); });

TEST_F(SocialLoginTest, AFailedPictureDownloadSignsInWithTheFirstAvatar) {
    SignInPhone& p = phone();
    // The address itself is fine; the download behind it fails, a later step than the cases above.
    p.social->answers[kPicture] = {"", R"({"picture":{"data":{"url":"http://pictures/big.png"}}})"};
    p.engine->failDownload("http://pictures/big.png", "picture of 10 MB is too large");
    p.click(screen::facebookLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    // The menu does not wait for the picture, so the download gets a second to fail.
    settle();
    EXPECT_TRUE(p.logged("Profile picture download failed: picture of 10 MB is too large"));
    EXPECT_EQ(p.gm().facebookAvatar.source, "avatar:0");
    // The address stays in the record; only the picture shown on this phone falls back.
    EXPECT_EQ(p.record("PlayerAvatarUrl"), "http://pictures/big.png");
}

TEST_F(SocialLoginTest, InvitableFriendsAreListedInOrder) {
    SignInPhone& p = phone();
    p.click(screen::facebookLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    FacebookManager& fb = *p.facebook();
    std::vector<std::string> added;
    // Called for each friend that is listed; joining name and id lets one comparison cover content
    // and order.
    fb.addFacebookFriend = [&](const InvitableFriend& f) { added.push_back(f.name + "/" + f.id); };

    const std::string path(FacebookManager::InvitableFriendsPath);
    p.social->answers[path] = {"", R"({"data":[]})"};
    p.run([&] { fb.getFacebookInvitableFriends(); });
    ASSERT_TRUE(until([&] { return p.logged("Friends Count: 0"); }));
    EXPECT_TRUE(added.empty());

    // The entry with id 8 has no name: it counts among the 3 received but is skipped, leaving two.
    // Cy has no picture and is still listed.
    p.social->answers[path] = {
        "", R"({"data":[{"name":"Bo","id":"7","picture":{"data":{"url":"http://p/7"}}},)"
            R"({"id":"8"},{"name":"Cy","id":"9"}]})"};
    p.run([&] { fb.getFacebookInvitableFriends(); });
    ASSERT_TRUE(until([&] { return p.logged("Friends Count: 3"); }));
    EXPECT_EQ(added, (std::vector<std::string>{"Bo/7", "Cy/9"}));
    ASSERT_EQ(fb.invitableFriends.size(), 2U);
    EXPECT_EQ(fb.invitableFriends[0].pictureUrl, "http://p/7");
    EXPECT_TRUE(p.logged("Invitable friend skipped"));

    // With an error set, the body is not taken as a new list.
    p.social->answers[path] = {"permission missing", R"({"error":{}})"};
    p.run([&] { fb.getFacebookInvitableFriends(); });
    ASSERT_TRUE(until([&] { return p.logged("Something went wrong. permission missing"); }));
    EXPECT_EQ(fb.invitableFriends.size(), 2U);  // the last list stays
}

// Back on the sign-in screen while still signed in, the social button signs in as its name
// says: on to the menu, with no word about matches and no second login with the network.
TEST_F(SocialLoginTest, ASecondSocialSignInGoesOnToTheMenu) {
    SignInPhone& p = phone();
    p.click(screen::facebookLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    const int logins = p.social->logins;
    // The login scene is loaded again while the managers, being persistent, still hold their
    // signed-in state.
    p.run([&] { ASSERT_TRUE(p.app->loadSceneNow("LoginSplash")); });
    p.run([&] { p.facebook()->FBLoginWithoutLink(); });
    ASSERT_TRUE(reachesMenu(p));
    EXPECT_FALSE(p.active("FacebookManager/comingSoonNotice"));
    EXPECT_EQ(p.social->logins, logins);
    EXPECT_TRUE(p.logged("Signed in already: on to the menu"));
}

TEST_F(SocialLoginTest, TheSocialButtonAfterTheLoginOpensTheComingSoonNotice) {
    SignInPhone& p = phone();
    p.click(screen::facebookLoginButton);
    ASSERT_TRUE(reachesMenu(p));
    const int logins = p.social->logins;
    // The same call as in the test above, but made from the menu, where it opens the notice
    // instead of moving on.
    p.run([&] { p.facebook()->FBLoginWithoutLink(); });
    EXPECT_TRUE(p.active("FacebookManager/comingSoonNotice"));
    EXPECT_FALSE(p.text("FacebookManager/comingSoonNotice/message").empty());
    EXPECT_EQ(p.social->logins, logins);
    p.click("FacebookManager/CloseComingSoonNotice");
    EXPECT_FALSE(p.active("FacebookManager/comingSoonNotice"));

    // The random-game start opens the matchmaking screen with its back button.
    p.run([&] { p.facebook()->startRandomGame(); });
    EXPECT_TRUE(p.active("InitMenuScript/MatchPlayersCanvas"));
    EXPECT_TRUE(p.active("InitMenuScript/backButtonMatchPlayers"));
}

TEST_F(SocialLoginTest, AnotherSocialManagerInTheSameRunNeitherInitialisesNorSignsIn) {
    // The stored Guest type signs the phone in without a click.
    SignInPhone& p = phone({.preferences = {{"LoggedType", "Guest"}}});
    ASSERT_TRUE(reachesMenu(p));
    // Baselines are taken after the first sign-in, so only what the second manager causes is
    // measured.
    const int inits = p.social->initRequests;
    const int guestLogins = backendCalls("/api/v1/login/custom-id");
    ASSERT_TRUE(p.gm().logged);
    // Destroyed and added in one run, while the game manager's logged flag is still true; that
    // flag is what the new manager finds when it wakes.
    p.run([&] {
        p.app->destroyPersistent("FacebookManager");
        p.app->addPersistent<FacebookManager>("FacebookManager");
    });
    settle();
    EXPECT_EQ(p.social->initRequests, inits + 1);  // only the start's request, which is ignored
    EXPECT_EQ(backendCalls("/api/v1/login/custom-id"), guestLogins);
    // One line from each manager, which proves that the second one did wake.
    EXPECT_EQ(p.loggedCount("FBManager awake"), 2);
}

TEST_F(SocialLoginTest, HidingTheGameForTheSdkPausesIt) {
    SignInPhone& p = phone();
    // The argument tells whether the game is shown: false stops the scheduler's time at scale 0
    // and true sets it back to 1.
    p.run([&] { p.facebook()->OnHideGame(false); });
    EXPECT_EQ(p.app->scheduler().timeScale(), 0);
    p.run([&] { p.facebook()->OnHideGame(true); });
    EXPECT_EQ(p.app->scheduler().timeScale(), 1);
    EXPECT_TRUE(p.engine->keepScreenAwake());
}

}  // namespace
}  // namespace ludo::test
