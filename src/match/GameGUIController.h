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
//   Playing          | the barrier opens (AllPlayersReady()) | ClosingStuckMatch: nobody still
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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardScene.h"
#include "board/ITurnFlow.h"
#include "match/GameFinishWindowController.h"
#include "match/HeldTurnEvents.h"
#include "match/MatchChat.h"
#include "match/MatchEnd.h"
#include "match/MatchKeys.h"
#include "match/MatchSeating.h"
#include "match/MatchSharing.h"
#include "match/MatchTimers.h"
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
    void StartTimer() { timers_->StartTimer(); }
    void StopTimers() { timers_->StopTimers(); }

    // --- board::ITurnFlow
    int currentPlayerIndex() const override { return currentPlayerIndex_; }
    void PauseTimers() override { timers_->PauseTimers(); }
    void restartTimer() override { timers_->restartTimer(); }
    void SendFinishTurn() override;
    void FinishedGame() override;
    void PlayMyTurnSound() override;

    // --- room events and departures (platform::RealtimeListener)
    void OnEvent(int code, const platform::EventContent& content, int senderActor) override;
    void OnPlayerLeftRoom(const platform::RealtimePlayer& player) override {
        end_->OnPlayerLeftRoom(player);
    }
    // A player who dropped keeps his seat ("Reconnecting..." on his panel) and comes back.
    void OnPlayerInactive(const platform::RealtimePlayer& player) override;
    void OnPlayerBack(const platform::RealtimePlayer& player) override;
    void OnJoinedRoom() override;

    // --- match end (MatchEnd.h)
    void SetFinishGame(const std::string& id, bool me) { end_->SetFinishGame(id, me); }
    int GetPlayerPosition(const std::string& id) const;
    void CheckPlayersIfShouldFinishGame() { end_->CheckPlayersIfShouldFinishGame(); }
    void StopAndFinishGame() { end_->StopAndFinishGame(); }
    void ShowGameFinishWindow() { end_->ShowGameFinishWindow(); }
    bool CheckIfOtherPlayerIsBot() { return end_->CheckIfOtherPlayerIsBot(); }
    void AddBotToListOfWinners() { end_->AddBotToListOfWinners(); }
    void setPlayerDisconnected(int index) { end_->setPlayerDisconnected(index); }
    void LeaveGame(bool finishWindow) { end_->LeaveGame(finishWindow); }
    void TIPButton() { end_->TIPButton(); }

    // --- leaving and keys (MatchKeys.h)
    void ExitButton() { keys_->ExitButton(); }
    void StayInMatch() { keys_->StayInMatch(); }
    void ConfirmLeave() { keys_->ConfirmLeave(); }
    bool inMatchMenuShown() const { return keys_->inMatchMenuShown(); }
    void BackKey() { keys_->BackKey(); }
    void ActionKey() { keys_->ActionKey(); }
    void PawnKey(int number) { keys_->PawnKey(number); }
    void StepKeyChoice(int step) { keys_->StepKeyChoice(step); }
    bool matchRunning() const;

    // --- chat and player info (MatchChat.h), sharing
    void ShowHideChatWindow() { chat_->ShowHideChatWindow(); }
    void ButtonClick(const std::string& id) { chat_->ButtonClick(id); }
    void AddFriendButtonClick() { chat_->AddFriendButtonClick(); }
    void FacebookShare() { sharing_.FacebookShare(); }
    void ShareCallback(const platform::ShareResult& result) { sharing_.ShareCallback(result); }
    void ShareScreenShot() { sharing_.ShareScreenShot(); }
    // The results window's share button: the social network for its players, else the device.
    void ShareButton() { sharing_.ShareButton(); }

    // The panel of a participant (by participant index); nullptr outside the list.
    PlayerAvatarController* panelOf(int index) const;
    Phase phase() const { return phase_; }
    bool setupDone() const { return phase_ != Phase::SettingUp; }
    // The start barrier opened: every phone was counted ready and play began (the match may be
    // over since).
    bool AllPlayersReady() const;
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
    static constexpr double kAddedFriendSeconds = MatchChat::kAddedFriendSeconds;
    bool SecondPlayerOnDiagonal = true;
    std::array<PlayerAvatarController*, kPositions> Players{};
    std::array<UpdatePlayerTimer*, kPositions> PlayersTimers{};
    std::array<platform::UiObject*, kPositions> PlayersChatBubbles{};
    std::array<platform::UiObject*, kPositions> PlayersChatBubblesText{};
    std::array<platform::UiObject*, kPositions> PlayersChatBubblesImage{};
    std::array<platform::UiObject*, kPositions> PlayersAvatarsButton{};

    // --- match state
    int requiredToStart = 0;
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
    friend class MatchChat;
    friend class MatchEnd;
    friend class MatchKeys;
    friend class MatchSeating;
    friend class MatchTimers;
    friend class HeldTurnEvents;

    void enter(Phase next);
    // --- turns and the barrier
    void waitForPlayersToStart();
    void startCurrentTurn();
    void onNextPlayerTurn(const platform::EventContent& content, int senderSeat);
    bool botTurnInProgress() const;
    void dispatchTurnEvent(int code, const platform::EventContent& content, int senderSeat);
    void routeBoardEvent(int code, const platform::EventContent& content, int senderSeat);
    int seatOfActor(int actorNumber) const;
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
    // The phase the match was in when the results opened.
    Phase endedIn_ = Phase::SettingUp;
    bool turnStartWaiting_ = false;  // a turn start waits for received moves still walking
    long long entryFeeCharged_ = 0;
    bool entryFeeRefused_ = false;
    long long prizeWon_ = 0;
    std::unique_ptr<MatchChat> chat_ = std::make_unique<MatchChat>(*this);
    std::unique_ptr<MatchKeys> keys_ = std::make_unique<MatchKeys>(*this);
    std::unique_ptr<MatchSeating> seating_ = std::make_unique<MatchSeating>(*this);
    std::unique_ptr<MatchEnd> end_ = std::make_unique<MatchEnd>(*this);
    std::unique_ptr<MatchTimers> timers_ = std::make_unique<MatchTimers>(*this);
    std::unique_ptr<HeldTurnEvents> held_ = std::make_unique<HeldTurnEvents>(*this);
    platform::AliveToken alive_;
};

}  // namespace ludo
