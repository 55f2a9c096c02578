#pragma once
// A bot-only match flow: seats take turns in index order, skipping those who have finished; the
// board's own rules give extra rolls; the match ends when one seat is left unfinished. In
// single-move mode it only records that the turn ended instead of passing it on.

#include <functional>
#include <vector>

#include "board/BoardScene.h"
#include "board/ITurnFlow.h"
#include "platform/Component.h"

namespace ludo {
class GameManager;
}

namespace ludo::sim {

class BotTurnFlow : public platform::Component, public board::ITurnFlow {
public:
    BotTurnFlow(platform::App& app, platform::UiObject& object, bool passTurns);

    void attach(BoardParts& parts) { parts_ = &parts; }
    // Starts the first turn.
    void startMatch(int firstSeat);

    int currentPlayerIndex() const override { return current_; }
    void PauseTimers() override;
    void restartTimer() override;
    void SendFinishTurn() override;
    void FinishedGame() override;
    void PlayMyTurnSound() override {}

    bool over() const { return over_; }
    // Ends the match now: the seats still playing are ranked by pawns home, then by how far
    // their pawns have come, then by seat.
    void endInStalemate();
    bool turnEnded() const { return turnEnded_; }
    bool seatFinished() const { return seatFinished_; }
    // The match ended because no seat still playing could ever move again.
    bool stalemate() const { return stalemate_; }
    const std::vector<int>& finishingOrder() const { return finishingOrder_; }
    // Called when a turn ends (before the next begins) and when a turn begins.
    std::function<void(int seat)> onTurnEnd;
    std::function<void(int seat)> onTurnStart;

private:
    void beginTurn(int seat);
    bool hasFinished(int seat) const;
    bool endIfStalemate();

    GameManager& gm_;
    BoardParts* parts_ = nullptr;
    bool passTurns_;
    int current_ = 0;
    bool over_ = false;
    bool turnEnded_ = false;
    bool seatFinished_ = false;
    bool stalemate_ = false;
    std::vector<int> finishingOrder_;
};

}  // namespace ludo::sim
