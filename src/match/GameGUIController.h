#pragma once
// The game scene's match flow around the board rules: builds the match on this phone (turn
// order, screen positions, colours, entry fee, prizes, start barrier), passes the turn between
// the local player, other phones' players and bots, runs the turn timers, dispatches the room
// events of the match, and ends it (finishing order, departures, payout, results, leaving).
//
// Every phone runs this over the same participant list sorted by id, so a participant index
// means the same seat everywhere. A human's end of turn travels as NextPlayerTurn; bot turns are
// played by every phone on its own.
//
// Its life, one phase at a time (enter() is the only place that changes it):
//
//   phase            | entered when                          | leaves for
//   -----------------+---------------------------------------+------------------------------
//   SettingUp        | the scene starts (an offline match    | AtBarrier: setup done
//                    | first waits here for its local room)  | Results: nobody left to play
//   AtBarrier        | setup is done                         | Playing: all counted ready
//                    |                                       | Results: everyone else left
//   Playing          | the barrier opens (AllPlayersReady)   | ClosingStuckMatch: nobody still
//                    |                                       |   playing can ever move
//                    |                                       | Results: the end-of-match rule
//   ClosingStuckMatch| a turn begins that nobody can play    | Results: everyone placed
//   Results          | the results window opens              | (the scene is left)
//                    | (FinishWindowActive() is this phase)  |
//
// Room events of the match count only from the phone that holds the seat they concern. Events
// from a phone already past this one (past the barrier, past a bot's turn this phone still plays,
// past a turn whose received moves still walk here) wait here for their turn, in order.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardScene.h"
#include "board/ITurnFlow.h"
#include "match/GameFinishWindowController.h"
#include "match/MatchSharing.h"
#include "match/MultiDimensionalObject.h"
#include "platform/AliveToken.h"
#include "platform/Component.h"
#include "platform/RealtimeClient.h"
#include "platform/SocialSdk.h"
#include "platform/Types.h"

