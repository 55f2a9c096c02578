#pragma once
// What the board needs of the match flow that owns the match (turn passing, timers, finishing).
// The board never decides whose turn comes next; it only reports that the current seat's turn is
// over or that the current seat has finished, and holds or refills the current seat's timer.
//
// Implemented by the game's match flow and, for bot-only matches, by the simulator. All calls
// come on the main loop, from the board's own callbacks.

namespace ludo::board {

class ITurnFlow {
public:
    virtual ~ITurnFlow() = default;

    // Participant index of the seat whose turn it is (the index sent with room events).
    virtual int currentPlayerIndex() const = 0;
    // Holds the current seat's timer (a roll or a move is under way).
    virtual void PauseTimers() = 0;
    // Refills the current seat's timer and lets it run.
    virtual void restartTimer() = 0;
    // The current seat's turn is over: hand it to the next seat.
    virtual void SendFinishTurn() = 0;
    // The current seat has brought home the pawns its mode asks for. The board takes no turn
    // decision after this call; the flow hands the turn on (or ends the match).
    virtual void FinishedGame() = 0;
    // The local player's turn has begun (the turn sound).
    virtual void PlayMyTurnSound() = 0;
};

}  // namespace ludo::board
