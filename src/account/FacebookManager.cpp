/*
 * Signs the player in through the social SDK, hands the result to the online manager and switches
 * the login screen's canvases and dialogs along the way. The stored login type, read in
 * initSession, picks the route; the social route needs an access token before it asks for the
 * profile. The answer to the picture request, good or bad, moves the login on to the backend,
 * while the name answer only fills a field in GameManager. LinkFbAccount in GameManager is shared
 * by the whole chain and has to be set before the login starts, since it decides at the end
 * between linking and signing in.
 */
#include "account/FacebookManager.h"

#include "account/LoginScreen.h"
#include "account/SessionRecovery.h"
#include "online/SetMyData.h"
#include "online/TallyhubManager.h"
#include "platform/App.h"
#include "platform/Json.h"
#include "state/GameManager.h"
#include "state/LocalPreferences.h"
#include "state/StaticGameVariablesController.h"

namespace ludo {

namespace {

constexpr std::size_t kLoggedAnswerChars = 200;
// Kept untranslated here; showComingSoon translates it at each showing, under the same "Core"
// context.
constexpr std::string_view kComingSoonText =
    platform::translatable("Core", "Online matches are coming soon.");

// Text of up to 200 bytes stays whole and longer text keeps its first 200 plus three dots, so a
// 500-byte answer takes 203 bytes in the log.
std::string shortened(const std::string& text) {
    return text.size() <= kLoggedAnswerChars ? text : text.substr(0, kLoggedAnswerChars) + "...";
}

bool isWebAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid while a login is running.
const std::vector<std::string>& FacebookManager::ReadPermissions() {
    static const std::vector<std::string> kPermissions{"public_profile", "email", "user_friends"};
    return kPermissions;
}

FacebookManager::FacebookManager(platform::App& app, platform::UiObject& object)
    : Component(app, object) {
    log("FBManager awake");
    GameManager& g = gm();
    g.facebookManager = this;
    // May give null when the online manager does not exist yet; automaticLogin, initSession,
    // GuestLogin and continueToBackend therefore look it up again.
    tallyhubManager =
        app.findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    if (tallyhubManager != nullptr) {
        tallyhubManager->fbManager = this;
    }
    // The flag lives in GameManager, not in this component, so a later instance still registers
    // itself above but does not start the SDK from its constructor.
    if (g.logged) {
        return;
    }
    if (platform::SocialSdk* social = sdk()) {
        if (!social->isInitialized()) {
            requestInitialisation();
        } else {
            // No init request is made on this branch, so InitCallback cannot be relied on to start
            // the login.
            automaticLogin();
        }
    } else {
        log("Failed to Initialize the Facebook SDK");
    }
    // Set even when there is no SDK: the flag records that the first attempt was made, not that
    // anybody is signed in.
    g.logged = true;
}

FacebookManager::~FacebookManager() {
    // Another instance may have registered itself since, and its pointer must survive the end of
    // this one.
    if (gm().facebookManager == this) {
        gm().facebookManager = nullptr;
    }
}

void FacebookManager::Start() {
    // The SDK answers only its first initialisation request, so this never logs in twice.
    requestInitialisation();
    log("FBManager start");
    gm().facebookManager = this;
    engine().setKeepScreenAwake(true);
    facebookFriendsMenu = gm().facebookFriendsMenu;
}

GameManager& FacebookManager::gm() const {
    return app().state<GameManager>();
}

platform::SocialSdk* FacebookManager::sdk() const {
    return app().services().social.get();
}

void FacebookManager::requestInitialisation() {
    if (platform::SocialSdk* social = sdk()) {
        // The answer can come after this call has returned, so the lambda that captures this goes
        // through alive_ instead of being handed over bare. The login, Graph and download requests
        // below do the same.
        social->init(alive_.guard(*this, [this] { InitCallback(); }));
    }
}

// --- SDK callbacks

void FacebookManager::InitCallback() {
    // The callback carries no result, so the SDK's own state tells success from failure.
    platform::SocialSdk* social = sdk();
    if (social != nullptr && social->isInitialized()) {
        automaticLogin();
    } else {
        log("Failed to Initialize the Facebook SDK");
    }
}

// The flag is true when the game is visible: true restores normal speed and false stops game time.
void FacebookManager::OnHideGame(bool isGameShown) {
    engine().setTimeScale(isGameShown ? 1 : 0);
}

void FacebookManager::automaticLogin() {
    // A cached manager that has been destroyed is replaced by a lookup, which can still give null;
    // hence the null test in the next condition.
    if (tallyhubManager == nullptr || tallyhubManager->isDestroyed()) {
        tallyhubManager =
            app().findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    }
    // Initialisation may finish after the player has pressed a button. Social logins show in the
    // first two flags and the online manager's own sign-ins in signInStarted; a second login on
    // top of either would compete for the same session.
    if (LoggedIn || socialLoginRunning_ ||
        (tallyhubManager != nullptr && tallyhubManager->signInStarted())) {
        log("A login is already running: no automatic login");
        return;
    }
    initSession();
}

// --- social-network login

void FacebookManager::FBLoginWithoutLink() {
    // Reset before FBLogin, because an earlier linking attempt may have left it true and this
    // sign-in would then end in linking.
    gm().LinkFbAccount = false;
    FBLogin();
}

void FacebookManager::FBLinkAccount() {
    // While this is true, IDLogin leaves the login buttons alone, AuthCallback does not show the
    // splash, and continueToBackend links the account instead of signing in.
    gm().LinkFbAccount = true;
    FBLogin();
}

void FacebookManager::FBLogin() {
    // This class sets LoggedIn only in startSocialLogin, once a token is held, and not for guest
    // or e-mail logins.
    if (LoggedIn) {
        if (app().sceneName() != "MenuScene") {
            // Signed in already, still on the sign-in screen: the press is a sign-in, so it
            // goes on to the menu rather than to a match.
            log("Signed in already: on to the menu");
            app().loadScene("MenuScene");
            return;
        }
        // In the menu the button starts a random match instead, on its screen.
        startRandomGame();
        return;
    }
    IDLogin();
}

void FacebookManager::IDLogin() {
    if (LoggedIn) {
        return;
    }
    platform::SocialSdk* social = sdk();
    if (social == nullptr) {
        // A missing SDK is reported as a failed login through the normal callback, so the buttons
        // and canvas are restored in one place.
        AuthCallback(platform::SocialLoginResult{false, "no social-network SDK", std::nullopt});
        return;
    }
    // Stops a second press while the SDK is busy. AuthCallback enables the buttons again when the
    // login fails.
    if (!gm().LinkFbAccount) {
        LoginScreen::setLoginButtonsInteractable(app(), false);
    }
    // Set before the call, since AuthCallback clears it: if the SDK answered within the call,
    // setting it afterwards would leave it true and block automaticLogin.
    socialLoginRunning_ = true;
    social->logInWithReadPermissions(
        ReadPermissions(),
        alive_.guard(*this, [this](const platform::SocialLoginResult& r) { AuthCallback(r); }));
}

void FacebookManager::AuthCallback(const platform::SocialLoginResult& result) {
    GameManager& g = gm();
    socialLoginRunning_ = false;
    // All three conditions must hold: a result that carries a token together with an error text
    // still counts as failed.
    if (!result.cancelled && result.error.empty() && result.token) {
        g.facebookIDMy = result.token->userId;
        for (const std::string& permission : result.token->permissions) {
            log(permission);
        }
        // Must come before initSession below, which reads this type to choose its route. With
        // "guest" still stored, a finished social login would go on as a guest login, unless a
        // session recovery supplied the type.
        app().preferences().setString(LocalPreferences::LoggedType,
                                      LocalPreferences::LoggedTypeFacebook);
        app().preferences().save();
        if (!g.LinkFbAccount) {
            LoginScreen::showLoadingCanvas(app());
        }
        initSession();
        return;
    }
    if (!result.error.empty()) {
        log("Social-network login failed: " + result.error);
    }
    LoginScreen::setLoginButtonsInteractable(app(), true);
    log("User cancelled login");
    if (!g.LinkFbAccount) {
        // An automatic login put the splash up: the player needs the buttons again.
        LoginScreen::backToLoginCanvas(app());
    }
}

void FacebookManager::startSocialLogin() {
    platform::SocialSdk* social = sdk();
    const auto token = social == nullptr ? std::nullopt : social->currentAccessToken();
    // On a fresh start the path is: no token, tokenRetried_ becomes true, IDLogin, AuthCallback,
    // initSession, and back here with a token to read the profile.
    if (!token) {
        // A new run of the game holds no token yet: sign in with the SDK once, which ends in
        // initSession again.
        if (tokenRetried_) {
            // Ends the circle. An SDK that reports success but holds no current token would
            // otherwise send this method, IDLogin, AuthCallback and initSession round without end.
            AuthCallback(platform::SocialLoginResult{false, "no access token", std::nullopt});
            return;
        }
        tokenRetried_ = true;
        log("No social-network access token: signing in");
        IDLogin();
        return;
    }
    gm().facebookIDMy = token->userId;
    // The name and picture requests are independent. Only the picture answer continues the login,
    // so the name may arrive after the backend login has begun.
    callApiToGetName();
    getMyProfilePicture(token->userId);
    // True means that a token was held; the profile answers and the backend login may still be
    // outstanding.
    LoggedIn = true;
}

void FacebookManager::callApiToGetName() {
    if (platform::SocialSdk* social = sdk()) {
        social->graphGet(
            std::string(NamePath),
            alive_.guard(*this, [this](const platform::GraphResult& r) { APICallbackName(r); }));
    }
}

void FacebookManager::APICallbackName(const platform::GraphResult& result) {
    // A failure here leaves nameMy as it was and does not stop the login, which does not wait for
    // the name.
    if (!result.error.empty()) {
        log("Profile name not read: " + result.error);
        return;
    }
    const platform::JsonParse answer = platform::parseJson(result.rawText, kMaxGraphAnswerBytes);
    const auto name = answer.value ? answer.value->stringAt({"name"}) : std::nullopt;
    if (!name) {
        // An unreadable answer gives the parser's error, while valid JSON without a name gets its
        // own text, so the log tells the two apart.
        log("Profile name not read: " +
            (answer.value ? std::string("the answer has no name") : answer.error));
        return;
    }
    gm().nameMy = *name;
    log("My name " + *name);
}

void FacebookManager::getMyProfilePicture(const std::string& /*userID*/) {
    if (platform::SocialSdk* social = sdk()) {
        social->graphGet(
            std::string(PicturePath),
            alive_.guard(*this, [this](const platform::GraphResult& r) { onProfilePicture(r); }));
    }
}

// Each path through this method calls continueToBackend exactly once. Leaving it out on a failure
// would strand the player on the splash; calling it twice would start two backend logins.
void FacebookManager::onProfilePicture(const platform::GraphResult& result) {
    if (!result.error.empty()) {
        log("Error retreiving image: " + result.error);
        useDefaultAvatar();
        continueToBackend();
        return;
    }
    const platform::JsonParse answer = platform::parseJson(result.rawText, kMaxGraphAnswerBytes);
    const auto url =
        answer.value ? answer.value->stringAt({"picture", "data", "url"}) : std::nullopt;
    if (!url) {
        log("Error retreiving image: " +
            (answer.value ? std::string("the answer has no picture address") : answer.error));
        useDefaultAvatar();
    } else {
        gm().avatarMyUrl = *url;
        log("My avatar " + *url);
        // Only starts the download. The backend login below does not wait for it, so the picture
        // may be stored later.
        loadImageMy(*url);
    }
    continueToBackend();
}

// A profile picture that cannot be had still signs in, with the first avatar.
void FacebookManager::useDefaultAvatar() {
    // Replaces facebookAvatar only, not avatarMy. Without the controller or a first avatar, the
    // previous picture stays.
    const auto* statics = app().findPersistentAs<StaticGameVariablesController>(
        std::string(StaticGameVariablesController::ObjectName));
    if (statics != nullptr) {
        if (auto first = statics->avatarAt(0)) {
            gm().facebookAvatar = *first;
        }
    }
}

void FacebookManager::continueToBackend() {
    if (tallyhubManager == nullptr || tallyhubManager->isDestroyed()) {
        tallyhubManager =
            app().findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    }
    if (tallyhubManager == nullptr) {
        log("No online manager: the social-network login stops here");
        return;
    }
    // Read only now, callbacks after the button press, so the flag has to keep its value until
    // this point.
    if (gm().LinkFbAccount) {
        tallyhubManager->LinkFacebookAccount();
    } else {
        tallyhubManager->LoginWithFacebook();
    }
}

void FacebookManager::loadImageMy(const std::string& url) {
    // The address comes out of a network answer, so only web addresses reach the downloader. A
    // refusal costs the picture but not the login, because onProfilePicture goes on to the backend
    // either way.
    if (!isWebAddress(url)) {
        log("Profile picture refused: not a web address: " + shortened(url));
        useDefaultAvatar();
        return;
    }
    engine().downloadPicture(
        url, alive_.guard(
                 *this, [this](std::optional<platform::Picture> picture, const std::string& error) {
                     if (!picture) {
                         log("Profile picture download failed: " + error);
                         useDefaultAvatar();
                         return;
                     }
                     gm().avatarMy = *picture;
                     gm().facebookAvatar = *picture;
                 }));
}

void FacebookManager::getFacebookInvitableFriends() {
    if (alreadyGotFriends) {
        return;
    }
    if (platform::SocialSdk* social = sdk()) {
        social->graphGet(
            std::string(InvitableFriendsPath),
            alive_.guard(*this, [this](const platform::GraphResult& r) { onInvitableFriends(r); }));
    }
}

void FacebookManager::onInvitableFriends(const platform::GraphResult& result) {
    if (!result.error.empty()) {
        log("Something went wrong. " + result.error + "  " + shortened(result.rawText));
        return;
    }
    const platform::JsonParse answer = platform::parseJson(result.rawText, kMaxGraphAnswerBytes);
    const platform::JsonValue* data = answer.value ? answer.value->get("data") : nullptr;
    // "data" that is missing or not an array ends in the log below, whereas an empty array is a
    // valid answer and leaves the list empty.
    const platform::JsonValue::Array* entries = data == nullptr ? nullptr : data->asArray();
    if (entries == nullptr) {
        log("Something went wrong. " +
            (answer.value ? std::string("the answer has no friend list") : answer.error));
        return;
    }
    log("Friends Count: " + std::to_string(entries->size()));
    // Cleared only once the new answer has proved readable, so a failed request keeps the previous
    // rows.
    invitableFriends.clear();
    for (const platform::JsonValue& entry : *entries) {
        auto name = entry.stringAt({"name"});
        auto id = entry.stringAt({"id"});
        auto picture = entry.stringAt({"picture", "data", "url"});
        // Name and id are required, but a missing picture becomes an empty address. Of three
        // entries with the second lacking an id, the log counts 3 and the list holds 2.
        if (!name || !id) {
            log("Invitable friend skipped: no name or id");
            continue;
        }
        invitableFriends.push_back(InvitableFriend{*name, *id, picture.value_or("")});
        if (addFacebookFriend) {
            // The argument refers to a row inside the vector, and the next push_back may move it,
            // so a receiver that keeps the row needs its own copy.
            addFacebookFriend(invitableFriends.back());
        }
    }
}

void FacebookManager::startRandomGame() {
    auto* screen = app().findSceneComponent<SetMyData>();
    TallyhubManager* online = gm().tallyhubManager;
    // Both are checked before either is used, so the matchmaking screen does not open without an
    // online manager to join a room.
    if (screen == nullptr || online == nullptr) {
        // Outside the menu scene there is no matchmaking screen to open.
        showComingSoon();
        return;
    }
    screen->MatchPlayer();
    screen->setBackButton(true);
    online->JoinRoomAndStartGame();
}

void FacebookManager::showComingSoon() {
    log("Random matchmaking is not part of this build yet");
    // The message is filled in before its parent is activated, so the notice does not appear with
    // old text. Either object may be absent, and the other step still runs.
    if (platform::UiObject* text = engine().find(object().path() + "/comingSoonNotice/message")) {
        text->setText(translate("Core", kComingSoonText));
    }
    if (platform::UiObject* notice = engine().find(object().path() + "/comingSoonNotice")) {
        notice->setActive(true);
    }
}

void FacebookManager::CloseComingSoonNotice() {
    if (platform::UiObject* notice = engine().find(object().path() + "/comingSoonNotice")) {
        notice->setActive(false);
    }
}

void FacebookManager::destroy() {
    if (isDestroyed()) {
        return;
    }
    // Pointers to this object are cleared before it is destroyed, and each only if it still points
    // here. Nothing may follow destroyPersistent, as this may no longer exist by then.
    if (gm().facebookManager == this) {
        gm().facebookManager = nullptr;
    }
    if (TallyhubManager* online = gm().tallyhubManager;
        online != nullptr && online->fbManager == this) {
        online->fbManager = nullptr;
    }
    app().destroyPersistent(std::string(ObjectName));
}

// --- login screen

void FacebookManager::initSession() {
    // A lost session signs in again the way it signed in, even when that was not stored.
    std::string type = SessionRecovery::wayBack(app());
    // Empty when no recovery is running or it knows no type; then the choice stored at the last
    // sign-in counts.
    if (type.empty()) {
        type = app().preferences().getString(LocalPreferences::LoggedType);
    }
    if (tallyhubManager == nullptr || tallyhubManager->isDestroyed()) {
        tallyhubManager =
            app().findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    }
    // Tested before the null check because the social route needs no online manager until
    // continueToBackend, which looks for it again.
    if (type == LocalPreferences::LoggedTypeFacebook) {
        startSocialLogin();
    } else if (tallyhubManager == nullptr) {
        // An empty type means there is no login to repeat, which is normal on a first start and
        // not worth a log line.
        if (!type.empty()) {
            log("No online manager: no automatic login");
        }
    } else if (type == LocalPreferences::LoggedTypeGuest) {
        tallyhubManager->Login();
    } else if (type == LocalPreferences::LoggedTypeEmail) {
        tallyhubManager->LoginWithEmailAccount();
    }
}

void FacebookManager::GuestLogin() {
    if (LoggedIn) {
        return;
    }
    if (tallyhubManager == nullptr || tallyhubManager->isDestroyed()) {
        tallyhubManager =
            app().findPersistentAs<TallyhubManager>(std::string(TallyhubManager::ObjectName));
    }
    if (tallyhubManager != nullptr) {
        // Goes straight to the online manager without consulting the stored type, since the player
        // has just made the choice.
        tallyhubManager->Login();
    }
}

// Opens the dialog with the e-mail and password fields. Despite the similar name it does not lead
// to IDLogin, which is the social route.
void FacebookManager::IDLoginButtonPressed() {
    LoginScreen::setActive(app(), LoginScreen::loginCanvas, false);
    LoginScreen::setActive(app(), LoginScreen::idLoginDialog, true);
}

// The login canvas stays hidden, as IDLoginButtonPressed left it, until one of the Close methods
// shows it again.
void FacebookManager::showRegisterDialog() {
    LoginScreen::setActive(app(), LoginScreen::idLoginDialog, false);
    LoginScreen::setActive(app(), LoginScreen::idRegisterDialog, true);
}

void FacebookManager::showForgetPasswordDialog() {
    LoginScreen::setActive(app(), LoginScreen::forgetPasswordDialog, true);
    LoginScreen::setActive(app(), LoginScreen::idLoginDialog, false);
}

void FacebookManager::CloseLoginDialog() {
    platform::App& a = app();
    // The error label and typed values are cleared so that the next opening starts blank and no
    // password stays in the field.
    LoginScreen::setActive(a, LoginScreen::loginInvalidEmailorPassword, false);
    LoginScreen::setText(a, LoginScreen::loginEmail, "");
    LoginScreen::setText(a, LoginScreen::loginPassword, "");
    LoginScreen::setActive(a, LoginScreen::loginCanvas, true);
    LoginScreen::setActive(a, LoginScreen::idLoginDialog, false);
}

void FacebookManager::CloseRegisterDialog() {
    platform::App& a = app();
    LoginScreen::setText(a, LoginScreen::regiterEmail, "");
    LoginScreen::setText(a, LoginScreen::registerPassword, "");
    LoginScreen::setText(a, LoginScreen::registerNickname, "");
    LoginScreen::setActive(a, LoginScreen::registerInvalidInput, false);
    LoginScreen::setActive(a, LoginScreen::loginCanvas, true);
    LoginScreen::setActive(a, LoginScreen::idRegisterDialog, false);
}

// Returns to the login canvas, not to the login dialog that showForgetPasswordDialog hid.
void FacebookManager::CloseForgetPasswordDialog() {
    platform::App& a = app();
    LoginScreen::setText(a, LoginScreen::resetPasswordEmail, "");
    LoginScreen::setActive(a, LoginScreen::resetPasswordInformationText, false);
    LoginScreen::setActive(a, LoginScreen::forgetPasswordDialog, false);
    LoginScreen::setActive(a, LoginScreen::loginCanvas, true);
}

void FacebookManager::showLoadingCanvas() {
    LoginScreen::showLoadingCanvas(app());
}

}  // namespace ludo