namespace ludo {

class GameManager;
class PlayerObject;
class PlayerAvatarController;
class GameFinishWindowController;
class GameDiceController;
class LudoPawnController;
class UpdatePlayerTimer;
class PlayerInfoController;
class RoomlinkChatListener2;
class TallyhubAddFriend;

class GameGUIController : public platform::Component,
                          public board::ITurnFlow,
                          public platform::RealtimeListener {
public:
    static constexpr int kPositions = 4;
    using PlayerPtr = std::shared_ptr<PlayerObject>;

    enum class Phase { SettingUp, AtBarrier, Playing, ClosingStuckMatch, Results };
    static const char* phaseName(Phase phase);

    // `board` holds the board's components; board position s is screen position s.
    GameGUIController(platform::App& app, platform::UiObject& object, const BoardParts& board,
                      GameFinishWindowController& finishWindow);
    ~GameGUIController() override;

    void Start() override;

    // --- turns
    void SetTurn();
    void SetMyTurn();
    void SetOpponentTurn();
    void BotTurn();
    void setCurrentPlayerIndex(int from);
    void BotDelay();
    int GetCurrentPlayerIndex() const { return currentPlayerIndex_; }
    void StartTimer();
    void StopTimers();

    // --- board::ITurnFlow
    int currentPlayerIndex() const override { return currentPlayerIndex_; }
    void PauseTimers() override;
    void restartTimer() override;
    void SendFinishTurn() override;
    void FinishedGame() override;
    void PlayMyTurnSound() override;

    // --- room events and departures (platform::RealtimeListener)
    void OnEvent(int code, const platform::EventContent& content, int senderActor) override;
    void OnPlayerLeftRoom(const platform::RealtimePlayer& player) override;
    // A player who dropped keeps his seat ("Reconnecting..." on his panel) and comes back.
    void OnPlayerInactive(const platform::RealtimePlayer& player) override;
    void OnPlayerBack(const platform::RealtimePlayer& player) override;
    void OnJoinedRoom() override;

    // --- match end
    void SetFinishGame(const std::string& id, bool me);
    int GetPlayerPosition(const std::string& id) const;
    void CheckPlayersIfShouldFinishGame();
    void StopAndFinishGame();
    void ShowGameFinishWindow();
    bool CheckIfOtherPlayerIsBot();
    void AddBotToListOfWinners();
    void setPlayerDisconnected(int index);
    void LeaveGame(bool finishWindow);
    void TIPButton();

    // --- leaving and keys
    // The exit (button or Esc): asks first while the match runs, leaves at once otherwise.
    void ExitButton();
    void StayInMatch();
    void ConfirmLeave();
    // The in-match menu is up (or on its way out).
    bool inMatchMenuShown() const;
    // Esc: closes the top window, or asks to leave.
    void BackKey();
    // Space or Enter: moves the pawn the keyboard chose, marks the first one offered, or rolls.
    void ActionKey();
    // 1..4: moves that pawn when it is offered.
    void PawnKey(int number);
    // Arrows: moves the keyboard's mark among the offered pawns.
    void StepKeyChoice(int step);
    bool matchRunning() const;

    // --- chat, player info, sharing
    void ShowHideChatWindow();
    // An opponent's avatar: his info window, unless he finished or left.
    void ButtonClick(const std::string& id);
    // The info window's add-friend button, for CurrentPlayerID (a bot is never added).
    void AddFriendButtonClick();
    void FacebookShare();
    void ShareCallback(const platform::ShareResult& result);
    void ShareScreenShot();
    // The results window's share button: the social network for its players, else the device.
    void ShareButton();

    // The panel of a participant (by participant index); nullptr outside the list.
    PlayerAvatarController* panelOf(int index) const;
    Phase phase() const { return phase_; }
    bool setupDone() const { return phase_ != Phase::SettingUp; }
    // The results window is open: the match is over for this phone.
    bool FinishWindowActive() const { return phase_ == Phase::Results; }

    // Called at the start of every turn with the participant index (for tools and tests).
    std::function<void(int participant)> onTurnStart;
    // Called when the results window opens.
    std::function<void()> onMatchClosed;

    // --- scene references
    platform::UiObject& TIPButtonObject;
    platform::UiObject& TIPObject;
    platform::UiObject& firstPrizeObject;
    platform::UiObject& SecondPrizeObject;
    platform::UiObject& firstPrizeText;
    platform::UiObject& secondPrizeText;
    std::string WinSound = "win";
    std::string oppoTurnSource = "opponentTurn";
    std::string myTurnSource = "myTurn";
    // Taken from the board's components at each screen position.
    std::array<MultiDimensionalObject, kPositions> PlayersPawns{};
    std::array<GameDiceController*, kPositions> PlayersDices{};
    std::array<platform::UiObject*, kPositions> HomeLockObjects{};
    platform::UiObject& ludoBoard;
    std::array<platform::UiObject*, kPositions> diceBackgrounds{};
    std::array<MultiDimensionalObject, kPositions> playersPawnsColors{};
    std::array<MultiDimensionalObject, kPositions> playersPawnsMultiple{};
    platform::Color colorRed{250 / 255.0F, 12 / 255.0F, 12 / 255.0F, 1};
    platform::Color colorBlue{0, 86 / 255.0F, 1, 1};
    platform::Color colorYellow{1, 163 / 255.0F, 0, 1};
    platform::Color colorGreen{8 / 255.0F, 174 / 255.0F, 30 / 255.0F, 1};
    GameFinishWindowController& GameFinishWindow;
    platform::UiObject& ScreenShotController;
    platform::UiObject& invitiationDialog;
    platform::UiObject& addedFriendWindow;
    platform::UiObject& PlayerInfoWindow;
    platform::UiObject& ChatWindow;
    platform::UiObject& ChatButton;
    platform::UiObject& LeaveConfirmation;
    // The components on PlayerInfoWindow and invitiationDialog, set by the scene.
    PlayerInfoController* playerInfo = nullptr;
    RoomlinkChatListener2* friendRequestDialog = nullptr;
    // The in-match menu (add friend, leave), set by the scene.
    TallyhubAddFriend* inMatchMenu = nullptr;
    // How long the add-friend confirmation stays up.
    static constexpr double kAddedFriendSeconds = 2.5;
    bool SecondPlayerOnDiagonal = true;
    std::array<PlayerAvatarController*, kPositions> Players{};
    std::array<UpdatePlayerTimer*, kPositions> PlayersTimers{};
    std::array<platform::UiObject*, kPositions> PlayersChatBubbles{};
    std::array<platform::UiObject*, kPositions> PlayersChatBubblesText{};
    std::array<platform::UiObject*, kPositions> PlayersChatBubblesImage{};
    std::array<platform::UiObject*, kPositions> PlayersAvatarsButton{};

    // --- match state
    int requiredToStart = 0;
    bool AllPlayersReady = false;
    std::vector<std::string> PlayersIDs;
    std::vector<platform::Picture> avatars;
    std::vector<std::string> names;
    std::vector<PlayerPtr> playerObjects;
    int myIndex = 0;
    std::string myId;
    int ActivePlayersInRoom = 0;
    std::string ActiveRoomName;
    std::vector<PlayerAvatarController*> ActivePlayers;
    std::vector<platform::Picture> emojiSprites;
    std::string CurrentPlayerID;
    std::vector<PlayerPtr> playersFinished;
    // Participants who left before finishing, in the order they went.
    std::vector<PlayerPtr> departed_;
    bool iFinished = false;
    int firstPlacePrize = 0;
    int secondPlacePrize = 0;
    // The colour draw r (0..3) this phone made.
    int colourDraw = 0;

private:
    // A turn event that waits for its sender's turn (see the top of this file).
    struct HeldEvent {
        int code = 0;
        platform::EventContent content;
        int senderSeat = -1;
        std::optional<platform::RealtimePlayer> departure;  // set: a departure, not an event
    };

    void enter(Phase next);
    // --- setup, seating and colours
    void setupMatch();
    // The match as the server's snapshot has it, for a phone coming back into it.
    void setupRejoinedMatch();
    void restoreBoard(const struct MatchSnapshot& snapshot);
    void applyColours(int r);
    void chargeEntryFee();
    // Says on the board who left, and keeps him for the results.
    void tellDeparture(int index);
    void buildParticipants();
    void assignPositions();
    void seatAt(int participant, int position, int visit);
    void setPrizes();
    void showHomeLocks();
    void countBotsAndAbsentHumans();
    // --- turns and the barrier
    void waitForPlayersToStart();
    void startCurrentTurn();
    void onNextPlayerTurn(const platform::EventContent& content, int senderSeat);
    bool botTurnInProgress() const;
    bool mustWaitForItsTurn(int code, int senderSeat) const;
    void holdEvent(int code, const platform::EventContent& content, int senderSeat);
    void releaseHeldEvents();
    void dispatchTurnEvent(int code, const platform::EventContent& content, int senderSeat);
    void routeBoardEvent(int code, const platform::EventContent& content, int senderSeat);
    int seatOfActor(int actorNumber) const;
    // --- chat bubbles and friend requests
    void onChatMessage(const platform::EventContent& content);
    void onChatEmojiMessage(const platform::EventContent& content);
    void onAddFriend(const platform::EventContent& content, int senderActor);
    void showAddedFriendWindow();
    // --- match end and payout
    void onFinishedGame(const platform::EventContent& content, int senderSeat);
    void departAfterRemoteMoves(const platform::RealtimePlayer& player);
    void handleDeparture(const platform::RealtimePlayer& player);
    bool endIfNobodyCanMove();
    void payout(int place);
    GameFinishWindowController::MyOutcome myOutcome() const;
    std::vector<LudoPawnController*> offeredPawns() const;
    LudoPawnController* keyChoice() const;
    // --- shared helpers
    PlayerObject* participant(int index) const;
    PlayerObject* participantById(const std::string& id) const;
    bool isActive(int index) const;
    std::size_t currentIndex() const { return static_cast<std::size_t>(currentPlayerIndex_); }
    platform::RealtimeClient* realtime() const;
    void raise(int code, const platform::EventContent& content);
    void setKeepAliveLong();

    GameManager& gm_;
    BoardParts board_;
    MatchSharing sharing_;
    platform::RealtimeClient* listeningTo_ = nullptr;
    std::vector<PlayerAvatarController*> panels_;  // by participant index
    int currentPlayerIndex_ = 0;
    Phase phase_ = Phase::SettingUp;
    bool turnStartWaiting_ = false;  // a turn start waits for received moves still walking
    bool releasingHeld_ = false;
    std::deque<HeldEvent> held_;
    long long entryFeeCharged_ = 0;
    bool entryFeeRefused_ = false;
    long long prizeWon_ = 0;
    platform::AliveToken alive_;
};

}  // namespace ludo
