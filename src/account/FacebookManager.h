#pragma once
// The social-network manager, kept across scenes once the login scene made it: it starts the
// social SDK, signs the player in with read permissions, reads the profile name and picture, hands
// over to the online manager's backend login or linking, lists invitable friends, and drives the
// login screen's buttons, dialogs and automatic login.
//
// Its login-screen objects belong to the login scene, which ends while this component lives on;
// they are reached by path at each use (see account/LoginScreen.h), so a late callback never
// touches an object of a scene that is gone.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AliveToken.h"
#include "platform/Component.h"
#include "platform/SocialSdk.h"

namespace ludo {

class GameManager;
class TallyhubManager;
class FriendsPanel;

// One row of the invitable-friends answer.
struct InvitableFriend {
    std::string name;
    std::string id;
    std::string pictureUrl;
};

class FacebookManager : public platform::Component {
public:
    static constexpr std::string_view ObjectName = "FacebookManager";
    static constexpr std::string_view NamePath = "me?fields=name";
    static constexpr std::string_view PicturePath = "/me?fields=picture.width(200).height(200)";
    static constexpr std::string_view InvitableFriendsPath =
        "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)";
    // Larger Graph answers are refused unread (a profile read is a few hundred bytes, 5000
    // friends well under this).
    static constexpr std::size_t kMaxGraphAnswerBytes = 4 * 1024 * 1024;
    static const std::vector<std::string>& ReadPermissions();

    // Creation: registers, keeps the object, finds the online manager, and on the process's
    // first instance initialises the SDK (or, when it already is, runs the automatic login).
    FacebookManager(platform::App& app, platform::UiObject& object);
    ~FacebookManager() override;
    void Start() override;

    // --- SDK callbacks
    void InitCallback();
    void OnHideGame(bool isGameShown);

    // --- social-network login
    void FBLoginWithoutLink();
    void FBLinkAccount();
    void FBLogin();
    void IDLogin();
    void AuthCallback(const platform::SocialLoginResult& result);
    void callApiToGetName();
    void APICallbackName(const platform::GraphResult& result);
    // userID is not used: the request is for the signed-in user.
    void getMyProfilePicture(const std::string& userID);
    void loadImageMy(const std::string& url);
    void getFacebookInvitableFriends();
    // Opens the matchmaking screen and starts random matchmaking; while that screen is not part
    // of the game, an honest notice (FacebookManager/comingSoonNotice) says so.
    void startRandomGame();
    void CloseComingSoonNotice();
    // Destroys the component's object at once if it still exists.
    void destroy();

    // --- login screen
    void initSession();
    void GuestLogin();
    void IDLoginButtonPressed();
    void showRegisterDialog();
    void showForgetPasswordDialog();
    void CloseLoginDialog();
    void CloseRegisterDialog();
    void CloseForgetPasswordDialog();
    void showLoadingCanvas();

    bool LoggedIn = false;
    TallyhubManager* tallyhubManager = nullptr;
    FriendsPanel* facebookFriendsMenu = nullptr;
    bool alreadyGotFriends = false;
    // The rows of the last invitable-friends answer, in order.
    std::vector<InvitableFriend> invitableFriends;
    // The friend-list panel adds each row here when it exists (AddFacebookFriend).
    std::function<void(const InvitableFriend&)> addFacebookFriend;

private:
    GameManager& gm() const;
    platform::SocialSdk* sdk() const;
    void requestInitialisation();
    // The login chosen by the stored login type, unless the player started one meanwhile.
    void automaticLogin();
    void startSocialLogin();
    void onProfilePicture(const platform::GraphResult& result);
    void continueToBackend();
    void onInvitableFriends(const platform::GraphResult& result);
    void showComingSoon();
    void useDefaultAvatar();

    // An automatic login found no access token and signed in again once.
    bool tokenRetried_ = false;
    bool socialLoginRunning_ = false;
    platform::AliveToken alive_;
};

}  // namespace ludo
