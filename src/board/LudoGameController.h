#pragma once
// The board's turn controller: plays each die value (the rule on sixes, the legal-move test on
// the current seat's pawns, the automatic move, the bot's choice), runs bot turns from the
// room's shared schedule, and replays the board events other phones send.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/ITurnFlow.h"
#include "platform/Component.h"
#include "platform/RealtimeClient.h"
#include "rules/MatchEvents.h"
#include "state/IMiniGame.h"

namespace ludo {

class GameManager;
class GameDiceController;
class LudoPawnController;
class PlayerObject;

// What happened on the board, for tools and displays that follow a match. Every hook is optional.
struct BoardObserver {
    std::function<void(int seat, int value)> diceValue;
    std::function<void(int seat, int pawn, int dieValue)> moveStarted;
    std::function<void(int seat, int pawn, int capturedSeat, int capturedPawn)> capture;
    std::function<void(int seat, int pawn)> pawnHome;
};

class LudoGameController : public platform::Component, public IMiniGame {
public:
    LudoGameController(platform::App& app, platform::UiObject& object);
    ~LudoGameController() override;

    void Start() override;

    // --- IMiniGame
    void setMyTurn() override;
    void setOpponentTurn() override;
    [[noreturn]] void CheckShot() override;
    void BotTurn(bool first) override;

    void HighlightPawnsToMove(int player, int value);
    void Unhighlight();
    void sendFinishTurnWithDelay();
    void RollDiceWithDelay();
    void movePawn(LudoPawnController* pawn, bool delay);

    // A board event received from another phone (codes other than 50..52 are ignored here).
    // With `senderSeat` (the participant index of the phone that sent it) a roll or a move must
    // be for the sender's own seat.
    void OnRoomEvent(int code, const platform::EventContent& content,
                     std::optional<int> senderSeat = std::nullopt);
    // The match flow receives the room's board events itself, checks who sent them, and hands
    // them on through OnRoomEvent; the board then stops listening to the room on its own.
    void routeRoomEventsThroughFlow() { listenToRoom_ = false; }

    // Received moves are played one after another, in the order they came: one that arrives
    // while an earlier one still walks waits for it. `action` runs once every received move
    // so far has been played (at once when none is pending), in order with them.
    bool remoteMovesPending() const { return remoteInFlight_ || !pending_.empty(); }
    void afterRemoteMoves(std::function<void()> action);
    // Called by the pawns when a received move has ended (or was cut short).
    void remoteMoveEnded();

    void setTurnFlow(board::ITurnFlow* turnFlow) { gUIController = turnFlow; }
    // The match flow; a stand-in that logs each call when none has been set.
    board::ITurnFlow& flow();
    BoardObserver observer;

    // --- called by the pawns
    void announcePawnMove(int pawnIndex, int dieValue);
    void notifyMoveStarted(const LudoPawnController& pawn, int dieValue);
    void notifyCapture(const LudoPawnController& mover, const LudoPawnController& victim);
    // `seatDone`: the pawn was its seat's last, so no extra roll follows.
    void notifyPawnHome(const LudoPawnController& pawn, bool seatDone);
    // Whether any die value could ever move one of the seat's pawns: false only when all of its
    // pawns are out of the base and none has a legal move for any value. When that holds for
    // every seat still playing, nothing on the board can change again.
    bool CanSeatEverMove(int seatIndex) const;
    // A bot roll is scheduled (the current seat earned another roll).
    bool botRollPending() const { return IsInvoking("RollDiceWithDelay"); }

    // --- fields
    std::vector<GameDiceController*> dice;
    board::ITurnFlow* gUIController = nullptr;
    std::array<LudoPawnController*, 4> Pawns1{};
    std::array<LudoPawnController*, 4> Pawns2{};
    std::array<LudoPawnController*, 4> Pawns3{};
    std::array<LudoPawnController*, 4> Pawns4{};
    platform::UiObject& gameBoard;
    platform::UiObject& gameBoardScaler;
    // The moments a player should feel: a burst where a pawn is captured or reaches home, and a
    // short banner over the board for every extra roll and a lost turn.
    platform::UiObject& CaptureBurst;
    platform::UiObject& HomeBurst;
    platform::UiObject& Banner;
    std::string extraRollSound = "extraRoll";
    int steps = 5;
    bool nextShotPossible = false;
    int SixStepsCount = 0;
    int botCounter = 0;
    std::vector<LudoPawnController*> botPawns;

    // A short line over the board ("Six! Extra roll", "Bob left the match").
    void showBanner(const std::string& text);

private:
    class EventListener;
    class LoggingFlow;
    PlayerObject* currentSeat() const;
    PlayerObject* seatAt(int seatIndex) const;
    bool currentSeatIsBot() const;
    class BoardEventSink;
    void onDiceRoll(const rules::DiceRollEvent& event, std::optional<int> senderSeat);
    void onPawnMove(const rules::Move& move, std::optional<int> senderSeat);
    void onPawnRemove(const rules::PawnRemoveEvent& event, std::optional<int> senderSeat);
    static std::string describeRefusal(const rules::MatchEvent& event, rules::EventCheck check);
    bool fromSeatHolder(const char* event, int seat, std::optional<int> senderSeat);
    void playRemoteMove(int seatIndex, int pawnIndex, int dieValue);
    void playPending();
    LudoPawnController* pawnOf(int seatIndex, int pawnIndex, const char* event);
    void fitBoard();
    static void playBurst(platform::UiObject& burst, platform::Vec2 at, const char* animation);
    // While the local player chooses, the pawns he may not move fade back.
    void dimAllBut(const std::vector<LudoPawnController*>& offered);

    struct PendingRemote {
        int seat = 0;
        int pawn = 0;
        int dieValue = 0;
        std::function<void()> action;  // set: runs in place of a move
    };

    GameManager& gm_;
    bool listenToRoom_ = true;
    bool remoteInFlight_ = false;
    bool playingPending_ = false;
    std::deque<PendingRemote> pending_;
    std::unique_ptr<EventListener> listener_;
    std::unique_ptr<LoggingFlow> loggingFlow_;
};

}  // namespace ludo
