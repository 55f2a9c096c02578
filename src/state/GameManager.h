#pragma once
// The phone's shared game state: the coming or running match's configuration, its seats and
// whose turn it is, the bot schedule shared by the room, a cache of the local player's profile,
// and references that components register so that others can reach them. It owns none of the
// components it refers to; a component clears its reference when it goes.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/UiObject.h"
#include "state/Enums.h"
#include "state/IMiniGame.h"

namespace ludo {

namespace platform {
class ChatClient;
}

class PlayerObject;
struct MatchSnapshot;
class MyPlayerData;
class TallyhubManager;
class FacebookManager;
class ControlAvatars;
class ConnectionLostController;
class MenuNotices;
class IAPController;
class AdsController;
class FriendsPanel;

class GameManager {
public:
    using Picture = platform::Picture;
    using UiObject = platform::UiObject;
    using OptionalText = std::optional<std::string>;

    GameManager();
    ~GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // The current phone's state object, made on first access.
    static GameManager& Instance();

    // Back to the between-matches state; the configuration, seats, bot schedule, profile cache
    // and registered components stay.
    void resetAllData();
    void resetTurnVariables();

    // --- match configuration
    MyGameMode mode = MyGameMode::Classic;
    MyGameType type = MyGameType::TwoPlayer;
    int payoutCoins = 15000000;
    // The fee of the last match started from the game setup (0: none yet); Quick game plays it.
    int setupFeeChosen = 0;
    int requiredPlayers = 4;
    OptionalText privateRoomID;
    OptionalText challengedFriendID;
    std::string GameScene = "GameScene";
    // A rule switch of the match: a pawn enters home only after a capture.
    bool needToKillOpponentToEnterHome = false;

    // --- the road into the room, set before a room is reached and kept until the next one
    // The room was joined by its code (or an accepted invitation), not by matchmaking.
    bool JoinedByID = false;
    bool inviteFriendActivated = false;
    // This phone created the room, or was named its master since.
    bool roomOwner = false;
    // The match is played against a local room (reset by resetAllData).
    bool offlineMode = false;

    // --- one match's life, reset by resetAllData (stopTimer by resetTurnVariables too)
    bool gameSceneStarted = false;
    bool diceShot = false;
    bool stopTimer = false;
    bool opponentDisconnected = false;

    // --- seats and turn
    std::vector<std::shared_ptr<PlayerObject>> playerObjects;
    std::shared_ptr<PlayerObject> currentPlayer;
    int myPlayerIndex = 0;
    int firstPlayerInGame = 0;
    float playerTime = 20;
    IMiniGame* miniGame = nullptr;
    std::vector<int> botDiceValues;
    std::vector<float> botDelays;
    // Set when the game scene is built to come back into a running match (MatchRejoin): the
    // board starts from it instead of the match's start.
    std::shared_ptr<const MatchSnapshot> rejoinSnapshot;

    // --- room and lobby bookkeeping
    // The phones (this one from the start) and bots counted ready to play; counted only through
    // countReady, read by the match's barrier.
    int readyPlayersCount = 1;
    void countReady(int players) { readyPlayersCount += players; }
    int currentPlayersCount = 0;
    std::vector<OptionalText> opponentsNames;
    std::vector<OptionalText> opponentsIDs;
    std::vector<Picture> opponentsAvatars;  // an empty picture is a free slot
    Picture avatarOpponent;

    // --- local player cache
    std::shared_ptr<MyPlayerData> myPlayerData;
    OptionalText nameMy;
    Picture avatarMy;
    OptionalText avatarMyUrl;
    Picture facebookAvatar;
    OptionalText facebookIDMy;

    // --- the signed-in player's life (a sign-out clears logged)
    bool logged = false;
    // The social account is being linked to the signed-in one rather than signed in with.
    bool LinkFbAccount = false;
    std::vector<std::string> friendsIDForStatus;
    std::vector<std::array<std::string, 2>> friendsStatuses;  // [user id, status]
    platform::ChatClient* chatClient = nullptr;

    // --- registered components and screen objects (not owned)
    TallyhubManager* tallyhubManager = nullptr;
    FacebookManager* facebookManager = nullptr;
    ControlAvatars* controlAvatars = nullptr;
    ConnectionLostController* connectionLost = nullptr;
    MenuNotices* initMenuScript = nullptr;  // the menu, while it is open
    IAPController* IAPControl = nullptr;
    AdsController* adsController = nullptr;
    FriendsPanel* facebookFriendsMenu = nullptr;  // the menu's friends panel, while open
    UiObject* tablesCanvas = nullptr;
    UiObject* matchPlayerObject = nullptr;
    UiObject* backButtonMatchPlayers = nullptr;
    UiObject* MatchPlayersCanvas = nullptr;
    UiObject* reconnectingWindow = nullptr;
    UiObject* dialog = nullptr;
    UiObject* invitationDialog = nullptr;
    UiObject* coinsTextMenu = nullptr;
    UiObject* coinsTextShop = nullptr;
    UiObject* FacebookLinkButton = nullptr;
    UiObject* friendButtonMenu = nullptr;
    UiObject* smallMenu = nullptr;
    UiObject* menuNameText = nullptr;
    UiObject* menuAvatarImage = nullptr;

    static constexpr int kOpponentSlots = 3;

private:
    void clearOpponentSlots();
};

}  // namespace ludo
