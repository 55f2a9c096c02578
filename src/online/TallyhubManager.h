#pragma once
// The phone's online manager, kept across scenes: the façade the rest of the game calls. Each
// concern is a part of its own: SignIn (the backend account operations), RealtimeSession (the
// realtime connection and its lobby), ChatPresence (chat, presence, invitations), Matchmaking
// (the room requests) and RoomLife (the room after joining, by phase). The façade itself keeps
// the friends list, the sign-out, and is the one way the rest of the game changes the coin
// balance and records bought chat and emoji packs.
//
// The room is followed on the App's realtime client; offline play, which swaps in a local client
// for the length of a match, hands the manager over with followRealtimeClient.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "online/ChatPresence.h"
#include "online/MatchRejoin.h"
#include "online/Matchmaking.h"
#include "online/PrivateInvitation.h"
#include "online/RealtimeSession.h"
#include "online/RoomLife.h"
#include "online/SignIn.h"
#include "platform/AliveToken.h"
#include "platform/BackendClient.h"
#include "platform/ChatClient.h"
#include "platform/Component.h"
#include "platform/RealtimeClient.h"
#include "platform/RealtimeFollower.h"
#include "platform/Types.h"

namespace ludo {

class GameManager;
class FacebookManager;
class ControlAvatars;

class TallyhubManager : public platform::Component,
                        public platform::RealtimeListener,
                        public platform::RealtimeFollower {
public:
    static constexpr std::string_view ObjectName = RealtimeFollower::kObjectName;
    static constexpr double kStartDelaySeconds = 3;
    static constexpr double kBotAppearanceSpreadSeconds = 0.9;

    TallyhubManager(platform::App& app, platform::UiObject& object);
    ~TallyhubManager() override;

    void Start() override;
    void followRealtimeClient(platform::RealtimeClient* client) override {
        session_->followRealtimeClient(client);
    }

    // ===== sign-in (SignIn.h)
    void Login() { signIn_->Login(); }
    void LoginWithEmailAccount() { signIn_->LoginWithEmailAccount(); }
    void RegisterNewAccountWithID() { signIn_->RegisterNewAccountWithID(); }
    void resetPassword() { signIn_->resetPassword(); }
    void LoginWithFacebook() { signIn_->LoginWithFacebook(); }
    void LinkFacebookAccount() { signIn_->LinkFacebookAccount(); }
    void CheckIfFirstTitleLogin(const std::string& id, bool fb) {
        signIn_->CheckIfFirstTitleLogin(id, fb);
    }
    void setInitNewAccountData(bool fb) { signIn_->setInitNewAccountData(fb); }
    // The registration dialog's address rule.
    static bool IsValidEmailAddress(std::string_view address);
    // A login of this manager has been sent (the automatic login then has nothing to do).
    bool signInStarted() const { return signIn_->signInStarted(); }
    // Hides the notice that the credential store could not keep the password.
    void CloseCredentialsNotice() { signIn_->CloseCredentialsNotice(); }

    std::optional<std::string> TallyhubId;
    FacebookManager* fbManager = nullptr;

    // ===== the realtime session (RealtimeSession.h), the record and sign-out
    // Loads the player record, then opens the menu once the realtime lobby is joined.
    void getPlayerDataRequest() { signIn_->getPlayerDataRequest(); }
    // Back to the login scene with the shared state reset (the preferences stay).
    void switchUser();
    // Destroys the component's object at once if it still exists.
    void destroy();
    void GetRoomlinkToken() { session_->GetRoomlinkToken(); }
    void OnRoomlinkAuthenticationSuccess(const std::string& token) {
        session_->OnRoomlinkAuthenticationSuccess(token);
    }
    void OnTallyhubError(const platform::BackendError& error) { session_->OnTallyhubError(error); }
    void DisconnecteFromRoomlink() { session_->DisconnecteFromRoomlink(); }
    // The keep-alive-in-background time of the realtime connection, in seconds.
    void setBackgroundTimeout(double seconds) { session_->setBackgroundTimeout(seconds); }
    // After a sign-in a running match that keeps our seat comes first (MatchRejoin.h).
    void OnConnectedToMaster() override {
        if (!matchRejoin_->askAfterSignIn()) {
            session_->OnConnectedToMaster();
        }
    }
    void OnRejoinedRoom(const std::string& match) override { matchRejoin_->OnRejoinedRoom(match); }
    void OnRejoinRoomFailed(int code, const std::string& message) override {
        matchRejoin_->OnRejoinRoomFailed(code, message);
    }
    void OnJoinedLobby() override { session_->OnJoinedLobby(); }
    void OnLeftLobby() override { session_->OnLeftLobby(); }
    void OnRoomListUpdate(const std::vector<platform::RoomInfo>& changed) override {
        session_->OnRoomListUpdate(changed);
    }
    void OnDisconnected(const std::string& cause) override { session_->OnDisconnected(cause); }

    // The connection's state, kept by the realtime session.
    const std::string& authToken() const { return session_->token(); }
    bool isInMaster() const { return session_->inMaster(); }
    bool isInLobby() const { return session_->inLobby(); }
    // The lobby's open and visible rooms by name.
    const std::map<std::string, platform::RoomInfo>& cachedRoomList() const {
        return session_->rooms();
    }
    // The lobby's full list has arrived since this phone joined it, and updates follow within the
    // lobby's interval: a code it does not hold belongs to no room.
    bool roomListCurrent() const { return session_->roomListCurrent(); }

    // ===== chat presence (ChatPresence.h)
    // Presence of friends and private-room invitations over the chat service. The connection
    // authenticates with a chat token from the backend (tokens are bound to one service). A
    // lost connection is made again at once the first time, then after a growing, jittered
    // delay while the service stays unreachable.
    static constexpr std::string_view kInvitationsChannel = "invitationsChannel";
    static constexpr int kOnlineStatus = 2;
    static constexpr int kOfflineStatus = 0;
    static constexpr double kChatReconnectCapSeconds = 30;
    // A connection that lasted this long counts as good: the next loss reconnects at once.
    static constexpr double kChatStableSeconds = 10;
    void connectToChat() { chatPresence_->connectToChat(); }
    // A chat request the service refused; a challenge refused because the friend has not
    // accepted us yet is said to the player (TallyhubManagerFriends.cpp).
    void OnChatError(const std::string& code, const std::string& request,
                     const std::string& target);
    // The wait before the reconnection that follows `failures` failed ones (0: at once); `unit`
    // in [0, 1] spreads it between half and all of the step, never past the cap.
    static double chatReconnectDelay(int failures, double unit) {
        return ChatPresence::chatReconnectDelay(failures, unit);
    }
    // An invitation that arrives while no scene has a dialog for it (signing in, a scene on its
    // way) waits this long for the menu's invitation dialog; in a match it is dropped.
    static constexpr double kHeldInvitationSeconds = 60;
    using HeldInvitation = ludo::HeldInvitation;
    // The held invitation, once; nothing when there is none or it is too old.
    std::optional<HeldInvitation> takeHeldInvitation() {
        return chatPresence_->takeHeldInvitation();
    }
    // Reconnections tried since the last good connection.
    int chatFailures() const { return chatPresence_->chatFailures(); }
    // The chat connection, while there is one.
    platform::ChatClient* chatClient() const { return chatPresence_->client(); }
    // What hears the chat connection: a client made elsewhere (a test's) can report to it.
    platform::ChatListener& chatListener() const { return *chatPresence_; }

    // ===== the four roads into a room (Matchmaking.h)
    static constexpr double kLobbyPollSeconds = 0.05;
    // Creations the service refuses are tried again this many times in all, then the player is
    // told on the matchmaking screen (ShowJoinFailed) and the connection keeps its long
    // background time.
    static constexpr int kRoomCreationAttempts = 3;
    // Random matchmaking on GameManager's mode, type and fee: joins a room with that key, or
    // creates one (key, bot schedule, first player) when none matches; in one request when the
    // service offers it, else a join and, on its failure, a creation. Requests wait for the
    // lobby and master flags, polling every kLobbyPollSeconds.
    void JoinRoomAndStartGame() { matchmaking_->JoinRoomAndStartGame(); }
    // A private room under a new 8-digit code (leading zeros kept) carrying the fee.
    void CreatePrivateRoom() { matchmaking_->CreatePrivateRoom(); }
    // Joins the room named `code` (a typed private code, an accepted invitation). A failure
    // falls back to random matchmaking unless the game is Private (then ShowJoinFailed).
    void JoinRoomByName(const std::string& code) { matchmaking_->JoinRoomByName(code); }
    // Leaves the room or stops matchmaking that has not reached one yet; the room's pending
    // waits and timers stop with it.
    void leaveRoom() { matchmaking_->leaveRoom(); }
    void OnJoinRandomFailed(int code, const std::string& message) override {
        matchmaking_->OnJoinRandomFailed(code, message);
    }
    void OnCreatedRoom() override { matchmaking_->OnCreatedRoom(); }
    void OnCreateRoomFailed(int code, const std::string& message) override {
        matchmaking_->OnCreateRoomFailed(code, message);
    }
    void OnJoinRoomFailed(int code, const std::string& message) override {
        matchmaking_->OnJoinRoomFailed(code, message);
    }

    // ===== the room's life up to the match (RoomLife.h)
    // An opponent's record that has not arrived after this long is shown with the fallback name
    // and the first avatar, so the room never waits forever.
    static constexpr double kOpponentRecordWaitSeconds = 10;
    static constexpr std::string_view kFallbackOpponentName = "Guest857643";
    void OnJoinedRoom() override { roomLife_->OnJoinedRoom(); }
    void OnPlayerEnteredRoom(const platform::RealtimePlayer& player) override {
        roomLife_->OnPlayerEnteredRoom(player);
    }
    void OnPlayerLeftRoom(const platform::RealtimePlayer& player) override {
        roomLife_->OnPlayerLeftRoom(player);
    }
    void OnMasterClientSwitched(const platform::RealtimePlayer& newMaster) override {
        roomLife_->OnMasterClientSwitched(newMaster);
    }
    void OnRoomPropertiesUpdate(const platform::Properties& changed) override {
        roomLife_->OnRoomPropertiesUpdate(changed);
    }
    void OnEvent(int code, const platform::EventContent& content, int senderActor) override {
        roomLife_->OnEvent(code, content, senderActor);
    }
    void OnLeftRoom() override { roomLife_->OnLeftRoom(); }

    // --- bots and the start of the match
    void WaitForNewPlayer() { roomLife_->WaitForNewPlayer(); }
    // Counting a newly shown opponent, human or bot: counts him, has the matchmaking screen
    // show him (ControlAvatars::ShowPlayerJoined) when he still holds `slot`, then, on the
    // master client, restarts the bot timer or starts the match. ControlAvatars::PlayerJoined
    // forwards here.
    void PlayerJoined(int slot, const std::string& id) { roomLife_->PlayerJoined(slot, id); }
    void StartGame() { roomLife_->StartGame(); }
    void LoadGameScene() { roomLife_->LoadGameScene(); }
    int GetFirstFreeSlot() const { return roomLife_->GetFirstFreeSlot(); }
    // Where the room's life on this phone stands (RoomLife.h has the table).
    RoomLife::Phase roomPhase() const { return roomLife_->phase(); }

    // --- the player's record
    void addCoinsRequest(int count);
    // The same; `settled` runs once the backend answered (ok false: not written).
    void addCoinsRequest(int count, std::function<void(bool ok)> settled);
    void updateBoughtChats(int index);
    void UpdateBoughtEmojis(int index);

    // The phone owns its room: GameManager::roomOwner under the name callers of the manager use.
    bool& roomOwner;
    std::vector<platform::Picture> avatarSprites;

    // ===== friends (TallyhubManagerFriends.cpp)
    // Loads the backend friend list into the menu's panel, hands its ids to presence, and adds
    // the social network's invitable friends for a social-network player.
    void GetTallyhubFriends();
    // Invites `id` to the private room described by `message` (fee;code) over the chat service.
    void challengeFriend(const std::string& id, const std::string& message);
    // Nothing sets it in the game; a scene may, to skip reloading the backend list.
    bool alreadyGotFriends = false;
    // Says in the menu that friend requests wait, once per request and run of the game.
    void announceFriendRequests();
    std::set<std::string> announcedFriendRequests;

private:
    GameManager& gm() const;
    platform::RealtimeClient* realtime() const;

    friend class OnlinePart;
    friend class SignIn;
    friend class RealtimeSession;
    friend class ChatPresence;
    friend class Matchmaking;
    friend class RoomLife;
    friend class MatchRejoin;

    platform::BackendClient* backend() const;
    void signInFailed() { signIn_->signInFailed(); }
    void showConnectionLost() { signIn_->showConnectionLost(); }

    // ===== friends helpers (TallyhubManagerFriends.cpp)
    void showTallyhubFriends(const std::vector<platform::FriendInfo>& friends);
    void readFriendName(int index, const std::string& id);
    void showInvitableOrNothing();

    void startMenuLoader() { session_->startMenuLoader(); }

    platform::AliveToken alive_;
    std::unique_ptr<RealtimeSession> session_ = std::make_unique<RealtimeSession>(*this);
    std::unique_ptr<SignIn> signIn_ = std::make_unique<SignIn>(*this);
    std::unique_ptr<ChatPresence> chatPresence_ = std::make_unique<ChatPresence>(*this);
    std::unique_ptr<Matchmaking> matchmaking_ = std::make_unique<Matchmaking>(*this);
    std::unique_ptr<RoomLife> roomLife_ = std::make_unique<RoomLife>(*this);
    std::unique_ptr<MatchRejoin> matchRejoin_ = std::make_unique<MatchRejoin>(*this);
};

}  // namespace ludo
