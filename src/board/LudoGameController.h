#pragma once
// The board's turn controller: plays each die value (the rule on sixes, the legal-move test on
// the current seat's pawns, the automatic move, the bot's choice), runs bot turns from the
// room's shared schedule, and replays the board events other phones send.

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "board/ITurnFlow.h"
#include "platform/Component.h"
#include "platform/RealtimeClient.h"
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
    void OnRoomEvent(int code, const platform::EventContent& content);

    void setTurnFlow(board::ITurnFlow* turnFlow) { gUIController = turnFlow; }
    // The match flow; a stand-in that logs each call when none has been set.
    board::ITurnFlow& flow();
    BoardObserver observer;

    // --- called by the pawns
    void announcePawnMove(int pawnIndex, int dieValue);
    void notifyMoveStarted(const LudoPawnController& pawn, int dieValue);
    void notifyCapture(const LudoPawnController& mover, const LudoPawnController& victim);
    void notifyPawnHome(const LudoPawnController& pawn);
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
    int steps = 5;
    bool nextShotPossible = false;
    int SixStepsCount = 0;
    int botCounter = 0;
    std::vector<LudoPawnController*> botPawns;

private:
    class EventListener;
    class LoggingFlow;
    PlayerObject* currentSeat() const;
    PlayerObject* seatAt(int seatIndex) const;
    bool currentSeatIsBot() const;
    LudoPawnController* chooseBotPawn();
    void onDiceRoll(std::string_view text);
    void onPawnMove(std::string_view text);
    void onPawnRemove(std::string_view text);
    LudoPawnController* pawnOf(int seatIndex, int pawnIndex, const char* event);
    void fitBoard();

    GameManager& gm_;
    std::unique_ptr<EventListener> listener_;
    std::unique_ptr<LoggingFlow> loggingFlow_;
};

}  // namespace ludo
